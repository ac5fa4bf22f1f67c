// The product editor's rules while the user edits (typed text, status, overrides, automatic
// identifier, release, distribution locations, web buttons) and its save.

#include "catalogue/CopyProduct.h"
#include "catalogue/ProductEditor.h"
#include "catalogue/ProductList.h"
#include "catalogue/ProductRecord.h"
#include "catalogue/ProductSave.h"
#include "catalogue/WebLinks.h"
#include "common/AfterSave.h"
#include "common/UnknownSave.h"
#include "common/FieldRules.h"
#include "common/Session.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/trace/Trace.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/DateText.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

namespace catalogue {

namespace {

const QString kSource = QStringLiteral("CustomerProductIdentificationMaintenance");

void handler(const QString& name, const std::function<void()>& body) { trace::guard(kSource, name, body); }

QList<int> selectedRows(QListWidget* list) {
    QList<int> rows;
    for (QListWidgetItem* item : list->selectedItems()) rows << list->row(item);
    return rows;
}

QString errorText(int number, const QString& description) {
    return QStringLiteral("Error: ") + QString::number(number) + QStringLiteral(": ") + description;
}

const QString kUpdateLead = QStringLiteral("The following error occurred while attemping to update the inventory item.  ");
const QString kChangedByOtherLead = QStringLiteral(
    "The inventory item you are editing has been changed by another process user.  "
    "Please reopen the item and make your changes again.");

}  // namespace

void CustomerProductIdentificationMaintenance::connectRules() {
    // Typed text: a double quote becomes a backquote as the user leaves the box (text is
    // otherwise stored as typed); the identifier also loses its outer blanks.
    for (const char* name : {"cPRODUCTIDENTIFIER", "cREVISION", "cDESCRIPTION", "cACCOUNTNUMBER", "txtAuthor", "txtAuthorEmail"}) {
        auto* box = qobject_cast<controls::TextInput*>(input(QString::fromLatin1(name)));
        connect(box, &controls::TextInput::lostFocus, this, [box] {
            QString text = box->text();
            text.replace(QLatin1Char('"'), QLatin1Char('`'));
            if (box->objectName() == QLatin1String("cPRODUCTIDENTIFIER")) text = text.trimmed();
            if (text == box->text()) return;
            box->setText(text);
            box->commitToField();
        });
    }
    connect(cStatus, &QComboBox::activated, this, [this] { handler(QStringLiteral("cStatus_Click"), [this] { cStatus_Selected(); }); });
    connect(cStatus, &controls::DataCombo::lostFocus, this, [this] { cStatus_LostFocus(); });
    auto override = [this](const char* box, const char* governed) {
        auto* check = qobject_cast<controls::CheckInput*>(input(QString::fromLatin1(box)));
        connect(check, &QCheckBox::stateChanged, this,
                [this, check, governed] { input(QString::fromLatin1(governed))->setEnabled(check->checkValue() == 1); });
    };
    override("chkOverridePrice", "tdbnPRICE");
    override("chkOverrideWeight", "txtWeight");
    connect(chkAutoProdID, &QCheckBox::clicked, this, [this] { chkAutoProdID_Click(); });
    // Only the user's clicks run the release test; loading the record into the box does not.
    connect(qobject_cast<QCheckBox*>(input(QStringLiteral("chkReleaseToProduction"))), &QCheckBox::clicked, this,
            [this] { handler(QStringLiteral("chkReleaseToProduction_Click"), [this] { chkReleaseToProduction_Click(); }); });
    connect(cmdDistLocAdd, &QPushButton::clicked, this, [this] { cmdDistLocAdd_Click(); });
    connect(cmdDistLocRemove, &QPushButton::clicked, this, [this] { cmdDistLocRemove_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { handler(QStringLiteral("cmdSave_Click"), [this] { cmdSave_Click(); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdPriceTier, &QPushButton::clicked, this, [this] { cmdWebLink_Click(kPriceTierPage); });
    connect(cmdWebEdit, &QPushButton::clicked, this, [this] { cmdWebLink_Click(kWebEditPage); });
    connect(cmdVendors, &QPushButton::clicked, this, [this] { handler(QStringLiteral("cmdVendors_Click"), [this] { cmdVendors_Click(); }); });
}

// The product's vendor links, opened by name (purchasing comes later than the catalogue)
// and handed this window's working copy as the product they belong to.
void CustomerProductIdentificationMaintenance::cmdVendors_Click() {
    const QString name = QStringLiteral("ProductVendors");
    ui::BusyCursor busy;
    if (!ui::WindowRegistry::has(name)) {
        ui::msg(ui::kUnavailableMessage.arg(name));
        return;
    }
    QPointer<QDialog> links(qobject_cast<QDialog*>(ui::WindowRegistry::create(name)));
    if (!links) return;
    links->setProperty("ProductVendorData", QVariant::fromValue<QObject*>(TData1));
    {
        ui::NormalCursor normal;
        ui::ModalRunner::exec(links);
    }
    delete links.data();
}

void CustomerProductIdentificationMaintenance::stampRevisedDate() {
    auto* date = qobject_cast<controls::DateInput*>(input(QStringLiteral("txtCustomerRevisedDate")));
    date->setValue(QDate::currentDate());
    date->commitToField();
}

void CustomerProductIdentificationMaintenance::cStatus_Selected() {
    cStatus->commitToField();
    const QString chosen = cStatus->currentText().trimmed();
    if (chosen == StatusNameAtOpen) return;
    static const QStringList warned{QStringLiteral("Obsolete"), QStringLiteral("Under Revision"), QStringLiteral("Inactive")};
    if (!warned.contains(chosen)) {
        stampRevisedDate();
        return;
    }
    const CustomerKey key = Session::instance().currentCustomer();
    const QString productId = qobject_cast<QLineEdit*>(input(QStringLiteral("cPRODUCTIDENTIFIER")))->text();
    const bool usedByActive = data::MainConnection()
                                  .scalar(QStringLiteral("SELECT 1 FROM \"Customer Product Detail\" cpd "
                                                         "JOIN \"Customer Product Identification\" cpi ON cpi.\"CustomerId\" = cpd.\"CustomerId\" "
                                                         "AND cpi.\"Division\" = cpd.\"Division\" AND cpi.\"Department\" = cpd.\"Department\" "
                                                         "AND cpi.\"ProductIdentifier\" = cpd.\"ProductIdentifier\" "
                                                         "WHERE ") + CustomerKey::where("cpd") + QStringLiteral(" "
                                                         "AND cpd.\"ComponentId\" = ? AND cpd.\"Type\" = 'P' AND cpi.\"Status\" = 0"),
                                          key.values() << productId)
                                  .isValid();
    if (!usedByActive ||
        ui::Prompter::instance().question(
            QStringLiteral("This item is in a BOM for an active product,Do you want to continue with the changes?"),
            QStringLiteral("Warning!"))) {
        stampRevisedDate();
        return;
    }
    cStatus->setCurrentIndex(cStatus->findText(StatusNameAtOpen));
    cStatus->commitToField();
}

void CustomerProductIdentificationMaintenance::cStatus_LostFocus() {
    input(QStringLiteral("txtReplacedBy"))->setEnabled(NullToZero(statusCode()).toInt() == 4);
}

void CustomerProductIdentificationMaintenance::chkAutoProdID_Click() {
    auto* box = qobject_cast<controls::TextInput*>(input(QStringLiteral("cPRODUCTIDENTIFIER")));
    box->setText(chkAutoProdID->isChecked() ? kAutoIdText : QString());
    box->setEnabled(!chkAutoProdID->isChecked());
    box->commitToField();
}

void CustomerProductIdentificationMaintenance::chkReleaseToProduction_Click() {
    auto* box = qobject_cast<controls::CheckInput*>(input(QStringLiteral("chkReleaseToProduction")));
    if (box->checkValue() != 1) return;
    ui::BusyCursor busy;
    const CustomerKey key = Session::instance().currentCustomer();
    const QString productId = qobject_cast<QLineEdit*>(input(QStringLiteral("cPRODUCTIDENTIFIER")))->text();
    const bool hasBom = data::MainConnection()
                            .scalar(QStringLiteral("SELECT 1 FROM \"Customer Product Detail\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"ProductIdentifier\" = ?"),
                                    key.values() << productId)
                            .isValid();
    if (hasBom) return;
    ui::msg(QStringLiteral("Can NOT release!\r\nNo BOM attached!"));
    box->setCheckState(Qt::Unchecked);
    box->commitToField();
}

void CustomerProductIdentificationMaintenance::cmdDistLocAdd_Click() {
    MoveSelectedLocations(locations.available, locations.selected, selectedRows(lstDistLocList));
    showLocations();
}

void CustomerProductIdentificationMaintenance::cmdDistLocRemove_Click() {
    MoveSelectedLocations(locations.selected, locations.available, selectedRows(lstDistLocSelect));
    if (IsLocationListEmpty(locations.selected)) SelectDefaultLocation(locations);
    showLocations();
}

void CustomerProductIdentificationMaintenance::cmdWebLink_Click(const QString& page) {
    handler(QStringLiteral("cmdWebLink_Click"), [&] {
        const QString productId = qobject_cast<QLineEdit*>(input(QStringLiteral("cPRODUCTIDENTIFIER")))->text();
        const QString link = productEditLink(page, userEmail_, Session::instance().currentCustomer(), productId);
        if (!link.isEmpty()) openWebLink(link);
    });
}

// Phase A: the checks that stop the save before anything is written.
bool CustomerProductIdentificationMaintenance::checkBeforeSave() {
    if (!TData1->commitInputs()) return false;
    if (CheckRequiredFields(true, this, Session::instance().currentCustomer())) {
        ReportRequiredField(this, SSTab1);
        return false;
    }
    auto* idBox = qobject_cast<controls::TextInput*>(input(QStringLiteral("cPRODUCTIDENTIFIER")));
    const bool adding = ProductIdentificationEditMode() == QLatin1String("A");
    auto refuse = [idBox](const QString& message) {
        ui::msg(message);
        idBox->setFocus();
        return false;
    };
    if (IsBlank(idBox->text())) {
        if (!adding || !chkAutoProdID->isChecked()) return refuse(QStringLiteral("Product ID can NOT be left empty!"));
        idBox->setText(kAutoIdText);
        idBox->commitToField();
    }
    if (!adding) return true;
    if (idBox->text().contains(QLatin1Char('\''))) return refuse(QStringLiteral("' is an invalid character!"));
    if (chkAutoProdID->isChecked()) return true;
    idBox->setText(idBox->text().trimmed());
    idBox->commitToField();
    if (productExists(data::MainConnection(), Session::instance().currentCustomer(), idBox->text())) {
        ui::msg(QStringLiteral("This Product already exists! Cannot Add!"));
        return false;
    }
    return true;
}

void CustomerProductIdentificationMaintenance::cmdSave_Click() {
    if (loadFailed_) {
        ui::msg(QStringLiteral("The product could not be read completely, so nothing is saved. Please reopen it."));
        return;
    }
    ui::BusyCursor busy;
    if (!checkBeforeSave()) return;
    ProductSaveRequest request;
    request.key = Session::instance().currentCustomer();
    request.userId = Session::instance().currentUserId();
    request.adding = ProductIdentificationEditMode() == QLatin1String("A");
    request.autoProductId = request.adding && chkAutoProdID->isChecked();
    request.work = TData1->recordset();
    if (!request.adding) request.stored = list_->TData2->recordset();
    request.productIdText = qobject_cast<QLineEdit*>(input(QStringLiteral("cPRODUCTIDENTIFIER")))->text();
    request.statusText = cStatus->currentText().trimmed();
    request.overridePrice = qobject_cast<controls::CheckInput*>(input(QStringLiteral("chkOverridePrice")))->checkValue() == 1;
    request.selectedLocations = locations.selected;
    ProductStampInput stamps;
    stamps.shownRolledUpCost = qobject_cast<controls::NumberInput*>(input(QStringLiteral("tdbnRolledUpCost")))->value();
    stamps.stockTypeText = cboSD->currentText();
    stamps.revisedDateText = qobject_cast<controls::DateInput*>(input(QStringLiteral("txtCustomerRevisedDate")))->maskedText();
    stamps.statusCode = statusCode();
    StampProduct(request, stamps);

    QString id;
    try {
        data::Transaction t;
        id = WriteProduct(data::MainConnection(), request);
        t.commit();
    } catch (const data::DbError& e) {
        // Perhaps saved: the editor closes, so that its Save cannot store the product twice.
        if (CloseOnUnknownCommit(e, this)) return;
        const QString lead = e.kind() == data::ErrorKind::Concurrency ? kChangedByOtherLead : kUpdateLead;
        ui::msg(lead + QStringLiteral("\r\n\r\n") + errorText(e.number(), e.description()));
        return;
    }
    // Committed: the editor is idle from here on, whatever follows.
    ProductIdentificationEditMode() = QStringLiteral(".");
    qobject_cast<QLineEdit*>(input(QStringLiteral("cPRODUCTIDENTIFIER")))->setText(id);
    // The product is stored: a failure of what follows is told as such, and the editor closes.
    AfterSave(QStringLiteral("The product was saved, but its price from the cost layers or the product list could not be "
                             "brought up to date."),
              [&] {
                  data::CallProcedurePositional(QStringLiteral("proc_UpdateCPIPriceBasedOnValuations"), request.key.values() << id);
                  list_->showProduct(id);
              });
    accept();
}

}  // namespace catalogue
