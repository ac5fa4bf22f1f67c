#include "platform/report/Printers.h"

#include "platform/report/Report.h"

#include <QPrinterInfo>

namespace report {

namespace {

std::shared_ptr<PrintSpooler>& installedSpooler() {
    static std::shared_ptr<PrintSpooler> spooler;
    return spooler;
}

InstalledPrinter fromInfo(const QPrinterInfo& info) {
    return {info.printerName(), info.makeAndModel(), QString()};
}

}  // namespace

QList<InstalledPrinter> PrintSpooler::printers() const {
    QList<InstalledPrinter> out;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) out << fromInfo(info);
    return out;
}

InstalledPrinter PrintSpooler::defaultPrinter() const {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    return info.isNull() ? InstalledPrinter{} : fromInfo(info);
}

void PrintSpooler::print(const Report& report, const InstalledPrinter& printer, int copies, bool collate) {
    if (printer.isNull()) throw ReportError(QStringLiteral("No printer is installed."));
    PrintOptions o;
    o.printerName = printer.deviceName;
    o.copies = std::max(1, copies);
    o.collate = collate;
    report.print(o);
}

PrintSpooler& PrintSpooler::instance() {
    static PrintSpooler system;
    return installedSpooler() ? *installedSpooler() : system;
}

void PrintSpooler::install(std::shared_ptr<PrintSpooler> spooler) { installedSpooler() = std::move(spooler); }

}  // namespace report
