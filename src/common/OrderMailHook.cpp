#include "common/OrderMailHook.h"

namespace {
OrderMailSender& mailSender() {
    static OrderMailSender s;
    return s;
}
UserAddressReader& addressReader() {
    static UserAddressReader r;
    return r;
}
}  // namespace

void registerOrderMailSender(OrderMailSender sender) { mailSender() = std::move(sender); }

OrderMailSender registeredOrderMailSender() { return mailSender(); }

bool askOrderMail(OrderMailAsk& ask) {
    if (!mailSender()) return false;
    mailSender()(ask);
    return true;
}

void registerUserAddressReader(UserAddressReader reader) { addressReader() = std::move(reader); }

QString userEmailAddress() { return addressReader() ? addressReader()() : QString(); }
