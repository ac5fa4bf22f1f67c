#pragma once
// The check boxes of the user editor and the rules between them, without widgets: each box
// with its caption, its Security column and its heading, and what ticking or clearing one
// box does to others. The rules act on the user's clicks (and Select All / Select None),
// never on values loaded from a record.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace shell {

struct RightBox {
    QString box;      // object name of the check box
    QString caption;
    QString column;   // the Security column it is bound to
    QString heading;  // "General", "Customer", "Orders", "Invoicing", "Tables", "Other"
    bool hidden = false;
    // Granted only by a deliberate tick of this box: Select All and Copy User leave it clear
    // (the rights under "Other", such as card processing and manual ship).
    bool tickOnly = false;
};

// Every box of the editor in control order: Gun User first, then the rights.
const QList<RightBox>& rightBoxes();
// The box bound to a column (any letter case); nullptr when none.
const RightBox* boxForColumn(const QString& column);

inline const QString kGunUserBox = QStringLiteral("chkGunUser");

// What one click (or Select All / None) changed.
struct RuleEffect {
    QList<QPair<QString, int>> changes;  // boxes set, in order, with their new value
    std::optional<bool> gunIdEnabled;    // set when Gun User changed
    bool clearGunId = false;             // Gun User was cleared: the gun id becomes 0
};

class RightsRules {
public:
    // Box values: 0 cleared, 1 ticked, 2 grey. Loading sets values and applies no rule.
    void load(const QHash<QString, int>& values);
    int value(const QString& box) const { return values_.value(box, 0); }
    const QHash<QString, int>& values() const { return values_; }

    // The user set a box to a value: the value, then the rules, box by box.
    RuleEffect click(const QString& box, int value);
    // Sets every box, in control order, as if each were clicked; Select All leaves the
    // tick-only boxes as they are.
    RuleEffect selectAll(bool on);

private:
    void set(const QString& box, int value, RuleEffect& effect);
    QHash<QString, int> values_;
};

}  // namespace shell
