#pragma once
// Exports beside the workbook: a report as paginated plain text, and the test for a target
// file that another program holds open, which every export makes before it writes.

#include "platform/report/Report.h"

namespace report {

// An export whose target file another program holds open (a lock on the file, or the
// lock file an office program leaves beside a document it has open).
class FileInUseError : public ReportError {
public:
    explicit FileInUseError(const QString& path)
        : ReportError(QStringLiteral("The file \"%1\" is open in another application.").arg(path)), path_(path) {}
    const QString& path() const { return path_; }

private:
    QString path_;
};

// True when another program holds the file open for itself: a lock on the file, or the
// lock file an office program leaves beside a document it has open (".~lock.name#").
bool fileHeldOpen(const QString& path);

// The report's pages as paginated plain text: every page exactly `linesPerPage` lines,
// pages separated by form feeds. Throws FileInUseError when another program holds the
// file open, ReportError when it cannot be written.
void exportText(const Report& report, const QString& path, int linesPerPage);

}  // namespace report
