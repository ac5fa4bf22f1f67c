#pragma once
// The order documents' test bench: the order world of OrderFixture, a workstation whose
// printers are chosen by the test (each print job becomes a PDF file, read back with
// pdftotext and zbarimg), per-user and shared settings files of the test's own, and small
// writers of order lines, distribution locations and catalogue rows.

#include "platform/report/Printers.h"
#include "support/OrderFixture.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace doctest {

struct PrintJob {
    QString report;   // the report's file name
    QString printer;  // device name
    int copies = 0;
    bool collate = false;
    QString pdf;      // the pages as printed, copies included
    QString text() const;  // pdftotext of the job
};

// Printers by device name; the first is the default unless set otherwise. A printer named
// in `failing` refuses every job.
class PdfSpooler : public report::PrintSpooler {
public:
    explicit PdfSpooler(const QString& folder) : folder_(folder) {}
    QList<report::InstalledPrinter> installed;
    QString defaultName;
    QSet<QString> failing;
    QList<PrintJob> jobs;

    QList<report::InstalledPrinter> printers() const override { return installed; }
    report::InstalledPrinter defaultPrinter() const override;
    void print(const report::Report& report, const report::InstalledPrinter& printer, int copies, bool collate) override;

private:
    QString folder_;
};

class DocumentTest : public testsupport::OrderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    PdfSpooler& spooler() { return *spooler_; }
    const QList<PrintJob>& jobs() const { return spooler_->jobs; }
    // Writes [Printers] keys of the per-user settings file (an empty value removes nothing:
    // it is written empty).
    void setPrinters(const QMap<QString, QString>& keys);
    void setSharedSetting(const QString& section, const QString& key, const QString& value);
    // Installed printers by device name.
    void install(const QStringList& devices, const QString& defaultName = QString());
    // The printers "Portrait" and "Landscape" installed and chosen as the order printers.
    void useOrderPrinters();

    // A line of the order: product, status, quantity, distribution location (0: none).
    void addLine(int orderId, int seqNo, const QString& product, const QString& status, int qty, int location = 0);
    // A new order of the fixture's customer (lines none), of the type and status.
    int newOrder(const QString& ordTyp, const QString& status = QStringLiteral("OPEN"));
    QVariant viewed(int orderId) const;
    // Sets a column of the order's header.
    void setHeader(int orderId, const QString& column, const QVariant& value);
    void setOrderTypeReport(const QString& ordTyp, const QVariant& report);
    // Makes another customer current, with the order world's catalogue and codes.
    void useCustomer(const CustomerKey& key, const QString& name);
    const CustomerKey& key() const { return key_; }
    // A report folder of the test's own: the shipped files, and a copy of one under a
    // further name (an order type's own report).
    void addReportCopy(const QString& source, const QString& copyName);

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::shared_ptr<PdfSpooler> spooler_;
    QByteArray oldAppData_;
    CustomerKey key_;
};

}  // namespace doctest
