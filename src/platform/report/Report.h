#pragma once
// The report engine: a report file from the report folder, found by name without regard
// to letter case, filled from its data sets (portable SQL on the reporting connection with
// the report's parameters, a data provider registered in C++, or a recordset the caller
// hands over), its parameters set by position (from 1) or by name, and sent to a printer,
// a PDF file, a workbook or the preview (ReportViewer.h). Every failure throws ReportError
// with a clear text; nothing fails silently.

#include "platform/report/Definition.h"
#include "platform/report/Layout.h"
#include "platform/report/ReportData.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace report {

// The report folder: [data] ReportDirectory, or the shipped report-files/ when empty.
void setReportDirectory(const QString& folder);
QString reportDirectory();
QString shippedReportDirectory();
// The path of a report file by name ("PO.rpt", "\PO.rpt"): the file of that name, or of
// that base name with ".json", letter case aside. Throws ReportError when there is none or
// when the name reaches outside the folder.
QString reportFilePath(const QString& name);

struct PrintOptions {
    QString printerName;   // empty: the default printer
    int copies = 0;        // 0: the report's own number of copies
    bool collate = true;   // whole copies one after the other, else each page n times
    int fromPage = 0;      // 1-based page range; 0 = from the first / to the last
    int toPage = 0;
    QString outputFile;    // print to this PDF file instead of a printer

    // The first and last page (1-based) that a print-out with these options sends of a
    // report of pageCount pages; none when the first lies after the last.
    int firstPage(int pageCount) const;
    int lastPage(int pageCount) const;
};

class Report {
public:
    Report();  // empty; open() makes a usable one
    // Opens a report file from the report folder.
    static Report open(const QString& name);
    // Opens a definition file at a path.
    static Report openFile(const QString& path);
    // Several reports as one print job under a title: their pages one after the other, each
    // on its own report's paper (a batch of documents shown in one preview). A print-out
    // lays down each part's own number of copies (`copies`, in the parts' order; 1 where not
    // given) inside every copy of the job, so the preview and a page range count each page
    // once. The parts are laid out now; throws ReportError as document() does.
    static Report joined(const std::vector<Report>& parts, const QString& title, const std::vector<int>& copies = {});

    bool isNull() const { return !d_; }
    QString name() const;
    QString title() const;
    int copies() const;

    // Parameters, by position from 1 or by name; each is converted to its declared type now
    // (a date from a QDate or a text like "3/5/2004", a number from a number or its text...).
    // An unknown position or name, or a value that does not convert, throws.
    int parameterCount() const;
    QString parameterName(int position) const;
    void setParameter(int position, const QVariant& value);
    void setParameter(const QString& name, const QVariant& value);
    // Sets parameters 1..n in order.
    void setParameters(const QVariantList& values);
    // A parameter entry, "Name;value;TRUE", sets the parameter of that name.
    void setParameterEntry(const QString& entry);
    void clearParameters();

    // Rows handed over by the caller: for the first data set, or the one named.
    void setDataSource(const data::Recordset& rs);
    void setDataSource(const QString& dataSet, const data::Recordset& rs);
    void setDataSource(const QString& dataSet, DataTable table);

    // Lays the report out (reads its data). Throws for a missing parameter, missing rows,
    // a database error or a bad definition.
    const Document& document() const;
    int pageCount() const { return document().pageCount(); }

    void exportPdf(const QString& path) const;
    void print(const PrintOptions& options = {}) const;
    // Asks for the printer, copies and pages through the prompter first; false when the
    // user cancels (nothing printed). `printedWith`, when given, receives the options the
    // report was printed with (the pages the dialog chose among them).
    bool printWithDialog(const PrintOptions& initial = {}, PrintOptions* printedWith = nullptr) const;
    // The report's tables (captions, typed rows, group and total rows) on one sheet under
    // the report's title.
    void exportWorkbook(const QString& path) const;

    // Parameter values in position order, as converted (null where not set).
    QVariantList parameterValues() const;

private:
    struct Impl;
    std::shared_ptr<Impl> d_;
    void requireOpen() const;
    void invalidate();
    LayoutInput input(std::vector<DataTable>& storage) const;
};

}  // namespace report
