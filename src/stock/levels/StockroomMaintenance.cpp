// The current customer's stockrooms (Codes → "Stockrooms", command key "Stockrooms"), and
// beside the current stockroom its locations. A new stockroom gets its on-hand location
// "TOLVANE ONHAND" in the transaction that adds it; a stockroom or location that still
// holds stock, and a stockroom's on-hand location, cannot be deleted.

#include "stock/levels/StockroomMaintenance.h"

#include "common/lists/CodeEditor.h"
#include "common/lists/CodeListPane.h"
#include "database/OnHand.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/ui/Prompter.h"

#include <QGridLayout>

namespace stock::levels {
namespace {

using common::lists::CodeTable;

QString sr(const char* text) { return QString::fromLatin1(text); }

const QString kOnHandLocationMessage = sr("Every Stockroom keeps its TOLVANE ONHAND location! Cannot Delete!");
const QString kOnHandInventoryMessage = sr("The TOLVANE ONHAND location always stays an Inventory location!");
const QString kStockLeavesInventoryQuestion =
    sr("This Location still holds stock. Once it is not an Inventory location, the stock windows no longer offer it.\r\n\r\n"
       "Save it anyway?");

// The customer a stockroom or location row belongs to.
CustomerKey stockroomRowKey(const data::Recordset& row) {
    return {row.value(sr("CustomerId")).toString(), row.value(sr("Division")).toString(), row.value(sr("Department")).toString()};
}

// The number of the customer's places in a stockroom (or one of its locations) that hold stock.
int stockHeldAt(data::Connection& c, const CustomerKey& key, const QString& stockroom, const QString& location) {
    QString sql = sr("SELECT COUNT(*) FROM \"Product Locations\" WHERE ") + CustomerKey::where() +
                  sr(" AND \"Stockroom\" = ? AND \"Qty\" <> 0");
    QVariantList params = key.values() << stockroom.trimmed();
    if (!location.isNull()) {
        sql += sr(" AND \"LocInStockroom\" = ?");
        params << location.trimmed();
    }
    return c.scalar(sql, params).toInt();
}

int stockHeldAt(const data::Recordset& row, const QString& stockroom, const QString& location) {
    return stockHeldAt(data::MainConnection(), stockroomRowKey(row), stockroom, location);
}

QString currentStockroomText(const common::lists::CodeListPane& list, const char* field) {
    return list.dataControl()->value(sr(field)).toString().trimmed();
}

CodeTable stockroomTable() {
    CodeTable t;
    t.table = sr("Stockrooms");
    t.scope = common::lists::Scope::Customer;
    t.listName = kStockroomMaintenance;
    t.listCaption = sr("Stockroom Maintenance");
    t.listSource = sr("StockroomMaintenance");
    t.right = sr("Stockrooms");
    t.listSize = QSize(760, 420);
    t.gridCaption = sr("Stockrooms");
    t.columns = {{sr("Code"), sr("Code")}, {sr("Description"), sr("Description")}, {sr("Firm Owned"), sr("VKOwned")}};
    t.dataCaption = sr("Stockrooms");
    t.editModeName = sr("StockroomEditMode");

    t.editorName = sr("StockroomUpdate");
    t.editorSource = sr("StockroomUpdate");
    t.addCaption = sr("Add Stockroom");
    t.editCaption = sr("Edit Stockroom");
    t.editorSize = QSize(420, 160);
    t.inputs = {common::lists::textInput(sr("txtCode"), sr("Code:"), sr("Code"), 4, true),
                common::lists::textInput(sr("txtDescription"), sr("Description:"), sr("Description"), 30),
                common::lists::checkInput(sr("chkVKOwned"), sr("Firm Owned:"), sr("VKOwned"))};
    t.requiredInput = sr("txtCode");
    t.requiredMessage = sr("Code is required");
    t.duplicateMessage = sr("This Stockroom already exists! Cannot Add!");
    // The new stockroom's on-hand location is written with it.
    t.hooks.written = [](common::lists::CodeEditor& editor, bool added) {
        if (!added) return;
        const data::Recordset& row = editor.listData()->recordset();
        const CustomerKey key = stockroomRowKey(row);
        const QString code = row.value(sr("Code")).toString().trimmed();
        data::Connection& c = data::MainConnection();
        // Only beside a stockroom that was written: otherwise the save fails as a whole.
        if (!c.scalar(sr("SELECT 1 FROM \"Stockrooms\" WHERE ") + CustomerKey::where() + sr(" AND \"Code\" = ?"),
                      key.values() << code)
                 .isValid())
            throw data::DbError(data::ErrorKind::Statement, sr("The stockroom %1 was not written.").arg(code));
        database::ensureStockroomOnHandLocation(c, key, code);
    };
    t.hooks.beforeDelete = [](common::lists::CodeListPane& list) {
        if (list.dataControl()->rowCount() == 0) return true;
        if (stockHeldAt(list.dataControl()->recordset(), currentStockroomText(list, "Code"), QString()) == 0) return true;
        ui::msg(kStockroomHeldMessage, ui::MessageIcon::Warning);
        return false;
    };
    t.hooks.cascadeDelete = [](data::Connection& c, const data::Recordset& row) {
        deleteEmptyPlaces(c, stockroomRowKey(row), row.value(sr("Code")).toString(), QString());
    };
    return t;
}

const common::lists::CodeTableRegistration stockroomRegistration(stockroomTable(),
                                                         [](const CodeTable& t) { return new StockroomMaintenance(t); });

}  // namespace

void deleteEmptyPlaces(data::Connection& c, const CustomerKey& key, const QString& stockroom, const QString& location) {
    // The question was asked before this transaction: what another workstation put there
    // meanwhile is counted now, and no writer puts stock there until this one ends.
    database::lockStockrooms(c, key, {stockroom});
    if (stockHeldAt(c, key, stockroom, location) > 0)
        throw common::lists::DeleteRefused{location.isNull() ? kStockroomHeldMessage : kLocationHeldMessage};
    const QVariantList room = key.values() << stockroom.trimmed();
    QString sql = sr("DELETE FROM \"Product Locations\" WHERE ") + CustomerKey::where() + sr(" AND \"Stockroom\" = ? AND \"Qty\" = 0");
    if (!location.isNull()) {
        c.exec(sql + sr(" AND \"LocInStockroom\" = ?"), QVariantList(room) << location.trimmed());
        return;
    }
    c.exec(sql, room);
    c.exec(sr("DELETE FROM \"Stockroom Detail\" WHERE ") + CustomerKey::where() + sr(" AND \"Code\" = ?"), room);
}

const CodeTable& StockroomMaintenance::locationTable() {
    static const CodeTable t = [] {
        CodeTable d;
        d.table = sr("Stockroom Detail");
        d.scope = common::lists::Scope::Customer;
        d.codeField = sr("Location");
        d.masterLinks = {{sr("Code"), sr("Code")}};
        d.listSource = sr("StockroomMaintenance");
        d.gridName = sr("tgLocations");
        d.gridCaption = sr("Locations");
        d.columns = {{sr("Location"), sr("Location")}, {sr("Inventory"), sr("Inventory")}};
        d.dataName = sr("TData2");
        d.dataCaption = sr("Locations");
        d.addName = sr("cmdAdd2");
        d.editName = sr("cmdChange2");
        d.deleteName = sr("cmdDelete2");
        d.editModeName = sr("StockroomLocationEditMode");

        d.editorName = sr("StockroomLocationUpdate");
        d.editorSource = sr("StockroomLocationUpdate");
        d.addCaption = sr("Add Location");
        d.editCaption = sr("Edit Location");
        d.editorSize = QSize(420, 130);
        d.inputs = {common::lists::textInput(sr("txtLocation"), sr("Location:"), sr("Location"), 25, true),
                    common::lists::checkInput(sr("chkInventory"), sr("Inventory:"), sr("Inventory"))};
        d.requiredInput = sr("txtLocation");
        d.requiredMessage = sr("Location is required");
        d.duplicateMessage = sr("This Location already exists! Cannot Add!");
        // The on-hand location stays an inventory location; a location that holds stock stops
        // being one only when the user says so.
        d.hooks.validate = [](common::lists::CodeEditor& editor) {
            if (editor.inputText(sr("chkInventory")) != QLatin1String("0")) return true;
            const QString location = editor.inputText(sr("txtLocation")).trimmed();
            if (location.compare(database::kOnHandLocation, Qt::CaseInsensitive) == 0) {
                ui::msg(kOnHandInventoryMessage, ui::MessageIcon::Warning);
                if (QWidget* box = editor.input(sr("chkInventory"))) box->setFocus();
                return false;
            }
            if (editor.adding()) return true;
            const data::Recordset& row = editor.listData()->recordset();
            if (row.value(sr("Inventory")).toInt() == 0) return true;
            if (stockHeldAt(row, row.value(sr("Code")).toString(), location) == 0) return true;
            return ui::ask(kStockLeavesInventoryQuestion);
        };
        d.hooks.beforeDelete = [](common::lists::CodeListPane& list) {
            if (list.dataControl()->rowCount() == 0) return true;
            const QString location = currentStockroomText(list, "Location");
            if (location.compare(database::kOnHandLocation, Qt::CaseInsensitive) == 0) {
                ui::msg(kOnHandLocationMessage, ui::MessageIcon::Warning);
                return false;
            }
            if (stockHeldAt(list.dataControl()->recordset(), currentStockroomText(list, "Code"), location) == 0) return true;
            ui::msg(kLocationHeldMessage, ui::MessageIcon::Warning);
            return false;
        };
        // A location is added only to a stockroom that still exists, found under the lock
        // that its delete takes.
        d.hooks.written = [](common::lists::CodeEditor& editor, bool added) {
            if (!added) return;
            const data::Recordset& row = editor.listData()->recordset();
            const CustomerKey key = stockroomRowKey(row);
            const QString code = row.value(sr("Code")).toString();
            data::Connection& c = data::MainConnection();
            database::lockStockrooms(c, key, {code});
            if (std::optional<QString> gone = database::missingPlace(c, key, code, row.value(sr("Location")).toString()))
                throw data::DbError(data::ErrorKind::Constraint, *gone);
        };
        d.hooks.cascadeDelete = [](data::Connection& c, const data::Recordset& row) {
            deleteEmptyPlaces(c, stockroomRowKey(row), row.value(sr("Code")).toString(), row.value(sr("Location")).toString());
        };
        return d;
    }();
    return t;
}

StockroomMaintenance::StockroomMaintenance(const CodeTable& stockrooms, QWidget* parent)
    : common::lists::CodeListWindow(stockrooms, parent) {
    locations_ = new common::lists::CodeListPane(locationTable(), this);
    gridLayout()->addWidget(locations_, 0, 1);
    addPane(locations_);
    locations_->setMaster(mainPane());
}

}  // namespace stock::levels
