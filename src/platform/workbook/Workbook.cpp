#include "platform/workbook/Workbook.h"

#include "platform/types/DateText.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUuid>
#include <array>
#include <charconv>
#include <unordered_map>
#include <xlsxwriter.h>

namespace workbook {

namespace {

constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1048576;
constexpr int kMaxCellText = 32767;

enum class Kind : quint8 { Blank, Text, Number, Money, Date, DateTime, Bool };

struct Cell {
    Kind kind = Kind::Blank;
    bool present = false;
    int format = -1;  // index into the sheet's cell formats
    double number = 0;
    QString text;
};

// A format whose every attribute remembers when it was set (the epoch), so that the
// setting made last wins when column, row and cell formats meet.
struct Stamped {
    Format f;
    std::array<quint32, 7> at{};

    void apply(const Format& g, quint32 epoch) {
        if (g.numberFormat) { f.numberFormat = g.numberFormat; at[0] = epoch; }
        if (g.bold) { f.bold = g.bold; at[1] = epoch; }
        if (g.italic) { f.italic = g.italic; at[2] = epoch; }
        if (g.wrap) { f.wrap = g.wrap; at[3] = epoch; }
        if (g.align) { f.align = g.align; at[4] = epoch; }
        if (g.fontName) { f.fontName = g.fontName; at[5] = epoch; }
        if (g.fontSize) { f.fontSize = g.fontSize; at[6] = epoch; }
    }
};

template <typename T>
void pick(std::optional<T>& out, quint32& outAt, const std::optional<T>& in, quint32 inAt) {
    if (in && (!out || inAt >= outAt)) {
        out = in;
        outAt = inAt;
    }
}

// The format in force: column, then row, then cell; a later epoch wins, and on a tie the
// more specific setting wins.
Format merge(const Stamped* col, const Stamped* row, const Stamped* cell) {
    Format r;
    std::array<quint32, 7> at{};
    for (const Stamped* s : {col, row, cell}) {
        if (!s) continue;
        pick(r.numberFormat, at[0], s->f.numberFormat, s->at[0]);
        pick(r.bold, at[1], s->f.bold, s->at[1]);
        pick(r.italic, at[2], s->f.italic, s->at[2]);
        pick(r.wrap, at[3], s->f.wrap, s->at[3]);
        pick(r.align, at[4], s->f.align, s->at[4]);
        pick(r.fontName, at[5], s->f.fontName, s->at[5]);
        pick(r.fontSize, at[6], s->f.fontSize, s->at[6]);
    }
    return r;
}

QString formatKey(const Format& f) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(f.numberFormat.value_or(QString()))
        .arg(f.bold.value_or(false))
        .arg(f.italic.value_or(false))
        .arg(f.wrap.value_or(false))
        .arg(f.align ? int(*f.align) + 1 : 0)
        .arg(f.fontName.value_or(QString()))
        .arg(f.fontSize.value_or(0));
}

double excelSerial(const QDate& d) { return double(QDate(1899, 12, 30).daysTo(d)); }

double excelSerial(const QDateTime& dt) {
    return excelSerial(dt.date()) + double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
}

QString numberText(double v) { return QString::number(v, 'g', 15); }

// Characters of a number as numberText shows it, or with two decimals.
int numberLength(double v, bool twoDecimals) {
    char buf[64];
    const auto r = twoDecimals ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2)
                               : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return r.ec == std::errc() ? int(r.ptr - buf) : int(numberText(v).size());
}

// The text a cell shows when its format is "@".
QString asText(const Cell& c) {
    switch (c.kind) {
    case Kind::Text: return c.text;
    case Kind::Number: return numberText(c.number);
    case Kind::Money: return Money::fromDouble(c.number).toString(2);
    case Kind::Date: return types::mdy(QDate(1899, 12, 30).addDays(qint64(c.number)));
    case Kind::DateTime: return c.text;
    case Kind::Bool: return c.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Kind::Blank: break;
    }
    return QString();
}

// What fitting a column needs of a cell's format, worked out once per format.
struct FitRule {
    bool text = false;        // "@": every value counts as its text
    bool wrap = false;        // wrapped text counts its longest word
    bool twoDecimals = false; // a "0.00" format
    bool dollar = false;      // a "$" format
    bool unformatted = false; // no number format
    double scale = 1;         // font size and boldness

    explicit FitRule(const Format& f) {
        const QString fmt = f.numberFormat.value_or(QString());
        text = fmt == kTextFormat;
        wrap = f.wrap.value_or(false);
        twoDecimals = fmt.contains(QLatin1String("0.00"));
        dollar = fmt.contains(QLatin1Char('$'));
        unformatted = fmt.isEmpty();
        scale = f.fontSize.value_or(11) / 11.0 * (f.bold.value_or(false) ? 1.1 : 1.0);
    }
};

// Roughly how many characters a cell shows (for fitting columns).
int shownLength(const Cell& c, const FitRule& rule) {
    if (rule.text || c.kind == Kind::Text) {
        const QString t = asText(c);
        if (!rule.wrap) return int(t.size());
        int longest = 0;
        for (const QString& w : t.split(QRegularExpression(QStringLiteral("\\s+")))) longest = std::max(longest, int(w.size()));
        return longest;
    }
    switch (c.kind) {
    case Kind::Date: return 10;
    case Kind::DateTime: return 19;
    case Kind::Bool: return 5;
    case Kind::Money:
    case Kind::Number: {
        const bool money = c.kind == Kind::Money && rule.unformatted;
        if (money || rule.twoDecimals) return numberLength(c.number, true) + (money || rule.dollar ? 1 : 0);
        return numberLength(c.number, false);
    }
    default: return 0;
    }
}

lxw_format_alignments lxwAlign(Align a) {
    switch (a) {
    case Align::Left: return LXW_ALIGN_LEFT;
    case Align::Center: return LXW_ALIGN_CENTER;
    case Align::Right: return LXW_ALIGN_RIGHT;
    }
    return LXW_ALIGN_NONE;
}

}  // namespace

bool Format::isEmpty() const {
    return !numberFormat && !bold && !italic && !wrap && !align && !fontName && !fontSize;
}

struct Sheet::Data {
    QString name;
    quint32* epoch = nullptr;  // the workbook's counter
    std::vector<std::vector<Cell>> rows;
    size_t widest = 0;  // cells in the widest row
    std::vector<std::optional<Stamped>> colFormats;
    std::unordered_map<int, Stamped> rowFormats;
    std::vector<Stamped> cellFormats;
    QHash<QString, int> cellFormatIds;
    std::vector<double> widths;  // < 0: not set
    std::vector<bool> autofit;

    Cell& cellAt(int row, int col) {
        if (row < 0 || row >= kMaxRows || col < 0 || col >= kMaxColumns)
            throw WorkbookError(QStringLiteral("Cell (%1, %2) is outside the sheet '%3'.").arg(row + 1).arg(col + 1).arg(name));
        if (size_t(row) >= rows.size()) rows.resize(size_t(row) + 1);
        auto& r = rows[size_t(row)];
        if (size_t(col) >= r.size()) {
            // A new row is as wide as the widest so far, so it is not grown cell by cell.
            if (r.empty()) r.reserve(std::max(widest, size_t(col) + 1));
            r.resize(size_t(col) + 1);
            widest = std::max(widest, r.size());
        }
        return r[size_t(col)];
    }
    int cellFormatId(const Format& f) {
        if (f.isEmpty()) return -1;
        const QString key = formatKey(f) + QLatin1Char('#') + QString::number(*epoch);
        auto it = cellFormatIds.constFind(key);
        if (it != cellFormatIds.constEnd()) return *it;
        Stamped s;
        s.apply(f, *epoch);
        cellFormats.push_back(s);
        const int id = int(cellFormats.size()) - 1;
        cellFormatIds.insert(key, id);
        return id;
    }
    void growColumns(int col) {
        if (col < 0 || col >= kMaxColumns) throw WorkbookError(QStringLiteral("Column %1 is outside the sheet.").arg(col + 1));
        if (size_t(col) >= colFormats.size()) {
            colFormats.resize(size_t(col) + 1);
            widths.resize(size_t(col) + 1, -1);
            autofit.resize(size_t(col) + 1, false);
        }
    }
    const Stamped* colFormat(int col) const {
        return size_t(col) < colFormats.size() && colFormats[size_t(col)] ? &*colFormats[size_t(col)] : nullptr;
    }
    const Stamped* rowFormat(int row) const {
        auto it = rowFormats.find(row);
        return it == rowFormats.end() ? nullptr : &it->second;
    }
    Format effective(int row, int col, const Cell& c) const {
        return merge(colFormat(col), rowFormat(row), c.format >= 0 ? &cellFormats[size_t(c.format)] : nullptr);
    }
};

Sheet::Sheet(Data* d) : d_(d) {}

QString Sheet::name() const { return d_->name; }

void Sheet::write(int row, int col, const QVariant& value, const Format& format) {
    Cell& c = d_->cellAt(row, col);
    c = Cell();
    c.present = true;
    c.format = d_->cellFormatId(format);
    if (!value.isValid() || value.isNull()) return;
    const int type = value.userType();
    if (type == qMetaTypeId<Money>()) {
        c.kind = Kind::Money;
        c.number = value.value<Money>().toDouble();
        return;
    }
    switch (type) {
    case QMetaType::QString:
        c.kind = Kind::Text;
        c.text = value.toString().left(kMaxCellText);
        break;
    case QMetaType::Bool:
        c.kind = Kind::Bool;
        c.number = value.toBool() ? 1 : 0;
        break;
    case QMetaType::QDate:
        c.kind = Kind::Date;
        c.number = excelSerial(value.toDate());
        break;
    case QMetaType::QDateTime:
        c.kind = Kind::DateTime;
        c.number = excelSerial(value.toDateTime());
        c.text = types::general(value.toDateTime());
        break;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::UChar:
    case QMetaType::SChar:
        c.kind = Kind::Number;
        c.number = value.toDouble();
        break;
    default:
        c.kind = Kind::Text;
        c.text = value.toString().left(kMaxCellText);
    }
}

void Sheet::writeRow(int row, int firstCol, const QVariantList& values, const Format& format) {
    for (int i = 0; i < values.size(); ++i) write(row, firstCol + i, values[i], format);
}

void Sheet::writeTitle(int row, const QString& text, const Format& format) { write(row, 0, text, format); }

void Sheet::setColumnFormat(int col, const Format& format) {
    d_->growColumns(col);
    auto& slot = d_->colFormats[size_t(col)];
    if (!slot) slot = Stamped();
    slot->apply(format, ++*d_->epoch);
}

void Sheet::setRowFormat(int row, const Format& format) {
    if (row < 0 || row >= kMaxRows) throw WorkbookError(QStringLiteral("Row %1 is outside the sheet.").arg(row + 1));
    d_->rowFormats[row].apply(format, ++*d_->epoch);
}

void Sheet::setColumnWidth(int col, double width) {
    d_->growColumns(col);
    d_->widths[size_t(col)] = width;
}

void Sheet::autofitColumn(int col) {
    d_->growColumns(col);
    d_->autofit[size_t(col)] = true;
}

int Sheet::rowCount() const { return int(d_->rows.size()); }

QVariant Sheet::value(int row, int col) const {
    if (row < 0 || size_t(row) >= d_->rows.size()) return {};
    const auto& r = d_->rows[size_t(row)];
    if (col < 0 || size_t(col) >= r.size()) return {};
    const Cell& c = r[size_t(col)];
    switch (c.kind) {
    case Kind::Text: return c.text;
    case Kind::Number: return c.number;
    case Kind::Money: return QVariant::fromValue(Money::fromDouble(c.number));
    case Kind::Date: return QDate(1899, 12, 30).addDays(qint64(c.number));
    case Kind::DateTime: return types::parseDateTime(c.text).value_or(QDateTime());
    case Kind::Bool: return c.number != 0;
    case Kind::Blank: break;
    }
    return {};
}

struct Workbook::Impl {
    QString path;
    quint32 epoch = 0;
    std::vector<std::unique_ptr<Sheet::Data>> data;
    std::vector<std::unique_ptr<Sheet>> sheets;
};

Workbook::Workbook(const QString& path) : d_(std::make_unique<Impl>()) { d_->path = path; }

Workbook::~Workbook() = default;

QString Workbook::path() const { return d_->path; }

int Workbook::sheetCount() const { return int(d_->sheets.size()); }

Sheet& Workbook::sheet(int index) {
    if (index < 0 || index >= sheetCount()) throw WorkbookError(QStringLiteral("The workbook has no sheet %1.").arg(index + 1));
    return *d_->sheets[size_t(index)];
}

Sheet& Workbook::addSheet(const QString& name) {
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    bool bad = name.trimmed().isEmpty() || name.size() > 31 || name.startsWith(QLatin1Char('\'')) ||
               name.endsWith(QLatin1Char('\''));
    for (QChar ch : name) bad = bad || forbidden.contains(ch);
    for (const auto& s : d_->data) bad = bad || s->name.compare(name, Qt::CaseInsensitive) == 0;
    if (bad) throw WorkbookError(QStringLiteral("The sheet name '%1' cannot be used in a workbook.").arg(name));
    auto data = std::make_unique<Sheet::Data>();
    data->name = name;
    data->epoch = &d_->epoch;
    d_->sheets.push_back(std::unique_ptr<Sheet>(new Sheet(data.get())));
    d_->data.push_back(std::move(data));
    return *d_->sheets.back();
}

QString Workbook::sheetNameFrom(const QString& text) {
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    QString r;
    for (QChar ch : text)
        if (!forbidden.contains(ch)) r += ch;
    r = r.trimmed().left(31);
    while (r.startsWith(QLatin1Char('\''))) r.remove(0, 1);
    while (r.endsWith(QLatin1Char('\''))) r.chop(1);
    return r.isEmpty() ? QStringLiteral("Sheet1") : r;
}

namespace {

class Writer {
public:
    explicit Writer(lxw_workbook* wb) : wb_(wb) {}

    lxw_format* format(const Format& f) {
        if (f.isEmpty()) return nullptr;
        const QString key = formatKey(f);
        auto it = cache_.constFind(key);
        if (it != cache_.constEnd()) return *it;
        lxw_format* x = workbook_add_format(wb_);
        if (f.numberFormat) format_set_num_format(x, f.numberFormat->toUtf8().constData());
        if (f.bold.value_or(false)) format_set_bold(x);
        if (f.italic.value_or(false)) format_set_italic(x);
        if (f.wrap.value_or(false)) format_set_text_wrap(x);
        if (f.align) format_set_align(x, uint8_t(lxwAlign(*f.align)));
        if (f.fontName) format_set_font_name(x, f.fontName->toUtf8().constData());
        if (f.fontSize) format_set_font_size(x, *f.fontSize);
        cache_.insert(key, x);
        return x;
    }

    void sheet(const Sheet::Data& s) {
        lxw_worksheet* ws = workbook_add_worksheet(wb_, s.name.toUtf8().constData());
        if (!ws) throw WorkbookError(QStringLiteral("The sheet '%1' could not be added.").arg(s.name));
        resolved_.clear();
        byColumn_.clear();
        std::vector<int> fit(s.colFormats.size(), 0);
        for (size_t r = 0; r < s.rows.size(); ++r) {
            const auto& row = s.rows[r];
            const bool rowFmt = !s.rowFormats.empty() && s.rowFormats.count(int(r)) > 0;
            for (size_t c = 0; c < row.size(); ++c) {
                const Cell& cell = row[c];
                if (!cell.present) continue;
                // The same column, row format, cell format and kind give the same format.
                const quint64 key = (quint64(rowFmt ? r + 1 : 0) << 42) | (quint64(c + 1) << 27) |
                                    (quint64(cell.format + 1) << 3) | quint64(cell.kind);
                // Most cells have the format of the cell above them.
                if (c >= byColumn_.size()) byColumn_.resize(c + 1, {~0ull, nullptr});
                auto& [lastKey, f] = byColumn_[c];
                if (key != lastKey) {
                    auto it = resolved_.find(key);
                    if (it == resolved_.end())
                        it = resolved_.emplace(key, Resolved(s.effective(int(r), int(c), cell), cell.kind, *this)).first;
                    f = &it->second;
                    lastKey = key;
                }
                cellOut(ws, lxw_row_t(r), lxw_col_t(c), cell, *f);
                if (c < s.autofit.size() && s.autofit[c])
                    fit[c] = std::max(fit[c], int(shownLength(cell, f->fit) * f->fit.scale + 0.999));
            }
        }
        for (const auto& [row, st] : s.rowFormats)
            worksheet_set_row(ws, lxw_row_t(row), LXW_DEF_ROW_HEIGHT, format(st.f));
        for (size_t c = 0; c < s.colFormats.size(); ++c) {
            double width = s.widths[c] >= 0 ? s.widths[c] : kDefaultColumnWidth;
            if (s.autofit[c]) width = fit[c] > 0 ? fit[c] + 1.0 : width;
            lxw_format* cf = s.colFormats[c] ? format(s.colFormats[c]->f) : nullptr;
            if (cf || width != kDefaultColumnWidth) worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), width, cf);
        }
    }

private:
    // A cell format in force, with what writing and fitting its cells needs.
    struct Resolved {
        Resolved(const Format& f, Kind kind, Writer& w) : fit(f) {
            text = fit.text;
            Format g = f;
            if (!g.numberFormat && kind == Kind::Money) g.numberFormat = kMoneyFormat;
            if (!g.numberFormat && kind == Kind::Date) g.numberFormat = kDateFormat;
            if (!g.numberFormat && kind == Kind::DateTime) g.numberFormat = kDateTimeFormat;
            format = w.format(g);
        }
        FitRule fit;
        bool text = false;
        lxw_format* format = nullptr;
    };

    void cellOut(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const Cell& cell, const Resolved& f) {
        const bool text = f.text;
        lxw_format* x = f.format;
        lxw_error err = LXW_NO_ERROR;
        if (cell.kind == Kind::Blank) {
            if (x) err = worksheet_write_blank(ws, r, c, x);
        } else if (text || cell.kind == Kind::Text) {
            const QByteArray utf8 = asText(cell).toUtf8();
            err = worksheet_write_string(ws, r, c, utf8.constData(), x);
        } else if (cell.kind == Kind::Bool) {
            err = worksheet_write_boolean(ws, r, c, cell.number != 0, x);
        } else {
            err = worksheet_write_number(ws, r, c, cell.number, x);
        }
        if (err != LXW_NO_ERROR)
            throw WorkbookError(QStringLiteral("Cell (%1, %2) could not be written: %3").arg(r + 1).arg(c + 1).arg(QString::fromUtf8(lxw_strerror(err))));
    }

    lxw_workbook* wb_;
    QHash<QString, lxw_format*> cache_;
    std::unordered_map<quint64, Resolved> resolved_;
    std::vector<std::pair<quint64, const Resolved*>> byColumn_;  // the last key and format of each column
};

}  // namespace

void Workbook::save() {
    if (d_->sheets.empty()) addSheet(QStringLiteral("Sheet1"));
    const QFileInfo target(d_->path);
    if (!target.absoluteDir().exists())
        throw WorkbookError(QStringLiteral("The workbook '%1' could not be saved: the folder does not exist.").arg(d_->path));
    // Written beside the target first, so a failed save leaves any earlier file whole.
    const QString temp = target.absoluteDir().filePath(
        QStringLiteral(".%1.%2.tmp").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(8)));
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(temp).constData(), &options);
    if (!wb) throw WorkbookError(QStringLiteral("The workbook '%1' could not be created.").arg(d_->path));
    try {
        Writer w(wb);
        for (const auto& s : d_->data) w.sheet(*s);
    } catch (...) {
        workbook_close(wb);
        QFile::remove(temp);
        throw;
    }
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        QFile::remove(temp);
        throw WorkbookError(QStringLiteral("The workbook '%1' could not be saved: %2").arg(d_->path, QString::fromUtf8(lxw_strerror(err))));
    }
    QFile::remove(d_->path);
    if (!QFile::rename(temp, d_->path)) {
        QFile::remove(temp);
        throw WorkbookError(QStringLiteral("The workbook '%1' could not be saved: the file cannot be replaced.").arg(d_->path));
    }
}

}  // namespace workbook
