#include "BuildPaths.h"
#include "platform/report/Report.h"

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/files/WholeFile.h"
#include "platform/types/DateText.h"
#include "platform/types/Money.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <numeric>
#include <optional>

namespace report {

namespace {

QString& folderSetting() {
    static QString folder;
    return folder;
}

QVariant convert(const QVariant& v, const ParamDef& p, const QString& report, int position) {
    if (!v.isValid() || v.isNull()) return QVariant();
    const auto bad = [&] {
        static const char* kinds[] = {"a text", "a whole number", "a number", "an amount", "a date", "true or false"};
        return ReportError(QStringLiteral("The report \"%1\": parameter %2 (%3) needs %4, not \"%5\".")
                               .arg(report).arg(position).arg(p.name, QLatin1String(kinds[int(p.type)]), v.toString()));
    };
    const bool isText = v.userType() == QMetaType::QString;
    const QString text = v.toString().trimmed();
    bool ok = true;
    switch (p.type) {
    case ParamType::Text: return isText ? v : QVariant(displayText(v));
    case ParamType::Int: {
        const qlonglong n = isText ? text.toLongLong(&ok) : v.toLongLong(&ok);
        if (!ok) throw bad();
        return n;
    }
    case ParamType::Number: {
        const double n = v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toDouble()
                                                                : (isText ? text.toDouble(&ok) : v.toDouble(&ok));
        if (!ok) throw bad();
        return n;
    }
    case ParamType::Money: {
        if (v.userType() == qMetaTypeId<Money>()) return v;
        if (isText) {
            const auto m = Money::parse(text);
            if (!m) throw bad();
            return QVariant::fromValue(*m);
        }
        const double n = v.toDouble(&ok);
        if (!ok) throw bad();
        return QVariant::fromValue(Money::fromDouble(n));
    }
    case ParamType::Date: {
        if (v.userType() == QMetaType::QDate) return v;
        if (v.userType() == QMetaType::QDateTime) return v.toDateTime().date();
        const auto d = types::parseDate(text);
        if (!d) throw bad();
        return *d;
    }
    case ParamType::Bool: {
        if (!isText) return v.toBool();
        const QString t = text.toLower();
        if (t == "true" || t == "yes" || t == "-1" || t == "1") return true;
        if (t == "false" || t == "no" || t == "0") return false;
        throw bad();
    }
    }
    return v;
}

}  // namespace

void setReportDirectory(const QString& folder) { folderSetting() = folder; }

QString shippedReportDirectory() {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("report-files"));
    if (QFileInfo(beside).isDir()) return beside;
    return QStringLiteral(TESSARY_SOURCE_DIR "/report-files");
}

QString reportDirectory() {
    const QString f = folderSetting().trimmed();
    return f.isEmpty() ? shippedReportDirectory() : f;
}

QString reportFilePath(const QString& name) {
    QString n = name.trimmed();
    while (n.startsWith(QLatin1Char('\\')) || n.startsWith(QLatin1Char('/'))) n.remove(0, 1);
    if (n.isEmpty() || n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')) || n == QLatin1String(".") ||
        n == QLatin1String(".."))
        throw ReportError(QStringLiteral("\"%1\" is not the name of a report file.").arg(name));
    const QDir dir(reportDirectory());
    const QString json = QFileInfo(n).completeBaseName() + QStringLiteral(".json");
    const QStringList files = dir.entryList(QDir::Files);
    for (const QString& wanted : {n, json})
        for (const QString& f : files)
            if (f.compare(wanted, Qt::CaseInsensitive) == 0) return dir.filePath(f);
    throw ReportError(QStringLiteral("The report file \"%1\" was not found in the report folder \"%2\".")
                          .arg(n, QDir::toNativeSeparators(dir.path())));
}

struct Report::Impl {
    std::shared_ptr<const Definition> def;
    std::vector<std::optional<QVariant>> params;
    std::vector<std::optional<DataTable>> handed;
    std::vector<Report> parts;  // a joined report's reports
    std::vector<int> partCopies;  // and the copies each of them prints
    mutable std::optional<Document> doc;
};

Report::Report() = default;

Report Report::open(const QString& name) { return openFile(reportFilePath(name)); }

Report Report::openFile(const QString& path) {
    if (!QFileInfo::exists(path)) throw ReportError(QStringLiteral("The report file \"%1\" was not found.").arg(path));
    Report r;
    r.d_ = std::make_shared<Impl>();
    r.d_->def = loadDefinition(path);
    r.d_->params.resize(r.d_->def->parameters.size());
    r.d_->handed.resize(r.d_->def->dataSets.size());
    return r;
}

Report Report::joined(const std::vector<Report>& parts, const QString& title, const std::vector<int>& copies) {
    auto def = std::make_shared<Definition>();
    def->name = title;
    def->title = title;
    Report r;
    r.d_ = std::make_shared<Impl>();
    r.d_->def = std::move(def);
    r.d_->parts = parts;
    for (size_t i = 0; i < parts.size(); ++i) r.d_->partCopies.push_back(i < copies.size() ? std::max(1, copies[i]) : 1);
    r.document();
    return r;
}

void Report::requireOpen() const {
    if (!d_) throw ReportError(QStringLiteral("No report file is open."));
}

void Report::invalidate() { d_->doc.reset(); }

QString Report::name() const { return d_ ? d_->def->name : QString(); }
QString Report::title() const { return d_ ? d_->def->title : QString(); }
int Report::copies() const { return d_ ? d_->def->copies : 1; }
int Report::parameterCount() const { return d_ ? int(d_->def->parameters.size()) : 0; }

QString Report::parameterName(int position) const {
    requireOpen();
    if (position < 1 || position > parameterCount()) return QString();
    return d_->def->parameters[size_t(position - 1)].name;
}

void Report::setParameter(int position, const QVariant& value) {
    requireOpen();
    if (position < 1 || position > parameterCount())
        throw ReportError(QStringLiteral("The report \"%1\" has no parameter %2; it takes %3.")
                              .arg(name()).arg(position).arg(parameterCount()));
    d_->params[size_t(position - 1)] = convert(value, d_->def->parameters[size_t(position - 1)], name(), position);
    invalidate();
}

void Report::setParameter(const QString& paramName, const QVariant& value) {
    requireOpen();
    const int i = d_->def->parameterIndex(paramName.trimmed());
    if (i < 0) throw ReportError(QStringLiteral("The report \"%1\" has no parameter \"%2\".").arg(name(), paramName));
    setParameter(i + 1, value);
}

void Report::setParameters(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) setParameter(i + 1, values[i]);
}

void Report::setParameterEntry(const QString& entry) {
    const qsizetype first = entry.indexOf(QLatin1Char(';'));
    const qsizetype last = entry.lastIndexOf(QLatin1Char(';'));
    if (first < 0 || last <= first)
        throw ReportError(QStringLiteral("The report \"%1\": \"%2\" is not a parameter entry (name;value;TRUE).").arg(name(), entry));
    setParameter(entry.left(first), entry.mid(first + 1, last - first - 1));
}

void Report::clearParameters() {
    requireOpen();
    std::fill(d_->params.begin(), d_->params.end(), std::nullopt);
    invalidate();
}

QVariantList Report::parameterValues() const {
    QVariantList out;
    if (d_)
        for (const auto& p : d_->params) out << p.value_or(QVariant());
    return out;
}

void Report::setDataSource(const data::Recordset& rs) {
    requireOpen();
    if (d_->def->dataSets.empty()) throw ReportError(QStringLiteral("The report \"%1\" has no data set.").arg(name()));
    setDataSource(d_->def->dataSets.front().name, DataTable::fromRecordset(rs));
}

void Report::setDataSource(const QString& dataSet, const data::Recordset& rs) {
    setDataSource(dataSet, DataTable::fromRecordset(rs));
}

void Report::setDataSource(const QString& dataSet, DataTable table) {
    requireOpen();
    const int i = d_->def->dataSetIndex(dataSet);
    if (i < 0) throw ReportError(QStringLiteral("The report \"%1\" has no data set \"%2\".").arg(name(), dataSet));
    d_->handed[size_t(i)] = std::move(table);
    invalidate();
}

LayoutInput Report::input(std::vector<DataTable>& storage) const {
    requireOpen();
    const Definition& def = *d_->def;
    LayoutInput in;
    in.definition = &def;
    for (size_t i = 0; i < d_->params.size(); ++i) {
        if (!d_->params[i])
            throw ReportError(QStringLiteral("The report \"%1\" has no value for parameter %2 (%3).")
                                  .arg(name()).arg(i + 1).arg(def.parameters[i].name));
        in.parameters << *d_->params[i];
    }
    storage.clear();
    storage.reserve(def.dataSets.size());
    for (size_t i = 0; i < def.dataSets.size(); ++i) {
        const DataSetDef& s = def.dataSets[i];
        if (d_->handed[i]) {
            storage.push_back(*d_->handed[i]);
            continue;
        }
        try {
            switch (s.kind) {
            case DataSetDef::Kind::Sql: {
                QVariantList args;
                for (int p : s.params) args << in.parameters[p];
                storage.push_back(DataTable::fromRecordset(data::OpenReadOnlyRecordset(s.sql, QString(), args), s.tenThousandths));
                break;
            }
            case DataSetDef::Kind::Provider: {
                const Provider provider = findProvider(s.provider);
                if (!provider)
                    throw ReportError(QStringLiteral("The report \"%1\" uses the data provider \"%2\", which is not registered.")
                                          .arg(name(), s.provider));
                storage.push_back(DataTable::fromRecordset(provider(in.parameters)));
                break;
            }
            case DataSetDef::Kind::Caller:
                throw ReportError(QStringLiteral("The report \"%1\" needs the rows of its data set \"%2\" from the caller.")
                                      .arg(name(), s.name));
            }
        } catch (const data::DbError& e) {
            throw ReportError(QStringLiteral("The report \"%1\" could not read its data set \"%2\": %3")
                                  .arg(name(), s.name, e.description()));
        }
    }
    for (const DataTable& t : storage) in.tables.push_back(&t);
    return in;
}

const Document& Report::document() const {
    requireOpen();
    if (!d_->doc && !d_->parts.empty()) {
        std::vector<const Document*> docs;
        for (const Report& part : d_->parts) docs.push_back(&part.document());
        d_->doc = Document::joined(docs);
    }
    if (!d_->doc) {
        std::vector<DataTable> storage;
        d_->doc = layOut(input(storage));
    }
    return *d_->doc;
}

namespace {

// The first page's paper is set before painting begins; a page on other paper (a batch of
// reports) sets its own before it starts.
void paintAll(QPagedPaintDevice& device, QPainter& p, const Document& doc, const std::vector<int>& pages, double dpi) {
    bool first = true;
    for (int page : pages) {
        if (!first) {
            if (!doc.pageLayouts.empty()) device.setPageLayout(doc.pageLayout(page));
            device.newPage();
        }
        first = false;
        p.save();
        p.scale(dpi / 72.0, dpi / 72.0);
        doc.paintPage(p, page);
        p.restore();
    }
}

// Pages (0-based first, count) that print their own number of copies: one run for a
// report, one per part for a joined report.
struct PageRun {
    int first = 0;
    int count = 0;
    int copies = 1;
};

// The pages in the options' range, each `copies` times its run's copies: collated, whole
// sets of the job, each part's copies one after the other inside a set; else each page
// all its copies at once.
std::vector<int> pageSequence(const std::vector<PageRun>& runs, int pageCount, const PrintOptions& o, int copies) {
    const int from = o.firstPage(pageCount) - 1;
    const int to = o.lastPage(pageCount) - 1;
    std::vector<int> seq;
    for (int c = 0; c < (o.collate ? copies : 1); ++c) {
        for (const PageRun& run : runs) {
            const int first = std::max(from, run.first);
            const int last = std::min(to, run.first + run.count - 1);
            if (o.collate) {
                for (int k = 0; k < run.copies; ++k)
                    for (int p = first; p <= last; ++p) seq.push_back(p);
            } else {
                for (int p = first; p <= last; ++p) seq.insert(seq.end(), size_t(copies * run.copies), p);
            }
        }
    }
    return seq;
}

void requireFolder(const QString& path, const QString& what) {
    if (!QFileInfo(path).absoluteDir().exists())
        throw ReportError(QStringLiteral("The %1 \"%2\" cannot be written: the folder does not exist.").arg(what, path));
}

}  // namespace

int PrintOptions::firstPage(int pageCount) const { return fromPage > 0 ? std::min(fromPage, pageCount) : 1; }

int PrintOptions::lastPage(int pageCount) const { return toPage > 0 ? std::min(toPage, pageCount) : pageCount; }

namespace {

// Paints the pages into a PDF file that replaces the one at the path whole, or leaves it as
// it was when anything of it cannot be written.
void writePdf(const QString& path, const QString& what, const QString& title, const Document& doc, const std::vector<int>& pages, int dpi) {
    requireFolder(path, what);
    files::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("The %1 \"%2\" cannot be written: %3").arg(what, path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(dpi);
        writer.setPageLayout(doc.pageLayout(pages.empty() ? 0 : pages.front()));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tessary"));
        QPainter p;
        if (!p.begin(&writer)) throw ReportError(QStringLiteral("The %1 \"%2\" cannot be written.").arg(what, path));
        paintAll(writer, p, doc, pages, dpi);
        if (!p.end()) throw ReportError(QStringLiteral("The %1 \"%2\" cannot be written.").arg(what, path));
    }
    if (!file.commit()) throw ReportError(QStringLiteral("The %1 \"%2\" cannot be written: %3").arg(what, path, file.errorString()));
}

}  // namespace

void Report::exportPdf(const QString& path) const {
    const Document& doc = document();
    std::vector<int> all(size_t(doc.pageCount()));
    std::iota(all.begin(), all.end(), 0);
    writePdf(path, QStringLiteral("PDF file"), title().isEmpty() ? name() : title(), doc, all, 72);
}

void Report::print(const PrintOptions& o) const {
    const Document& doc = document();
    // Copies are laid down here, so every printer and driver gives the same result.
    const int copies = o.copies > 0 ? o.copies : this->copies();
    std::vector<PageRun> runs;
    if (d_->parts.empty()) runs.push_back({0, doc.pageCount(), 1});
    for (size_t i = 0; i < d_->parts.size(); ++i) {
        const int first = runs.empty() ? 0 : runs.back().first + runs.back().count;
        runs.push_back({first, d_->parts[i].pageCount(), d_->partCopies[i]});
    }
    const std::vector<int> sequence = pageSequence(runs, doc.pageCount(), o, copies);
    if (!o.outputFile.isEmpty()) {
        // Printed to a file: a PDF that replaces the file whole.
        writePdf(o.outputFile, QStringLiteral("print file"), title().isEmpty() ? name() : title(), doc, sequence, 1200);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    const QString wanted = o.printerName.trimmed().isEmpty() ? QPrinterInfo::defaultPrinterName() : o.printerName.trimmed();
    if (wanted.isEmpty()) throw ReportError(QStringLiteral("No printer is installed."));
    if (!QPrinterInfo::availablePrinterNames().contains(wanted))
        throw ReportError(QStringLiteral("The printer \"%1\" is not installed.").arg(wanted));
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(wanted);
    printer.setDocName(title().isEmpty() ? name() : title());
    printer.setFullPage(true);
    printer.setCopyCount(1);
    printer.setPageLayout(doc.pageLayout(sequence.empty() ? 0 : sequence.front()));
    QPainter p;
    if (!p.begin(&printer)) throw ReportError(QStringLiteral("The report \"%1\" could not be sent to the printer.").arg(name()));
    paintAll(printer, p, doc, sequence, printer.resolution());
    if (!p.end()) throw ReportError(QStringLiteral("The report \"%1\" could not be printed.").arg(name()));
}

bool Report::printWithDialog(const PrintOptions& initial, PrintOptions* printedWith) const {
    document();  // a report that cannot be laid out fails before the dialog
    ui::PrinterChoice start;
    start.printerName = initial.printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : initial.printerName;
    start.copies = initial.copies > 0 ? initial.copies : copies();
    start.collate = initial.collate;
    const auto choice = ui::Prompter::instance().choosePrinter(start, ui::kAppTitle);
    if (!choice) return false;
    PrintOptions o = initial;
    o.printerName = choice->printerName;
    o.copies = std::max(1, choice->copies);
    o.collate = choice->collate;
    o.fromPage = choice->pagesOnly ? choice->fromPage : 0;
    o.toPage = choice->pagesOnly ? choice->toPage : 0;
    if (!choice->outputFile.isEmpty()) o.outputFile = choice->outputFile;  // the dialog's PDF file
    print(o);
    if (printedWith) *printedWith = o;
    return true;
}

}  // namespace report
