#include "codes/support/CodeTableFixture.h"

#include "common/lists/CodeListWindow.h"
#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/data/Connections.h"
#include "platform/data/Schema.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"

#include <QApplication>
#include <QHash>

namespace codestest {
namespace {

QHash<QString, ContractExtras>& extrasByList() {
    static QHash<QString, ContractExtras> h;
    return h;
}

const QString kUser = QStringLiteral("CODES");

}  // namespace

void registerContractExtras(const QString& listName, ContractExtras extras) {
    extrasByList().insert(listName.toUpper(), std::move(extras));
}

const ContractExtras& contractExtras(const QString& listName) {
    static const ContractExtras none;
    auto it = extrasByList().constFind(listName.toUpper());
    return it == extrasByList().cend() ? none : it.value();
}

CodeDatabase::CodeDatabase(data::Engine engine) : db_(std::make_unique<testsupport::TestDatabase>(engine)) {
    Session::instance().reset();
    Session::instance().setCurrentUserId(kUser);
    Session::instance().setCurrentCustomer(kFirst, Session::Refresh::ByCaller);
    Session::instance().codeLists().ListFilter.clear();
    Session::instance().codeLists().LastNavButton.clear();
    setRights({});
}

CodeDatabase::~CodeDatabase() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<common::lists::CodeListWindow*>(w)) delete w;
    ui::ModalRunner::clearDrivers();
    ResetUserRights();
    data::ResetConnections();
}

void setRights(const QStringList& rights) {
    data::Connection& c = data::MainConnection();
    c.exec(QStringLiteral("DELETE FROM \"Security\" WHERE \"UserId\" = ?"), {kUser});
    QVariantHash row{{QStringLiteral("UserId"), kUser}, {QStringLiteral("UserName"), QStringLiteral("Code tables")}};
    const data::Table* security = data::Schema::table(QStringLiteral("Security"));
    for (const data::Column& col : security->columns) {
        if (col.type != data::ColType::Bool) continue;
        // An empty list grants every right.
        row.insert(col.name, rights.isEmpty() || rights.contains(col.name, Qt::CaseInsensitive));
    }
    c.insert(QStringLiteral("Security"), row);
    ResetUserRights();
}

testsupport::WindowRef<common::lists::CodeListWindow> openList(const QString& listName) {
    testsupport::WindowRef<common::lists::CodeListWindow> w =
        qobject_cast<common::lists::CodeListWindow*>(ui::WindowRegistry::open(listName, ui::OpenPattern::O));
    testsupport::settle();
    return w;
}

void closeList(QPointer<common::lists::CodeListWindow>& window) {
    if (window) delete window.data();
}

void seedRow(const common::lists::CodeTable& table, const CustomerKey& key, const QString& code, const QString& description,
             const QVariantHash& more) {
    QVariantHash row;
    if (table.scope == common::lists::Scope::Customer) {
        row.insert(QStringLiteral("CustomerId"), key.customerId);
        row.insert(QStringLiteral("Division"), key.division);
        row.insert(QStringLiteral("Department"), key.department);
    }
    row.insert(table.codeField, code);
    const data::Table* t = data::Schema::table(table.table);
    if (t && t->column(QStringLiteral("Description"))) row.insert(QStringLiteral("Description"), description);
    const ContractExtras& extras = contractExtras(table.listName);
    for (auto it = extras.seedColumns.cbegin(); it != extras.seedColumns.cend(); ++it) row.insert(it.key(), it.value());
    for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
    data::MainConnection().insert(table.table, row);
}

void driveEditor(const QString& editorName, std::function<void(QDialog*)> driver) {
    ui::ModalRunner::setDriver(editorName, std::move(driver));
}

}  // namespace codestest
