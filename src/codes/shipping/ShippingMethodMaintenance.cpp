#include "codes/shipping/ShippingMethodMaintenance.h"

#include "common/Session.h"
#include "common/lists/CodeEditor.h"
#include "common/lists/CodeListPane.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/FieldText.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Values.h"
#include "platform/ui/Prompter.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace codes::shipping {

using namespace common::lists;
namespace {

const QString kShippingMethodMaintenance = QStringLiteral("ShippingMethodMaintenance");

QString k(const char* text) { return QString::fromLatin1(text); }

CodeTable methods() {
    CodeTable t;
    t.table = k("Shipping Methods");
    t.scope = Scope::Customer;
    t.listName = kShippingMethodMaintenance;
    t.listCaption = k("Shipping Method Maintenance");
    t.listSource = k("Qv2701");
    t.right = k("ShipMethods");
    t.listSize = QSize(723, 443);
    t.gridCaption = k("Shipping Methods");
    t.columns = {{k("Code"), k("Code")}, {k("Description"), k("Description")}};
    t.dataCaption = k("Shipping Methods");
    t.editModeName = k("ShippingMethodEditMode");

    t.editorName = k("ShippingMethodUpdate");
    t.editorSource = k("Qv270101");
    t.addCaption = k("Add Shipping Method");
    t.editCaption = k("Edit Shipping Method");
    t.editorSize = QSize(400, 137);
    t.inputs = {textInput(k("TxtCode"), k("Code:"), k("Code"), 10, true),
                textInput(k("TxtDescription"), k("Description:"), k("Description"), 25)};
    t.inputs[0].labelName = k("lblCode");
    t.inputs[1].labelName = k("lblDescription");
    t.duplicateMessage = k("This Shipping Method already exists! Cannot Add!");
    // A method's charges by weight go with it; its carrier accounts stay, since boxes of
    // orders name them by account number whatever the method.
    t.hooks.cascadeDelete = [](data::Connection& c, const data::Recordset& row) {
        const CustomerKey key(row.value(k("CustomerId")).toString(), row.value(k("Division")).toString(),
                              row.value(k("Department")).toString());
        c.exec(k("DELETE FROM \"Shipping Charges\" WHERE ") + CustomerKey::where() + k(" AND \"Code\" = ?"),
               key.values() << row.value(k("Code")));
    };
    return t;
}

const CodeTableRegistration shippingMethodMaintenanceRegistration(methods(),
                                                                  [](const CodeTable& t) { return new ShippingMethodMaintenance(t); });

const QString kWeightFormat = QStringLiteral("####0.00");
const QString kWeightTaken = QStringLiteral("A Shipping Charge for this weight already exists! Cannot Add!");

// A charge's weight as its box and the list show it, to two places: "2.004" is 2.00.
double shownWeight(double weight) { return controls::formatNumber(weight, kWeightFormat).toDouble(); }

// Whether the method of the working copy has a charge for the weight, to two places (a
// weight an earlier build kept as typed included).
bool weightTaken(const controls::DataControl& work, double weight) {
    const data::Recordset rows = data::ConnectionSettings::instance().RunQuery(
        k("SELECT \"Weight\" FROM \"Shipping Charges\" WHERE ") + CustomerKey::where() + k(" AND \"Code\" = ?"),
        Session::instance().currentCustomer().values() << work.value(k("Code")));
    for (int r = 0; r < rows.count(); ++r)
        if (!IsNullValue(rows.valueAt(r, 0)) && shownWeight(rows.valueAt(r, 0).toDouble()) == weight) return true;
    return false;
}

// A new charge keeps its weight to two places, and is refused when its method has that weight.
bool newWeightKeptToTwoPlaces(CodeEditor& editor) {
    controls::DataControl* work = editor.workingCopy();
    const QVariant typed = work->value(k("Weight"));
    if (!editor.adding() || IsNullValue(typed) || !typed.isValid()) return true;
    const double weight = shownWeight(typed.toDouble());
    work->setValue(k("Weight"), weight);
    if (!weightTaken(*work, weight)) return true;
    ui::msg(kWeightTaken);
    return false;
}

}  // namespace

const CodeTable& ShippingMethodMaintenance::accountsTable() {
    static const CodeTable t = [] {
        CodeTable a;
        a.table = k("Postage");
        a.scope = Scope::Customer;
        a.codeField = k("AccountNo");
        a.masterLinks = {{k("ShippingMethod"), k("Code")}};
        a.listSource = k("Qv2701");
        a.gridName = k("TDBGrid1");
        a.gridCaption = k("Postage Accounts");
        a.columns = {{k("Account No"), k("AccountNo")}, {k("Charge Customer"), k("ChargeCustomer")}};
        a.dataName = k("TData2");
        a.dataCaption = k("Account Numbers");
        a.addName = k("cmdAddP");
        a.editName = k("cmdEdit");
        a.deleteName.clear();
        a.deletePath = DeletePath::DataControl;
        a.nothingToChange = k("Nothing to change!");
        a.editModeName = k("PostageEditMode");
        return a;  // no editor: carrier accounts are listed and deleted only
    }();
    return t;
}

const CodeTable& ShippingMethodMaintenance::chargesTable() {
    static const CodeTable t = [] {
        CodeTable c;
        c.table = k("Shipping Charges");
        c.scope = Scope::Customer;
        c.codeField = k("Code");
        c.orderBy = {k("Code"), k("Weight")};
        c.uniqueFields = {k("Weight")};
        c.masterLinks = {{k("Code"), k("Code")}};
        c.listSource = k("Qv2701");
        c.gridName = k("tgCharges");
        c.gridCaption = k("Charges");
        c.columns = {{k("Weight"), k("Weight"), k("0.00")}, {k("Charge"), k("Charge"), k("$#,##0.00")}};
        c.dataName = k("tdCharges");
        c.dataCaption = k("Charges");
        c.addName = k("cmdAddCharges");
        c.editName = k("cmdEditCharges");
        c.deleteName = k("cmdDeleteCharges");
        c.editModeName = k("ShippingChargeEditMode");

        c.editorName = k("ShippingChargesUpdate");
        c.editorSource = k("Qv270102");
        c.addCaption = k("Add Shipping Charge");
        c.editCaption = k("Edit Shipping Charge");
        c.editorSize = QSize(224, 133);
        c.inputs = {numberInput(k("txtWeight"), k("Weight:"), k("Weight"), k("####0.00;;0.00"), kWeightFormat, true),
                    numberInput(k("txtCharge"), k("Charge:"), k("Charge"), k("$ ###,##0.00;;$0.00;$0.00"), k("$ ###,##0.00"))};
        c.inputs[0].labelName = k("lblCode");
        c.inputs[1].labelName = k("lblDescription");
        c.workingCopy = {controls::workField(k("CustomerId"), data::ColType::Text, 7),
                         controls::workField(k("Division"), data::ColType::Text, 10),
                         controls::workField(k("Department"), data::ColType::Text, 10),
                         controls::workField(k("Code"), data::ColType::Text, 10),
                         controls::workField(k("Weight"), data::ColType::Double),
                         controls::workField(k("Charge"), data::ColType::Money)};
        // A charge needs its weight: the weight is its key within the method.
        c.requiredInput = k("txtWeight");
        c.requiredMessage = k("Weight is required");
        c.duplicateMessage = kWeightTaken;
        c.hooks.validate = newWeightKeptToTwoPlaces;
        return c;
    }();
    return t;
}

ShippingMethodMaintenance::ShippingMethodMaintenance(const CodeTable& methods, QWidget* parent)
    : CodeListWindow(methods, parent) {
    auto* details = new QVBoxLayout;
    accounts_ = new CodeListPane(accountsTable(), this);
    charges_ = new CodeListPane(chargesTable(), this);
    details->addWidget(accounts_);
    details->addWidget(charges_);
    gridLayout()->addLayout(details, 0, 1);
    addPane(accounts_);
    addPane(charges_);
    accounts_->setMaster(mainPane());
    charges_->setMaster(mainPane());

    // Filter entry in the method list: ending it reopens the charges; while it is on, the
    // charges' Edit and add are locked.
    connect(mainPane(), &CodeListPane::filterEnding, charges_, [this] { charges_->refresh(); });
    connect(mainPane(), &CodeListPane::filterEntryToggled, charges_, [this](bool on) {
        charges_->editButton()->setEnabled(!charges_->editButton()->isEnabled());
        charges_->dataControl()->setButtonEnabled(controls::NavButton::Add, !on);
    });
}

}  // namespace codes::shipping
