#include "common/Session.h"

#include "common/NamedCustomers.h"
#include "common/UserRights.h"

#include "platform/settings/IniFile.h"
#include "platform/ui/BusyCursor.h"

Session::Session() : currentCustomer_(common::kStartCustomer, QString(), QString()) {}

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
    if (changed) emit currentCustomerChanged(key);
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
    currentCustomer_ = CustomerKey(common::kStartCustomer, QString(), QString());
    commandArgument_.clear();
    settings_ = SiteSettings{};
    customerMenuList_.clear();
    bomReport_ = BomReportHandOver{};
    productLookup_ = ProductLookupHandOver{};
    userEdit_ = UserEditHandOver{};
    historyOrderId_ = HistoryOrderIdHandOver{};
    codeLists_ = CodeListHandOver{};
    bomTree_ = BomTreeHandOver{};
    orderEdit_ = OrderEditHandOver{};
    modifyReason_ = ModifyReasonHandOver{};
    currentOrder_ = CurrentOrderHandOver{};
    distCharge_ = DistChargeHandOver{};
    stock_ = StockHandOver{};
    for (const auto& clear : folderHandOverResets_) clear();
}

CustomerRows::CustomerRows() {
    subscription_ = QObject::connect(&Session::instance(), &Session::customerRowsRequery, [this] { requeryCustomerRows(); });
}

CustomerRows::~CustomerRows() { QObject::disconnect(subscription_); }

void RefreshForms() {
    ui::BusyCursor busy;
    emit Session::instance().customerRowsRequery();
}
