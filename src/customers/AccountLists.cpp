#include "customers/AccountLists.h"

#include "common/lists/CodeEditor.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connection.h"
#include "platform/types/Values.h"

#include <QGridLayout>
#include <QPushButton>

namespace customers {

CustomerKey hostAccount(const QWidget* inside) {
    for (const QWidget* w = inside; w; w = w->parentWidget()) {
        auto* editor = qobject_cast<const common::lists::CodeEditor*>(w);
        if (!editor || editor->objectName() != QLatin1String("CustomerMaintenanceEdit")) continue;
        const controls::DataControl* work = editor->workingCopy();
        return CustomerKey(valueText(work->value(QStringLiteral("CustomerId"))),
                           valueText(work->value(QStringLiteral("Division"))),
                           valueText(work->value(QStringLiteral("Department"))));
    }
    return {};
}


void addAccountPanel(common::lists::CodeEditor& e, QWidget* panel) {
    auto* grid = qobject_cast<QGridLayout*>(e.layout());
    auto* save = e.findChild<QPushButton*>(QStringLiteral("cmdSave"));
    // The row of Save and Close moves below the new panel.
    QLayoutItem* buttons = nullptr;
    for (int i = 0; i < grid->count(); ++i)
        if (QLayout* l = grid->itemAt(i)->layout(); l && l->indexOf(save) >= 0) buttons = grid->takeAt(i);
    const int row = grid->rowCount();
    grid->addWidget(panel, row, 0, 1, -1);
    if (buttons) grid->addItem(buttons, row + 1, 0, 1, -1);
}

}  // namespace customers
