#include "platform/report/Printers.h"

#include "platform/report/Report.h"
#include "platform/ui/Prompter.h"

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

bool printThroughDialog(const Report& report, int copies, bool collate) {
    report.document();  // a report that cannot be laid out fails before the dialog
    PrintSpooler& spooler = PrintSpooler::instance();
    ui::PrinterChoice start;
    start.printerName = spooler.defaultPrinter().deviceName;
    start.copies = copies > 0 ? copies : report.copies();
    start.collate = collate;
    const auto choice = ui::Prompter::instance().choosePrinter(start, ui::kAppTitle);
    if (!choice) return false;
    if (!choice->outputFile.isEmpty()) {
        PrintOptions o;
        o.outputFile = choice->outputFile;
        o.copies = std::max(1, choice->copies);
        o.collate = choice->collate;
        o.fromPage = choice->pagesOnly ? choice->fromPage : 0;
        o.toPage = choice->pagesOnly ? choice->toPage : 0;
        report.print(o);
        return true;
    }
    InstalledPrinter printer;
    for (const InstalledPrinter& p : spooler.printers())
        if (p.deviceName.compare(choice->printerName, Qt::CaseInsensitive) == 0) printer = p;
    if (printer.isNull()) {
        if (choice->printerName.trimmed().isEmpty()) throw ReportError(QStringLiteral("No printer is installed."));
        throw ReportError(QStringLiteral("The printer \"%1\" is not installed.").arg(choice->printerName));
    }
    spooler.print(report, printer, std::max(1, choice->copies), choice->collate);
    return true;
}

}  // namespace report
