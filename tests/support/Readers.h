#pragma once
// Independent readers of what the system writes: openpyxl for workbooks, poppler for PDF
// text and pages, zbarimg for bar codes. Each runs the outside tool and returns its output.

#include <QJsonObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

// Runs a program; returns its standard output (fails the test on a non-zero exit).
QString runTool(const QString& program, const QStringList& args, int* exitCode = nullptr);
// The workbook as tests/support/read_xlsx.py sees it.
QJsonObject readWorkbook(const QString& path);
// pdftotext -layout output (pages separated by form feeds).
QString pdfText(const QString& path);
// The page count that pdfinfo reports.
int pdfPageCount(const QString& path);
// The bar codes zbarimg decodes on one page (1-based) rendered by pdftoppm, as
// "TYPE:data" lines.
QStringList pdfBarcodes(const QString& path, int page = 1);
// The text of each report that a viewer inside `root` shows, exported to a PDF in `folder`
// and read with pdfText.
QStringList viewerPdfTexts(QWidget* root, const QString& folder);

}  // namespace testsupport
