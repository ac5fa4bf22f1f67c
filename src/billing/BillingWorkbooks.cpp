#include "billing/BillingWorkbooks.h"

#include "billing/BillingRun.h"
#include "platform/data/Connection.h"
#include "platform/ui/Prompter.h"
#include "platform/workbook/StreamedWorkbook.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

namespace billing {

namespace {

using workbook::Align;
using workbook::Format;

constexpr int kNone = -1;

// How one layout places the line set's fields: the column of each field (kNone: not
// written), the captions of the header row, and each column's number format and alignment.
struct Layout {
    QString sheet;
    QString title;
    QStringList captions;
    QList<int> columnOfField;              // 0-based sheet column per field
    QHash<int, QString> formats;           // 1-based column -> number format
    QList<int> right;                      // 1-based columns aligned right
    QList<int> wrapped;                    // 1-based columns whose caption wraps (width 17)
    bool headerLeft = false;               // the whole header row aligned left afterwards
};

Layout printLayout() {
    Layout l;
    l.sheet = QStringLiteral("Print Billing");
    l.title = QStringLiteral("Print Billing Report");
    l.captions = {QStringLiteral("Order Number"), QStringLiteral("Order Date"), QStringLiteral("Unit Number"),
                  QStringLiteral("Account Number"), QStringLiteral("Modality"), QStringLiteral("Order Type"),
                  QStringLiteral("Direction Number"), QStringLiteral("Description"), QStringLiteral("Qty"),
                  QStringLiteral("Unit Price"), QStringLiteral("Extended Price"), QStringLiteral("Ship/Complete Date"),
                  QStringLiteral("Requestor Name"), QStringLiteral("Requestor Email"),
                  QStringLiteral("Requestor MSA/Clock #"), QStringLiteral("Name #1"), QStringLiteral("Name #2"),
                  QStringLiteral("8.5 x 11 B&W Impressions"), QStringLiteral("11 x 17 B&W Impressions"),
                  QStringLiteral("8.5 x 11 Color Impressions"), QStringLiteral("11 x 17 Color Impressions"),
                  QStringLiteral("KAJ Color Impressions"), QStringLiteral("KAJ B&W Impressions"),
                  QStringLiteral("8.5 x 5.5 B&W Impressions"), QStringLiteral("Invoice As")};
    for (int c = 0; c < 25; ++c) l.columnOfField << c;
    l.formats = {{3, workbook::kTextFormat}, {6, workbook::kTextFormat}, {10, workbook::kMoneyFormat}};
    l.right = {7, 8, 9, 14, 15, 16, 17, 18, 19, 20};
    l.wrapped = {14, 15, 16, 17, 18, 19, 20};
    return l;
}

Layout distributionLayout() {
    Layout l;
    l.sheet = QStringLiteral("Distribution Billing");
    l.title = QStringLiteral("Distribution Billing Report");
    // 19 captions over 18 data columns: the charge code is not written, the fee and the
    // stockroom move one column to the left, and the last caption stays empty.
    l.captions = {QStringLiteral("Order Number"), QStringLiteral("Order Date"), QStringLiteral("Unit Number"),
                  QStringLiteral("Account Number"), QStringLiteral("Ship-To City"), QStringLiteral("Ship-To State"),
                  QStringLiteral("Ship_To Zip"), QStringLiteral("Order Type"), QStringLiteral("Direction Number"),
                  QStringLiteral("Ship Method"), QStringLiteral("SD Qty"), QStringLiteral("Ship/Complete Date"),
                  QStringLiteral("Requestor Name"), QStringLiteral("Requestor Email"),
                  QStringLiteral("Requestor MSA/Clock #"), QStringLiteral("Invoice As"),
                  QStringLiteral("Distribution Fee"), QStringLiteral("Stockroom"), QString()};
    for (int c = 0; c < 16; ++c) l.columnOfField << c;
    l.columnOfField << kNone << 16 << 17;
    l.formats = {{17, workbook::kMoneyFormat}, {3, workbook::kTextFormat}, {9, workbook::kTextFormat}};
    l.right = {11, 17};
    l.headerLeft = true;
    return l;
}

}  // namespace

namespace {

// Whether a value is already as a field of the kind holds it, and as a cell writes it.
bool heldAsIs(const QVariant& value, data::ColType type) {
    switch (type) {
        case data::ColType::Text: return value.typeId() == QMetaType::QString;
        case data::ColType::Int32: return value.typeId() == QMetaType::Int;
        case data::ColType::Double: return value.typeId() == QMetaType::Double;
        default: return false;
    }
}

}  // namespace

struct BillingSheetWriter::Impl {
    Layout layout;
    QString path;
    QList<data::FieldInfo> fields;
    std::unique_ptr<workbook::StreamedWorkbook> book;
    int lines = 0;
    int fieldsWritten = 0;

    // Makes the workbook with its column formats, title and captions.
    void open() {
        const Layout& l = layout;
        book = std::make_unique<workbook::StreamedWorkbook>(path, l.sheet);
        workbook::StreamedWorkbook& b = *book;
        fieldsWritten = std::min(int(fields.size()), int(l.columnOfField.size()));
        for (auto it = l.formats.cbegin(); it != l.formats.cend(); ++it)
            b.setColumnFormat(it.key() - 1, Format().withNumberFormat(it.value()));
        for (int c = 2; c <= l.captions.size(); ++c) {
            b.setColumnFormat(c - 1, Format().withAlign(l.right.contains(c) ? Align::Right : Align::Left));
            if (l.wrapped.contains(c)) b.setColumnWidth(c - 1, 17);
            b.autofitColumn(c - 1);
        }
        b.write(0, 0, l.title, b.cellFormat(billingTitleFormat()));
        if (l.headerLeft) b.setRowFormat(2, Format().withAlign(Align::Left));
        const int bold = b.cellFormat(Format().withBold()), wrapped = b.cellFormat(Format().withBold().withWrap());
        for (int c = 1; c <= l.captions.size(); ++c) {
            const QString& caption = l.captions[c - 1];
            b.write(2, c - 1, caption.isEmpty() ? QVariant() : QVariant(caption), l.wrapped.contains(c) ? wrapped : bold);
        }
    }
};

BillingSheetWriter::BillingSheetWriter(BillingKind kind, const QString& path, QList<data::FieldInfo> fields)
    : d_(std::make_unique<Impl>()) {
    d_->layout = kind == BillingKind::Print ? printLayout() : distributionLayout();
    d_->path = path;
    d_->fields = std::move(fields);
}

BillingSheetWriter::~BillingSheetWriter() = default;

void BillingSheetWriter::line(const QVariantList& values) {
    Impl& d = *d_;
    if (!d.book) d.open();
    const int row = 3 + d.lines++;
    for (int f = 0; f < d.fieldsWritten; ++f) {
        const int column = d.layout.columnOfField[f];
        if (column == kNone) continue;
        const QVariant& value = f < values.size() ? values.at(f) : QVariant();
        // As a line set would hold the value: of its field's kind. Texts and numbers built
        // as that kind already are written as they are (most cells of a line).
        if (heldAsIs(value, d.fields[f].type))
            d.book->write(row, column, value);
        else
            d.book->write(row, column, billingCellValue(data::Connection::fromStorage(value, d.fields[f].type)));
    }
}

int BillingSheetWriter::lines() const { return d_->lines; }

void BillingSheetWriter::save() {
    if (d_->book) d_->book->save();
}

namespace {

bool writeLayout(BillingKind kind, const data::Recordset& lines, const QString& path, RunProgress* progress) {
    const int n = lines.count();
    if (n < 1) {
        ui::msg(QStringLiteral("There are no records to export!"));
        return false;
    }
    // Written row by row as the lines are read: a month's lines are not kept twice.
    return reportSave(path, [&] {
        QList<data::FieldInfo> fields;
        for (int f = 0; f < lines.fieldCount(); ++f) fields << lines.field(f);
        BillingSheetWriter sheet(kind, path, fields);
        if (progress) progress->stage(QStringLiteral("Writing the workbook....."), n);
        QVariantList values;
        const int m = lines.fieldCount();
        values.reserve(m);
        for (int i = 0; i < n; ++i) {
            if (progress) progress->step(i + 1);
            values.clear();
            for (int f = 0; f < m; ++f) values << lines.valueAt(i, f);
            sheet.line(values);
        }
        sheet.save();
    });
}

}  // namespace

workbook::Format billingTitleFormat() { return Format().withBold().withFont(QStringLiteral("MS Sans Serif"), 18); }

void writeBillingTitle(workbook::Sheet& sheet, const QString& title) { sheet.writeTitle(0, title, billingTitleFormat()); }

QVariant billingCellValue(const QVariant& value) {
    if (value.typeId() == QMetaType::QDateTime && !value.isNull()) {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0)) return dt.date();
    }
    return value;
}

bool reportSave(const QString& path, const std::function<void()>& write) {
    return reportSaveIf(path, [&] {
        write();
        return true;
    });
}

bool reportSaveIf(const QString& path, const std::function<bool()>& write) {
    try {
        if (!write()) return false;
    } catch (const workbook::WorkbookError& e) {
        ui::msg(e.message(), ui::MessageIcon::Critical);
        return false;
    }
    ui::msg(QStringLiteral("The file has been saved as '") + path + QLatin1Char('\''));
    return true;
}

bool exportBillingLines(BillingKind kind, const QString& path, const QList<data::FieldInfo>& fields,
                        const std::function<bool(BillingSheetWriter&)>& build) {
    return reportSaveIf(path, [&] {
        BillingSheetWriter sheet(kind, path, fields);
        if (!build(sheet)) return false;
        sheet.save();
        return true;
    });
}

bool saveWorkbook(const QString& path, const std::function<void(workbook::Workbook&)>& fill) {
    return reportSave(path, [&] {
        workbook::Workbook book(path);
        fill(book);
        book.save();
    });
}

bool ExportPrintBillingToExcel(const data::Recordset& lines, const QString& path, RunProgress* progress) {
    return writeLayout(BillingKind::Print, lines, path, progress);
}

bool ExportDistributionBillingToExcel(const data::Recordset& lines, const QString& path, RunProgress* progress) {
    return writeLayout(BillingKind::Distribution, lines, path, progress);
}

}  // namespace billing
