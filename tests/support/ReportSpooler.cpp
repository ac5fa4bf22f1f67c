#include "support/ReportSpooler.h"

#include "platform/report/Report.h"
#include "support/Readers.h"

#include <QDir>

namespace testsupport {

QString SpooledJob::text() const { return pdfText(pdf); }

report::InstalledPrinter ReportSpooler::defaultPrinter() const {
    return installed.isEmpty() ? report::InstalledPrinter{} : installed.first();
}

void ReportSpooler::print(const report::Report& report, const report::InstalledPrinter& printer, int copies, bool collate) {
    SpooledJob job{report.name(), printer.deviceName, copies,
                   QDir(dir_.path()).filePath(QStringLiteral("job-%1.pdf").arg(jobs.size() + 1))};
    report::PrintOptions o;
    o.outputFile = job.pdf;
    o.copies = copies;
    o.collate = collate;
    report.print(o);
    jobs << job;
}

SpoolerScope::SpoolerScope() : spooler_(std::make_shared<ReportSpooler>()) { report::PrintSpooler::install(spooler_); }
SpoolerScope::~SpoolerScope() { report::PrintSpooler::install(nullptr); }

}  // namespace testsupport
