#pragma once
// A workstation whose printers the test chooses: each print job becomes a PDF file that
// the test reads back with pdftotext. Installed for the life of the object.

#include "platform/report/Printers.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

struct SpooledJob {
    QString report;   // the report's file name
    QString printer;  // device name
    int copies = 0;
    QString pdf;
    QString text() const;  // pdftotext of the job
};

class ReportSpooler : public report::PrintSpooler {
public:
    QList<report::InstalledPrinter> installed{{QStringLiteral("Office"), QStringLiteral("PDF"), QStringLiteral("LPT1:")},
                                             {QStringLiteral("Warehouse"), QStringLiteral("PDF"), QStringLiteral("LPT2:")}};
    QList<SpooledJob> jobs;

    QList<report::InstalledPrinter> printers() const override { return installed; }
    report::InstalledPrinter defaultPrinter() const override;
    void print(const report::Report& report, const report::InstalledPrinter& printer, int copies, bool collate) override;

private:
    QTemporaryDir dir_;
};

// Installs a ReportSpooler for the scope.
class SpoolerScope {
public:
    SpoolerScope();
    ~SpoolerScope();
    ReportSpooler& spooler() { return *spooler_; }

private:
    std::shared_ptr<ReportSpooler> spooler_;
};

}  // namespace testsupport
