#include "DocumentFixture.h"

#include "common/Session.h"
#include "database/OrderSample.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "platform/report/Report.h"
#include "platform/settings/IniFile.h"
#include "support/Readers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTime>

namespace doctest {

QString PrintJob::text() const { return testsupport::pdfText(pdf); }

report::InstalledPrinter PdfSpooler::defaultPrinter() const {
    for (const report::InstalledPrinter& p : installed)
        if (p.deviceName == defaultName) return p;
    return installed.isEmpty() || !defaultName.isEmpty() ? report::InstalledPrinter{} : installed.first();
}

void PdfSpooler::print(const report::Report& report, const report::InstalledPrinter& printer, int copies, bool collate) {
    if (failing.contains(printer.deviceName))
        throw report::ReportError(QStringLiteral("The printer \"%1\" is out of paper.").arg(printer.deviceName));
    PrintJob job{report.name(), printer.deviceName, copies, collate,
                 QDir(folder_).filePath(QStringLiteral("job-%1.pdf").arg(jobs.size() + 1))};
    report::PrintOptions o;
    o.outputFile = job.pdf;
    o.copies = copies;
    o.collate = collate;
    report.print(o);
    jobs << job;
}

void DocumentTest::SetUp() {
    testsupport::OrderTest::SetUp();
    dir_ = std::make_unique<QTemporaryDir>();
    oldAppData_ = qgetenv("AppData");
    qputenv("AppData", dir_->path().toLocal8Bit());
    settings::setProgramFolder(dir_->path());
    settings::setCommandArgument(QString());
    spooler_ = std::make_shared<PdfSpooler>(dir_->path());
    report::PrintSpooler::install(spooler_);
    report::setReportDirectory(QString());
    key_ = orderKey();
}

void DocumentTest::useCustomer(const CustomerKey& key, const QString& name) {
    data::Connection& c = data::MainConnection();
    data::Transaction t(c);
    c.insert(QStringLiteral("Customer Identification"),
             {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
              {QStringLiteral("Department"), key.department}, {QStringLiteral("Name"), name}, {QStringLiteral("Inactive"), false}});
    database::sample::seedCatalogue(c, key);
    t.commit();
    key_ = key;
    Session::instance().setCurrentCustomer(key, Session::Refresh::ByCaller);
}

void DocumentTest::addReportCopy(const QString& source, const QString& copyName) {
    const QDir reports(QDir(dir_->path()).filePath(QStringLiteral("reports")));
    if (!reports.exists()) {
        QDir().mkpath(reports.path());
        const QDir shipped(report::shippedReportDirectory());
        for (const QString& f : shipped.entryList(QDir::Files)) QFile::copy(shipped.filePath(f), reports.filePath(f));
        report::setReportDirectory(reports.path());
    }
    QFile::copy(reports.filePath(source), reports.filePath(copyName));
}

void DocumentTest::TearDown() {
    report::PrintSpooler::install(nullptr);
    if (oldAppData_.isNull())
        qunsetenv("AppData");
    else
        qputenv("AppData", oldAppData_);
    settings::setProgramFolder(QString());
    report::setReportDirectory(QString());
    spooler_.reset();
    dir_.reset();
    testsupport::OrderTest::TearDown();
}

void DocumentTest::setPrinters(const QMap<QString, QString>& keys) {
    for (auto it = keys.begin(); it != keys.end(); ++it)
        WriteIniString(settings::userIniPath(), QStringLiteral("Printers"), it.key(), it.value());
}

void DocumentTest::setSharedSetting(const QString& section, const QString& key, const QString& value) {
    WriteIniString(QDir(dir_->path()).filePath(QStringLiteral("VK.INI")), section, key, value);
}

void DocumentTest::install(const QStringList& devices, const QString& defaultName) {
    spooler_->installed.clear();
    for (const QString& d : devices) spooler_->installed << report::InstalledPrinter{d, QStringLiteral("PDF driver"), QString()};
    spooler_->defaultName = defaultName;
}

void DocumentTest::useOrderPrinters() {
    install({QStringLiteral("Portrait"), QStringLiteral("Landscape")});
    setPrinters({{QStringLiteral("ORDERPRINTER"), QStringLiteral("Portrait")},
                 {QStringLiteral("LANDSCAPEORDERPRINTER"), QStringLiteral("Landscape")}});
}

void DocumentTest::addLine(int orderId, int seqNo, const QString& product, const QString& status, int qty, int location) {
    const CustomerKey& key = key_;
    data::MainConnection().insert(
        QStringLiteral("Order Detail"),
        {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
         {QStringLiteral("Department"), key.department}, {QStringLiteral("OrderId"), orderId}, {QStringLiteral("SeqNo"), seqNo},
         {QStringLiteral("PubId"), product}, {QStringLiteral("PubRev"), QStringLiteral("A")}, {QStringLiteral("Status"), status},
         {QStringLiteral("SplitType"), QStringLiteral("S")}, {QStringLiteral("Qty"), qty}, {QStringLiteral("ShipSeqNo"), 0},
         {QStringLiteral("Description"), product + QStringLiteral(" item")}, {QStringLiteral("HasBOM"), false},
         {QStringLiteral("DistributionLocationID"), location}});
}

int DocumentTest::newOrder(const QString& ordTyp, const QString& status) {
    const CustomerKey& key = key_;
    const int id = data::MainConnection()
                       .insert(QStringLiteral("Order Header"),
                               {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
                                {QStringLiteral("Department"), key.department}, {QStringLiteral("OrdTyp"), ordTyp},
                                {QStringLiteral("OrdStatus"), status}, {QStringLiteral("Viewed"), 0},
                                {QStringLiteral("OrdDte"), QDateTime(QDate(2024, 5, 6), QTime(0, 0))},
                                {QStringLiteral("DueDte"), QDateTime(QDate(2024, 5, 13), QTime(0, 0))},
                                {QStringLiteral("ShName1"), QStringLiteral("Harbour Works")},
                                {QStringLiteral("ShCity"), QStringLiteral("Toledo")}})
                       .toInt();
    setHeader(id, QStringLiteral("nOrderId"), id);
    return id;
}

QVariant DocumentTest::viewed(int orderId) const {
    return data::MainConnection().scalar(QStringLiteral("SELECT \"Viewed\" FROM \"Order Header\" WHERE \"OrderId\" = ?"), {orderId});
}

void DocumentTest::setHeader(int orderId, const QString& column, const QVariant& value) {
    data::MainConnection().exec(
        QStringLiteral("UPDATE \"Order Header\" SET %1 = ? WHERE \"OrderId\" = ?").arg(data::q(column)), {value, orderId});
}

void DocumentTest::setOrderTypeReport(const QString& ordTyp, const QVariant& report) {
    const CustomerKey& key = key_;
    data::MainConnection().exec(
        QStringLiteral("UPDATE \"Order Types\" SET \"OrderReport\" = ? WHERE \"CustomerId\" = ? AND \"Division\" = ? "
                       "AND \"Department\" = ? AND \"OrdTyp\" = ?"),
        {report, key.customerId, key.division, key.department, ordTyp});
}

}  // namespace doctest
