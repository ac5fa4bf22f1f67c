// The Customer menu of the main window: one submenu per initial letter, one entry per
// active customer, the current customer's entry checked and its letter marked with "*";
// and the command-key switch of the current customer. The menu follows the session's
// current customer: whoever makes a customer current, its entry is the checked one.

#include "shell/MainMenu.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/data/Connections.h"

#include <QAction>
#include <QMenu>

namespace shell {
namespace {

QString letterCaption(int letter) { return QString(QChar(u'A' + letter - 1)); }

QString entryName(int letter, int index) {
    return QStringLiteral("mnuCust%1(%2)").arg(letterCaption(letter)).arg(index);
}

}  // namespace

int CustomerMenuLetter(const QString& name) {
    const QString t = name.trimmed();
    if (t.isEmpty()) return 1;
    const int n = t.at(0).toUpper().unicode() - 64;
    return n < 1 || n > 26 ? 1 : n;
}

QMenu* MainMenu::letterMenu(int letter) const { return menus_.value(QStringLiteral("mnuCustAlpha(%1)").arg(letter)); }

QAction* MainMenu::letterAction(int letter) const {
    QMenu* m = letterMenu(letter);
    return m ? m->menuAction() : nullptr;
}

void MainMenu::buildCustomerMenu() {
    const QString sql = QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE (%6 IS NULL OR %6 = 0) ORDER BY %4, %1, %2, %3")
                            .arg(data::q(QStringLiteral("CustomerId")), data::q(QStringLiteral("Division")),
                                 data::q(QStringLiteral("Department")), data::q(QStringLiteral("Name")),
                                 data::q(QStringLiteral("Customer Identification")), data::q(QStringLiteral("Inactive")));
    data::Recordset rs = data::MainConnection().select(sql, {}, QString(), true);
    QVector<CustomerMenuRow> rows(1);
    rows.reserve(rs.count() + 1);
    for (QAction* a : std::as_const(customerEntries_)) {
        if (a) actions_.remove(a->objectName());
        delete a;
    }
    customerEntries_.fill(nullptr, rs.count() + 1);
    // Only the current customer's letter keeps its mark once the entries are built again.
    for (int letter = 1; letter <= 26; ++letter)
        if (QAction* a = letterAction(letter)) a->setText(letterCaption(letter));
    const CustomerKey current = Session::instance().currentCustomer();
    int row = 1;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++row) {
        CustomerMenuRow r{rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString(),
                          rs.value(3).toString().trimmed()};
        const int letter = CustomerMenuLetter(r.name);
        QAction* entry = letterMenu(letter)->addAction(r.name);
        entry->setObjectName(entryName(letter, row));
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, [this, row] { customerClicked(row); });
        customerEntries_[row] = entry;
        actions_.insert(entry->objectName(), entry);
        letterAction(letter)->setVisible(true);
        if (CustomerKey(r.customerId, r.division, r.department) == current) {
            entry->setChecked(true);
            letterAction(letter)->setText(letterCaption(letter) + QLatin1Char('*'));
        }
        rows.append(std::move(r));
    }
    Session::instance().setCustomerMenuList(std::move(rows));
}

void MainMenu::customerClicked(int index) {
    const QVector<CustomerMenuRow>& rows = Session::instance().customerMenuList();
    if (index < 1 || index >= rows.size()) return;
    const CustomerMenuRow& r = rows.at(index);
    Session::instance().setCurrentCustomer(CustomerKey(r.customerId, r.division, r.department));
    // Triggering a checkable entry toggles it; the chosen customer is current, so its entry
    // stays ticked even when it already was (no change signal then).
    if (index < customerEntries_.size() && customerEntries_.at(index)) customerEntries_.at(index)->setChecked(true);
}

void MainMenu::followCurrentCustomer(const CustomerKey& key) {
    const int row = customerMenuRow(key.customerId, key.division, key.department);
    // A new account, or a menu this window has not built yet (the session's list may be
    // another window's): the build ticks the entry.
    if ((row == 0 || customerEntries_.isEmpty()) && UserHasRight(QStringLiteral("CustomerList"))) {
        buildCustomerMenu();
        return;
    }
    ClearCustMenuCheck();
    SetCustMenuCheck(row);
}

void MainMenu::ClearCustMenuCheck() {
    const QVector<CustomerMenuRow>& rows = Session::instance().customerMenuList();
    for (int i = 1; i < rows.size() && i < customerEntries_.size(); ++i) {
        const int letter = CustomerMenuLetter(rows.at(i).name);
        if (customerEntries_.at(i)) customerEntries_.at(i)->setChecked(false);
        letterAction(letter)->setText(letterCaption(letter));
    }
}

void MainMenu::SetCustMenuCheck(int index) {
    const QVector<CustomerMenuRow>& rows = Session::instance().customerMenuList();
    if (index < 1 || index >= rows.size()) return;
    const CustomerMenuRow& r = rows.at(index);
    const int letter = CustomerMenuLetter(r.name);
    if (index < customerEntries_.size() && customerEntries_.at(index)) customerEntries_.at(index)->setChecked(true);
    letterAction(letter)->setText(letterCaption(letter) + QLatin1Char('*'));
}

void MainMenu::RefreshForms() { ::RefreshForms(); }

int MainMenu::customerMenuRow(const QString& customerId, const QString& division, const QString& department) const {
    const CustomerKey wanted(customerId, division, department);
    const QVector<CustomerMenuRow>& rows = Session::instance().customerMenuList();
    for (int i = 1; i < rows.size(); ++i)
        if (CustomerKey(rows.at(i).customerId, rows.at(i).division, rows.at(i).department) == wanted) return i;
    return 0;
}

void MainMenu::customerSwitch(CommandItem& item) {
    static const QString separator = QStringLiteral("%|~@");
    const QString rest = item.key.mid(7);
    const qsizetype first = rest.indexOf(separator);
    if (first < 0) return;  // malformed: ignored
    const QString afterFirst = rest.mid(first + separator.size());
    const qsizetype second = afterFirst.indexOf(separator);
    if (second < 0) return;
    const CustomerKey key(rest.left(first), afterFirst.left(second), afterFirst.mid(second + separator.size()));
    item.caption = QStringLiteral("* ") + item.caption;
    Session::instance().setCurrentCustomer(key);
}

}  // namespace shell
