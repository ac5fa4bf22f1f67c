#include "shell/UserMaintenance.h"
#include "platform/ui/WindowManners.h"

#include "common/Passwords.h"
#include "common/Session.h"
#include "common/UnknownSave.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/RecordHandOver.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Transaction.h"
#include "platform/report/Report.h"
#include "platform/settings/IniFile.h"
#include "platform/trace/Trace.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/UserMaintenanceEdit.h"
#include "shell/UserRightsRules.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {
namespace {

const QString kSource = QStringLiteral("Qv0103");

void handler(const QString& signature, const std::function<void()>& body, const QString& args = QStringLiteral("()")) {
    trace::guard(kSource, signature, [&] {
        trace::logEntry(kSource, signature, args);
        body();
        trace::logExit(kSource, signature);
    });
}

void defaultPointer() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

const ui::WindowRegistration userMaintenanceRegistration({QStringLiteral("UserMaintenance"), ui::WindowKind::Child,
                                           [] { return new UserMaintenance; }, QStringLiteral("SystemSec")});

QString& badgePrintFile() {
    static QString path;
    return path;
}

// The grid's right columns after User ID, Gun ID, User Name and Gun: field and caption.
const char* const kRightColumns[][2] = {
    {"SystemSec", "System Security"},
    {"CustomerIdentification", "Customer Identification"},
    {"Components", "Components"},
    {"CustComponentPricing", "Customer Component Pricing"},
    {"Vendors", "Vendors"},
    {"Products", "Products"},
    {"ProductBOMS", "Product BOMS"},
    {"CustContacts", "Customer Contacts"},
    {"Discrepancy", "Toggle Discrepancy"},
    {"Orders", "Maintain Orders"},
    {"PrintOrders", "Print Orders"},
    {"InvoicingProd", "Invoicing Products"},
    {"InvoicingOutsource", "Invoicing Outsource Fees"},
    {"InvoicingDistrib", "Invoicing Distrib Charges"},
    {"InvoicingOther", "Invoicing Other"},
    {"Billing", "Billing"},
    {"Invoices", "Maintain Invoices"},
    {"Inventory", "Maintain Inventory"},
    {"Inquiries", "Inquiries"},
    {"Reports", "Print Reports"},
    {"DueDate", "Maintain Due Date"},
    {"OrderType", "Maintain Order Type"},
    {"ShipQty", "Maintain Ship Qty"},
    {"DeleteOrder", "Delete Orders"},
    {"Qty", "Maintain Order Qty"},
    {"OrderBOMS", "Maintain Order BOMS"},
    {"Modality", "Maintain Modality Codes"},
    {"Pole", "Maintain Pole Codes"},
    {"DelMethods", "Maintain Delivery Methods"},
    {"StatusCodes", "Maintain Status Codes"},
    {"OrderTypes", "Maintain Order Types"},
    {"BillingTypes", "Maintain Billing Types"},
    {"Stockrooms", "Maintain Stockrooms"},
    {"Calendar", "Maintain Calendar"},
    {"UOM", "Maintain Unit Of Measure"},
    {"ContactTypes", "Maintain Contact Types"},
    {"StateCodes", "Maintain State Codes"},
    {"InventoryClasses", "Maintain Inventory Classes"},
    {"ReasonCodes", "Maintain Reason Codes"},
    {"ShipMethods", "Maintain Shipping Methods"},
    {"Postage", "Maintain Postage Accounts"},
    {"MediaTypes", "Maintain Media Types"},
    {"ViewInventory", "View Inventory"},
    {"ViewInvoicing", "View Invoicing"},
    {"PCard", "Credit Card Info"},
    {"InvProfileMain", "Maintain Invenotry Profiles"},
    {"PropCodes", "Proprietary Codes"},
    {"Email", "E-Mail Orders"},
    {"DLImport", "Distance Learning Import"},
    {"MaintainPurchaseOrders", "Maintain Purchase Orders"},
    {"ViewPurchaseOrders", "View Purchase Orders"},
    {"ReconcilePurchaseOrders", "Reconcile Purchase Orders"},
    {"DistChargeCodes", "Distribution Charge Codes"},
    {"OrderStatusUpdate", "Order Status Update"},
};

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Printable text stays printable Latin-1 under a mask from 0x80 to 0x9F.
constexpr int kDefaultTarqMask = 0x96;

unsigned char tarqMask() {
    bool ok = false;
    const int v = GetIniString(settings::sharedIniPath(), QStringLiteral("SECURITY"), QStringLiteral("TarqBuyPasswordMask"),
                               QString::number(kDefaultTarqMask))
                      .trimmed()
                      .toInt(&ok, 0);
    return static_cast<unsigned char>(ok && v >= 1 && v <= 255 ? v : kDefaultTarqMask);
}

}  // namespace

void UserMaintenance::setBadgePrintFile(const QString& path) { badgePrintFile() = path; }

QString tarqBuyScramble(const QString& answer) { return XorScramble(PadField(answer, 20), tarqMask()); }

UserMaintenance::UserMaintenance(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UserMaintenance"));
    setWindowTitle(QStringLiteral("User Maintenance"));

    TDBGrid1 = new controls::DataGrid(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TData1 = new controls::DataControl(this);
    TData1->setObjectName(QStringLiteral("TData1"));
    TData1->setCaption(QStringLiteral("Users"));
    TDBGrid1->setDataControl(TData1);
    TDBGrid1->addColumn(QStringLiteral("User ID"), QStringLiteral("UserId"));
    TDBGrid1->addColumn(QStringLiteral("Gun ID"), QStringLiteral("GunId"));
    TDBGrid1->addColumn(QStringLiteral("User Name"), QStringLiteral("UserName"));
    TDBGrid1->addColumn(QStringLiteral("Gun"), QStringLiteral("Scanner"));
    for (const auto& c : kRightColumns) TDBGrid1->addColumn(QString::fromLatin1(c[1]), QString::fromLatin1(c[0]));
    for (const RightBox& b : rightBoxes())
        if (b.heading == QLatin1String("Other")) TDBGrid1->addColumn(b.caption, b.column);
    TDBGrid1->setAllowUpdate(false);
    TDBGrid1->setMarqueeStyle(3);

    cmdChangeTARQBuyPassword = button(this, "cmdChangeTARQBuyPassword", "Change TARQBuy Password");
    cmdCopyUser = button(this, "cmdCopyUser", "Copy User");
    cmdPrintBarCode = button(this, "cmdPrintBarCode", "Print Bar Code");
    cmdEdit = button(this, "cmdEdit", "Edit");
    cmdCancel = button(this, "cmdCancel", "Close");
    cmdAdd = button(this, "cmdAdd", "Add");
    cmdAdd->hide();
    cmdDelete = button(this, "cmdDelete", "Delete");
    cmdDelete->hide();

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdChangeTARQBuyPassword, cmdCopyUser, cmdPrintBarCode, cmdEdit, cmdCancel, cmdAdd, cmdDelete})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TDBGrid1, 1);
    layout->addWidget(TData1);
    layout->addLayout(buttons);
    resize(900, 480);

    using controls::DataControl;
    connect(TData1, &DataControl::openData, this, &UserMaintenance::TData1_OpenData);
    connect(TData1, &DataControl::buttonPressed, this, &UserMaintenance::TData1_ButtonPressed);
    connect(TData1, &DataControl::error, this, &UserMaintenance::TData1_Error);
    connect(TData1, &DataControl::recordsetChangeComplete, this, [this](controls::ChangeReason) {
        handler(QStringLiteral("Sub TData1_RecordsetChangeComplete"), [this] { lastNavButton_.clear(); },
                QStringLiteral("(adReason=<TrueData60Ctl.EventReasonEnum>, pError=<ADODB.Error>, "
                               "adStatus=<TrueData60Ctl.EventStatusEnum>)"));
    });
    connect(TDBGrid1, &controls::DataGrid::dblClick, this, [this] {
        handler(QStringLiteral("Sub TDBGrid1_dblClick"), [this] {
            cmdEdit->click();
            defaultPointer();
        });
    });
    connect(cmdEdit, &QPushButton::clicked, this, &UserMaintenance::cmdEdit_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &UserMaintenance::cmdAdd_Click);
    connect(cmdCopyUser, &QPushButton::clicked, this, &UserMaintenance::cmdCopyUser_Click);
    connect(cmdPrintBarCode, &QPushButton::clicked, this, &UserMaintenance::cmdPrintBarCode_Click);
    connect(cmdChangeTARQBuyPassword, &QPushButton::clicked, this, &UserMaintenance::cmdChangeTARQBuyPassword_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &UserMaintenance::cmdCancel_Click);
    TData1->refresh();
}

void UserMaintenance::requeryCustomerRows() { TData1->refresh(); }

UserMaintenance::~UserMaintenance() { defaultPointer(); }  // Form_Terminate

void UserMaintenance::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    QMdiSubWindow* sub = ui::fixChildFrame(this, frame_, [this] { Form_Activate(); });
    if (!sub) return;
    frame_ = sub;
}

bool UserMaintenance::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && isWindow()) Form_Activate();
    return QWidget::event(e);
}

void UserMaintenance::TData1_OpenData() {
    handler(QStringLiteral("Sub TData1_OpenData"), [this] {
        defaultPointer();
        TData1->setSourceConnection(&data::MainConnection());
        TData1->setRecordset(data::OpenRecordset(
            QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %3")
                .arg(data::q(QStringLiteral("Security")), data::q(QStringLiteral("Status")), data::q(QStringLiteral("UserId"))),
            QString(), {QStringLiteral("ACTIVE")}));
    });
}

void UserMaintenance::Form_Activate() {
    handler(QStringLiteral("Sub Form_Activate"), [this] {
        if (frame_) frame_->move(0, 0);
        listFilter_.clear();
        defaultPointer();
    });
}

void UserMaintenance::openEditor() {
    UserMaintenanceEdit editor(TData1, this);
    ui::ModalRunner::exec(&editor);
    if (editor.closesList()) closeWindow();
}

void UserMaintenance::closeWindow() {
    if (closing_) return;
    closing_ = true;
    if (frame_) frame_->close();
    else close();
}

void UserMaintenance::cmdEdit_Click() {
    handler(QStringLiteral("Sub cmdEdit_Click"), [this] {
        ui::BusyCursor busy;
        if (TData1->isBusy()) return;
        if (TData1->rowCount() > 0) {
            Session::instance().userEdit().UserEditMode = QStringLiteral("E");
            cmdEdit->setEnabled(false);
            openEditor();
            cmdEdit->setEnabled(true);
        } else {
            ui::msg(QStringLiteral("Nothing To Change!"));
        }
    });
    defaultPointer();
}

void UserMaintenance::cmdAdd_Click() {
    handler(QStringLiteral("Sub cmdAdd_Click"), [this] {
        Session::instance().userEdit().UserEditMode = QStringLiteral("A");
        openEditor();
    });
    defaultPointer();
}

void UserMaintenance::cmdCopyUser_Click() {
    handler(QStringLiteral("Sub cmdCopyUser_Click"), [this] {
        UserEditHandOver& h = Session::instance().userEdit();
        h.UserEditMode = QStringLiteral("A");
        h.UserCopyMode = true;
        openEditor();
    });
    defaultPointer();
}

bool UserMaintenance::confirmDelete() {
    if (TData1->rowCount() == 0 || TData1->position() < 0) {
        ui::msg(QStringLiteral("Nothing to Delete!"));
        return false;
    }
    const QString userId = trimBlanks(TData1->value(QStringLiteral("UserId")).toString());
    if (userId.compare(Session::instance().currentUserId().trimmed(), Qt::CaseInsensitive) == 0) {
        ui::msg(QStringLiteral("You cannot delete the user who is signed in!"), ui::MessageIcon::Warning);
        return false;
    }
    return ui::ask(QStringLiteral("Are you sure you want to DELETE this record?"));
}

void UserMaintenance::TData1_ButtonPressed(controls::NavButton button, bool* cancel) {
    using controls::NavButton;
    const QString args = QStringLiteral("(Button=<TrueData60Ctl.TDButtonEnum>, Cancel=%1)")
                             .arg(*cancel ? QStringLiteral("True") : QStringLiteral("False"));
    handler(
        QStringLiteral("Sub TData1_ButtonPressed"),
        [this, button, cancel] {
            if (button == NavButton::Delete) {
                if (TData1->isBusy() || !confirmDelete()) {
                    *cancel = true;
                    defaultPointer();
                    return;
                }
                lastNavButton_ = QStringLiteral("delete");
                *cancel = true;
                deleteCurrentUser();
                return;
            }
            TData1->setTitle(ui::kAppTitle);
            if (button == NavButton::Add) {
                *cancel = true;
                if (TData1->isBusy()) return;
                if (IsBlank(listFilter_)) {
                    TData1->setEnabled(false);
                    cmdAdd->click();
                    TData1->setEnabled(true);
                }
            } else if (button == NavButton::Filter) {
                if (TDBGrid1->allowUpdate()) {
                    TDBGrid1->commitPendingInput();
                    listFilter_ = TData1->filterText();
                    if (controls::IsGridArrayEmpty(TData1)) listFilter_.clear();
                }
                TDBGrid1->setAllowUpdate(!TDBGrid1->allowUpdate());
                if (TDBGrid1->marqueeStyle() == 3) TDBGrid1->setMarqueeStyle(6);
                else if (TDBGrid1->marqueeStyle() == 6) TDBGrid1->setMarqueeStyle(3);
            }
        },
        args);
}

// The navigator's delete in a transaction: a commit whose answer is lost is asked after before
// anything is told, and the delete waits while an earlier commit's outcome is not known.
void UserMaintenance::deleteCurrentUser() {
    try {
        ui::BusyCursor busy;
        data::Transaction transaction;
        TData1->remove();
        transaction.commit();
    } catch (const data::DbError& e) {
        TData1->reportError({e.number(), e.description(), QString(), QStringLiteral("DataControl")});
    }
}

void UserMaintenance::TData1_Error(const controls::DataError& error, bool* cancelDisplay) {
    const QString args = trace::formatArgs({{"ErrorNumber", error.number},
                                            {"Description", error.description},
                                            {"Scode", 0},
                                            {"FieldName", error.fieldName},
                                            {"Source", error.source},
                                            {"HelpFile", ""},
                                            {"HelpContext", 0},
                                            {"fCancelDisplay", *cancelDisplay}});
    handler(
        QStringLiteral("Sub TData1_Error"),
        [this, &error, cancelDisplay] {
            if (lastNavButton_ != QLatin1String("delete") || error.number == 0) return;
            // Perhaps deleted: no word of a failure, only that it is not known.
            if (error.number == data::DbError::numberOf(data::ErrorKind::CommitUnknown))
                ui::msg(error.description, ui::MessageIcon::Warning);
            else ui::msg(QStringLiteral("Unable to delete record.\r\nError Number %1\r\n%2").arg(error.number).arg(error.description));
            // The message above is the only one the user sees.
            *cancelDisplay = true;
            lastNavButton_.clear();
            defaultPointer();
        },
        args);
}

void UserMaintenance::cmdPrintBarCode_Click() {
    handler(QStringLiteral("Sub cmdPrintBarCode_Click"), [this] {
        ui::BusyCursor busy;
        const QVariant scanner = TData1->value(QStringLiteral("Scanner"));
        if (scanner.isNull() || !scanner.toBool()) {
            ui::msg(QStringLiteral("This is not a Gun User!"));
            return;
        }
        report::Report badge = report::Report::open(QStringLiteral("badge.rpt"));
        badge.setParameterEntry(QStringLiteral("BarCode;") + TData1->value(QStringLiteral("GunId")).toString() +
                                QStringLiteral(";TRUE"));
        badge.setParameterEntry(QStringLiteral("Name;") + trimBlanks(TData1->value(QStringLiteral("UserName")).toString()) +
                                QStringLiteral(";TRUE"));
        report::PrintOptions options;
        options.outputFile = badgePrintFile();
        badge.printWithDialog(options);
    });
    defaultPointer();
}

void UserMaintenance::cmdChangeTARQBuyPassword_Click() {
    handler(QStringLiteral("Sub cmdChangeTARQBuyPassword_Click"), [] {
        std::optional<QString> answer;
        for (;;) {
            answer = ui::Prompter::instance().input(QStringLiteral("Enter New Password (20 Character MAX):"),
                                                   QStringLiteral("Change TARQBuy Password"), QString(), true);
            if (!answer) return;  // Cancel keeps the stored password
            if (answer->trimmed().size() <= 20) break;
            ui::msg(QStringLiteral("Password too long!"));
        }
        const QString scrambled = tarqBuyScramble(*answer);
        data::Recordset rs = data::OpenRecordset(
            QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(data::q(QStringLiteral("TarqBuyPassword")), data::q(QStringLiteral("AutoId"))));
        if (rs.count() <= 0) rs.addNew();
        else rs.moveFirst();
        rs.setValue(QStringLiteral("PASSWORD"), scrambled);
        try {
            rs.update();
        } catch (const data::DbError& e) {
            // Perhaps changed: said so, never as a failure.
            if (TellUnknownSave(e)) return;
            throw;
        }
        defaultPointer();
        ui::msg(QStringLiteral("Password Changed Successfully!"));
    });
}

void UserMaintenance::cmdCancel_Click() {
    handler(QStringLiteral("Sub cmdCancel_Click"), [this] { closeWindow(); });
    defaultPointer();
}

}  // namespace shell
