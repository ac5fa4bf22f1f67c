#pragma once
// The steps of the order road that the acceptance tests share, each as a user takes it:
// signing in, choosing a customer from the menu, the order editor's header, the desk's
// selection, the scan that closes a shipment, stages set through the editor's status menu,
// and a printer that turns every job into a PDF file.

#include "orders/desk/OrderMaint.h"
#include "platform/report/Printers.h"
#include "shell/MainMenu.h"
#include "support/DbFixture.h"
#include "support/SmtpProgramFolder.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>

namespace data {
class Connection;
}

namespace acceptance {

// One printer of the workstation: every job becomes a PDF file in the folder.
class PdfPrinter : public report::PrintSpooler {
public:
    explicit PdfPrinter(QString folder) : folder_(std::move(folder)) {}
    QList<report::InstalledPrinter> printers() const override { return {printer()}; }
    report::InstalledPrinter defaultPrinter() const override { return printer(); }
    void print(const report::Report& report, const report::InstalledPrinter&, int copies, bool collate) override;
    QStringList jobs;

private:
    static report::InstalledPrinter printer() {
        return {QStringLiteral("Desk printer"), QStringLiteral("PDF driver"), QString()};
    }
    QString folder_;
};

inline const QString kRoadUser = QStringLiteral("CLERK");
inline const QString kRoadPassword = QStringLiteral("road-test");

// The workstation of the acceptance tests, on each engine: the base rows and the demo data,
// the shipping system's tables, this year's business calendar, the clerk kRoadUser with
// every right, a real SMTP server as the mail server, the PDF printer as every printer
// and a private per-user folder.
class RoadTest : public testsupport::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    QString userFolder() const { return userDir_.path(); }

    std::unique_ptr<testsupport::SmtpProgramFolder> mail_;
    std::shared_ptr<PdfPrinter> printer_;

private:
    QTemporaryDir userDir_;
};

// A value from the main database.
QVariant scalar(const QString& sql, const QVariantList& params = {});
QVariant line(int orderId, int seqNo, const char* column);
QVariant header(int orderId, const char* column);

// A user with every right but the scanner's, whose default customer is KM1000.
void addUserWithEveryRight(data::Connection& c, const QString& user, const QString& password);
// Signs in through the sign-in window of a new main window.
std::unique_ptr<shell::MainMenu> signIn(const QString& user, const QString& password);
void chooseCustomerFromMenu(shell::MainMenu& w, const QString& name);

// Chooses the entry of a list box whose text or value is `entry`, as a click on it does.
void choose(QWidget* root, const QString& name, const QString& entry);

struct Requester {
    QString first, last, email;
    QString name, address, city, state, zip;
};
// The order editor's header: the order type, the requester, the ship-to and UPS.
void fillOrderHeader(QDialog* editor, const QString& orderType, const Requester& r);

// Selects the desk's current row, as a click on it does.
void selectCurrentRow(orders::desk::OrderMaint& desk);
// Scans a shipment's code into the manual close window, as the scanner types it with
// Enter; the window's last-order caption.
QString scanShipment(const QString& code);
// Sets the stage of the given lines through the editor's line grid status menu: the lines
// are selected in the grid, the menu's entry chosen, and an end stage's ship date answered.
void setStages(QDialog* editor, const QList<int>& seqNos, const QString& stage);
// Opens the desk's current order in the editor (a double click on its row), makes the
// change, and saves.
void editOnDesk(orders::desk::OrderMaint& desk, const std::function<void(QDialog*)>& change);

}  // namespace acceptance
