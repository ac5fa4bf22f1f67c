#include "DeskDialogTest.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/data/Connections.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"

#include <QVariantHash>

namespace desktest {

WindowHandle::WindowHandle(QDialog* w) : OwnedWindow(w) {
    if (!w) return;
    w->show();
    testsupport::settle();
}

void DeskDialogTest::SetUp() {
    DocumentTest::SetUp();
    install({QStringLiteral("Portrait"), QStringLiteral("Landscape"), QStringLiteral("Bom")});
    setPrinters({{QStringLiteral("ORDERPRINTER"), QStringLiteral("Portrait")},
                 {QStringLiteral("LANDSCAPEORDERPRINTER"), QStringLiteral("Landscape")},
                 {QStringLiteral("BOMPRINTER"), QStringLiteral("Bom")}});
}

void DeskDialogTest::TearDown() {
    ResetUserRights();
    DocumentTest::TearDown();
}

void DeskDialogTest::grant(const QString& userId, const QStringList& rights) {
    data::Connection& c = data::MainConnection();
    c.exec(QStringLiteral("DELETE FROM \"Security\" WHERE \"UserId\" = ?"), {userId});
    QVariantHash row{{QStringLiteral("UserId"), userId}, {QStringLiteral("UserName"), userId}};
    for (const QString& r : rights) row.insert(r, true);
    c.insert(QStringLiteral("Security"), row);
    Session::instance().setCurrentUserId(userId);
    ResetUserRights();
}

WindowHandle DeskDialogTest::open(const QString& name) {
    return WindowHandle(qobject_cast<QDialog*>(ui::WindowRegistry::create(name)));
}

}  // namespace desktest
