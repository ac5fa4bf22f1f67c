#include "common/Session.h"

#include "common/UserRights.h"

#include "platform/controls/DataControl.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowRegistry.h"

#include <QMetaObject>
#include <QSet>
#include <QWidget>

Session& Session::instance() {
    static Session* s = new Session;  // lives for the whole run
    return *s;
}

void Session::setCurrentUserId(const QString& userId) {
    const QString id = userId.trimmed().toUpper();
    if (id == currentUserId_) return;
    currentUserId_ = id;
    emit currentUserChanged(id);
}

void Session::setCurrentCustomer(const CustomerKey& key, Refresh refresh) {
    const bool changed = key != currentCustomer_;
    currentCustomer_ = key;
    if (!changed) return;
    emit currentCustomerChanged(key);
    if (refresh == Refresh::Now) RefreshForms();
}

void Session::setCommandArgument(const QString& argument) {
    commandArgument_ = argument.trimmed().toUpper();
    settings::setCommandArgument(commandArgument_);
}

void Session::reset() {
    currentUserId_.clear();
    ResetUserRights();
    loginFailed_ = true;
    currentCustomer_ = CustomerKey(QStringLiteral("KM1000"), QString(), QString());
    commandArgument_.clear();
    settings_ = SiteSettings{};
    customerMenuList_.clear();
    bomReport_ = BomReportHandOver{};
}

const QVector<RefreshedWindow>& refreshedWindows() {
    static const QVector<RefreshedWindow> list = {
        {"UserMaintenance", "TData1"},          {"ModalityCodeMaintenance", "TData1"},
        {"PropCodeMaintenance", "TData1"},      {"PoleCodeMaintenance", "TData1"},
        {"DeliveryCodeMaintenance", "TData1"},  {"StatusCodeMaintenance", "TData1"},
        {"OrderTypeMaintenance", "TData1"},     {"StockroomMaintenance", "TData1"},
        {"InventoryMaintenance", "TData1"},     {"CustomerMaintenance", "TData1"},
        {"VendorMaintenance", "datVendors"},    {"MediaTypeMaintenance", "TData1"},
        {"ExternalSourcesMaintenance", "TData1"}, {"BOMReport", "TData1"},
        {"CustomerBOMs", "datCustomerProductDetail"}, {"OrderMaint", "datCustomer"},
    };
    return list;
}

namespace {

void requery(QWidget* window, const char* dataControl) {
    if (auto* rows = dynamic_cast<CustomerRows*>(window)) {
        rows->requeryCustomerRows();
        return;
    }
    if (!dataControl) return;
    const QString name = QString::fromLatin1(dataControl);
    if (auto* control = window->findChild<controls::DataControl*>(name)) control->refresh();
    else if (QObject* other = window->findChild<QObject*>(name)) QMetaObject::invokeMethod(other, "refresh", Qt::DirectConnection);
}

}  // namespace

void RefreshForms() {
    ui::BusyCursor busy;
    const QList<QWidget*> open = ui::WindowRegistry::openWindows();
    QSet<QWidget*> done;
    for (const RefreshedWindow& r : refreshedWindows()) {
        const QString name = QString::fromLatin1(r.window);
        for (QWidget* w : open) {
            if (done.contains(w) || w->objectName().compare(name, Qt::CaseInsensitive) != 0 || !w->isVisible()) continue;
            done.insert(w);
            requery(w, r.dataControl);
        }
    }
    for (QWidget* w : open) {
        if (done.contains(w) || !dynamic_cast<CustomerRows*>(w)) continue;
        done.insert(w);
        requery(w, nullptr);
    }
}
