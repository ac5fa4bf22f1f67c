#include "common/UserRights.h"

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/ui/WindowRegistry.h"

#include <QHash>
#include <algorithm>
#include <optional>

namespace {

struct Cache {
    QString userId;                        // the user the rights belong to
    std::optional<QHash<QString, bool>> rights;  // upper-cased column name -> granted
};

Cache& cache() {
    static Cache c;
    return c;
}

void load(const QString& userId) {
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(data::q(QStringLiteral("Security")),
                                                                           data::q(QStringLiteral("UserId")));
    data::Recordset rs = data::OpenReadOnlyRecordset(sql, QString(), {userId});
    if (rs.count() <= 0) return;
    rs.moveFirst();
    QHash<QString, bool> rights;
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const data::FieldInfo& f = rs.field(i);
        const QVariant v = rs.value(i);
        // Only yes/no columns are rights; any non-zero value is yes.
        const bool yesNo = f.type == data::ColType::Bool || v.typeId() == QMetaType::Bool;
        rights.insert(f.name.toUpper(), yesNo && !v.isNull() && v.toBool());
    }
    cache().rights = std::move(rights);
}

// Windows opened by name check the right of their registration against the signed-in user.
// A registration that either of two rights opens names both, joined by "|".
[[maybe_unused]] const bool rightCheckInstalled = [] {
    ui::WindowRegistry::setRightCheck([](const QString& right) {
        const QStringList either = right.split(QLatin1Char('|'));
        return std::any_of(either.cbegin(), either.cend(), [](const QString& one) { return UserHasRight(one); });
    });
    return true;
}();

}  // namespace

bool UserHasRight(const QString& right) {
    Cache& c = cache();
    const QString userId = Session::instance().currentUserId();
    if (c.userId != userId) {
        c.userId = userId;
        c.rights.reset();
    }
    if (!c.rights) load(userId);
    if (!c.rights) return false;
    return c.rights->value(right.trimmed().toUpper(), false);
}

void ResetUserRights() {
    cache().userId.clear();
    cache().rights.reset();
}
