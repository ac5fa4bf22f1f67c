#include "ShellFixture.h"

#include "common/DefaultCustomer.h"
#include "common/UserRights.h"
#include "platform/cipher/PasswordHash.h"
#include "platform/data/Connections.h"

#include <QDialog>

namespace shelltest {

void ShellTest::SetUp() {
    DbTest::SetUp();
    Session::instance().reset();
    ResetUserRights();
    common::documents::setOpener({});
    qunsetenv("JQ_USER");
    qunsetenv("JQ_PASS");
    qputenv("AppData", userDir_.path().toLocal8Bit());
    requeryLog().clear();
}

void ShellTest::TearDown() {
    qunsetenv("JQ_USER");
    qunsetenv("JQ_PASS");
    qunsetenv("AppData");
    common::documents::setOpener({});
    Session::instance().reset();
    ResetUserRights();
    DbTest::TearDown();
}

void ShellTest::addUser(const QString& userId, const QString& name, const QString& password, const QStringList& rights,
                        bool active) {
    QVariantHash row{{QStringLiteral("UserId"), userId},
                     {QStringLiteral("UserName"), name},
                     {QStringLiteral("Status"), active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")},
                     {QStringLiteral("Password"), cipher::hashPassword(password, cipher::HashCost::Minimal)}};
    for (const QString& r : rights) row.insert(r, true);
    data::MainConnection().insert(QStringLiteral("Security"), row);
}

namespace {
// Blank key parts are empty text, not Null.
QString part(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }
}  // namespace

void ShellTest::addCustomer(const QString& id, const QString& division, const QString& department, const QString& name,
                            bool inactive) {
    data::MainConnection().insert(QStringLiteral("Customer Identification"),
                                  {{QStringLiteral("CustomerId"), id},
                                   {QStringLiteral("Division"), part(division)},
                                   {QStringLiteral("Department"), part(department)},
                                   {QStringLiteral("Name"), name},
                                   {QStringLiteral("Inactive"), inactive}});
}

void ShellTest::setDefaultCustomer(const QString& userId, const QString& id, const QString& division,
                                   const QString& department) {
    data::MainConnection().insert(QStringLiteral("UserDefaultCustomer"), {{QStringLiteral("UserId"), userId},
                                                                         {QStringLiteral("CustomerId"), id},
                                                                         {QStringLiteral("Division"), part(division)},
                                                                         {QStringLiteral("Department"), part(department)}});
}

void ShellTest::signInAs(const QString& userId, const QString& password) {
    qputenv("JQ_USER", userId.toLocal8Bit());
    qputenv("JQ_PASS", password.toLocal8Bit());
}

void CountingWindow::requeryCustomerRows() {
    ++requeries;
    requeryLog() << objectName();
}

QStringList& requeryLog() {
    static QStringList log;
    return log;
}

ScopedWindow::ScopedWindow(const QString& name, bool customerRows, bool dialog) : name_(name) {
    if (const ui::WindowInfo* info = ui::WindowRegistry::info(name)) previous_ = *info;
    ui::WindowInfo info;
    info.name = name;
    info.kind = dialog ? ui::WindowKind::Dialog : ui::WindowKind::Child;
    info.factory = [name, customerRows, dialog]() -> QWidget* {
        if (dialog) {
            auto* d = new QDialog;
            d->setObjectName(name);
            return d;
        }
        if (customerRows) return new CountingWindow(name);
        auto* w = new QWidget;
        w->setObjectName(name);
        return w;
    };
    ui::WindowRegistry::add(info);
}

ScopedWindow::~ScopedWindow() {
    ui::WindowRegistry::remove(name_);
    if (previous_) ui::WindowRegistry::add(*previous_);
}

}  // namespace shelltest
