// The component list `frmComponentMaint` of the current customer (Maintenance →
// "Component Maintenance", command key "ComponentMaintenance") with its editor, the
// Pricing button that opens the component's customer prices and the Analysis button that
// opens its stock analysis.

#include "components/ComponentPrice.h"

#include "common/lists/CodeListPane.h"
#include "common/lists/CodeListWindow.h"
#include "common/lists/CodeEditor.h"
#include "common/lists/CodeTable.h"
#include "common/Session.h"
#include "database/OnHand.h"
#include "platform/data/Connections.h"
#include "platform/controls/DataControl.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <memory>

namespace components {

namespace {

common::lists::CodeTable componentTable() {
    common::lists::CodeTable t;
    t.table = QStringLiteral("Component Definition");
    t.scope = common::lists::Scope::Customer;
    t.codeField = QStringLiteral("ComponentId");
    t.listName = QStringLiteral("frmComponentMaint");
    t.listCaption = QStringLiteral("Component Maintenance");
    t.listSize = QSize(640, 420);
    t.columns = {{QStringLiteral("Component Id"), QStringLiteral("ComponentId")},
                 {QStringLiteral("Description"), QStringLiteral("Description")},
                 {QStringLiteral("Unit Of Measure"), QStringLiteral("UnitOfMeasure")},
                 {QStringLiteral("TolvaneTech Cost"), QStringLiteral("TolvaneTechCost"), QStringLiteral("$#,##0.0000")},
                 {QStringLiteral("Baseline Price"), QStringLiteral("BaselinePrice"), QStringLiteral("$#,##0.0000")}};
    t.dataCaption = QStringLiteral("Components");
    t.editModeName = QStringLiteral("ComponentEditMode");
    t.editorName = QStringLiteral("frmComponentUpdate");
    t.addCaption = QStringLiteral("Add Component");
    t.editCaption = QStringLiteral("Edit Component");
    t.editorSize = QSize(420, 280);
    t.inputs = {common::lists::textInput(QStringLiteral("cComponentId"), QStringLiteral("Component Id:"), QStringLiteral("ComponentId"), 20, true),
                common::lists::textInput(QStringLiteral("cDescription"), QStringLiteral("Description:"), QStringLiteral("Description"), 65),
                common::lists::textInput(QStringLiteral("cUnitOfMeasure"), QStringLiteral("Unit Of Measure:"), QStringLiteral("UnitOfMeasure"), 4),
                // What the bill-of-materials component picker filters and sorts by.
                common::lists::textInput(QStringLiteral("cReferenceId"), QStringLiteral("Reference Id:"), QStringLiteral("ReferenceId"), 40),
                common::lists::textInput(QStringLiteral("cCompType"), QStringLiteral("Type:"), QStringLiteral("CompType"), 100)};
    t.requiredInput = QStringLiteral("cComponentId");
    t.requiredMessage = QStringLiteral("Component Id is required");
    t.duplicateMessage = QStringLiteral("This Component already exists! Cannot Add!");
    // A new component gets its on-hand row with it.
    t.hooks.written = [](common::lists::CodeEditor& editor, bool added) {
        if (added)
            database::ensureOnHandRow(data::MainConnection(), Session::instance().currentCustomer(),
                                      editor.workingCopy()->value(QStringLiteral("ComponentId")).toString(),
                                      database::kComponentItem);
    };
    return t;
}

// The list with a Pricing button: the customer prices of the current component.
class ComponentMaintenance : public common::lists::CodeListWindow {
public:
    explicit ComponentMaintenance(const common::lists::CodeTable& table) : common::lists::CodeListWindow(table) {
        auto* pricing = new QPushButton(QStringLiteral("Pricing"), this);
        pricing->setObjectName(QStringLiteral("cmdPricing"));
        gridLayout()->addWidget(pricing, gridLayout()->rowCount(), 0);
        connect(pricing, &QPushButton::clicked, this, [this] { cmdPricing_Click(); });
        auto* analysis = new QPushButton(QStringLiteral("Analysis"), this);
        analysis->setObjectName(QStringLiteral("cmdAnalysis"));
        gridLayout()->addWidget(analysis, gridLayout()->rowCount(), 0);
        connect(analysis, &QPushButton::clicked, this, [this] { cmdAnalysis_Click(); });
    }

private:
    // The stock analysis of the current component (stock levels, opened by name).
    void cmdAnalysis_Click() {
        controls::DataControl* rows = mainPane()->dataControl();
        if (rows->rowCount() <= 0 || rows->position() < 0) {
            ui::msg(QStringLiteral("No Component Selected!"));
            return;
        }
        const QString component = rows->value(QStringLiteral("ComponentId")).toString();
        Session::instance().stock().CurrentComponentId = component;
        ui::WindowRegistry::openAvailable(QStringLiteral("ComponentInventory"), ui::OpenPattern::M);
        rows->requery();
        rows->find([&](const data::Recordset& r) { return r.value(QStringLiteral("ComponentId")).toString() == component; }, true);
    }

    void cmdPricing_Click() {
        controls::DataControl* data = mainPane()->dataControl();
        if (data->rowCount() <= 0 || data->position() < 0) {
            ui::msg(QStringLiteral("Nothing to Change!"));
            return;
        }
        const QPointer<QWidget> w(ui::WindowRegistry::create(kComponentPriceWindow));
        if (auto* prices = dynamic_cast<frmComponentPrice*>(w.data())) {
            prices->setComponent(data->value(QStringLiteral("ComponentId")).toString());
            ui::ModalRunner::exec(prices);
        }
        delete w.data();  // unless it deleted itself on closing
    }
};

const common::lists::CodeTableRegistration componentMaintenanceRegistration(componentTable(), [](const common::lists::CodeTable& t) {
    return new ComponentMaintenance(t);
});

}  // namespace

}  // namespace components
