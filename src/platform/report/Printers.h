#pragma once
// The workstation's printers as the document routines see them: the installed printers
// (device name, driver name, port, in the order the system lists them), the default
// printer, and the print-out of a report on one of them. Tests install their own spooler,
// which lists printers of their choosing and writes each print job to a PDF file.

#include <QList>
#include <QString>
#include <memory>

namespace report {

class Report;

struct InstalledPrinter {
    QString deviceName;
    QString driverName;
    QString port;
    bool isNull() const { return deviceName.isEmpty(); }
};

class PrintSpooler {
public:
    virtual ~PrintSpooler() = default;
    virtual QList<InstalledPrinter> printers() const;
    // The system's default printer; a null printer when there is none.
    virtual InstalledPrinter defaultPrinter() const;
    // Prints every page of the report on the printer, copies times, collated or not.
    // Throws ReportError when the printer is null or missing or the print-out fails.
    virtual void print(const Report& report, const InstalledPrinter& printer, int copies, bool collate);

    // The spooler in force: the system's unless one was installed.
    static PrintSpooler& instance();
    // Installs a spooler (tests); nullptr goes back to the system's.
    static void install(std::shared_ptr<PrintSpooler> spooler);
};

// Prints through the prompter's printer dialog: on the printer chosen there, or into the
// PDF file chosen there ("Print to File (PDF)"). False when the user cancels. Throws
// ReportError when the chosen printer is not installed or the print-out fails.
bool printThroughDialog(const Report& report, int copies, bool collate);

}  // namespace report
