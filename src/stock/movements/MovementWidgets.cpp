#include "stock/movements/MovementWidgets.h"

#include "platform/controls/DataControl.h"
#include "platform/types/Values.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/movements/ProdTransfer.h"

#include <QLineEdit>

namespace stock::movements {

QLineEdit* namedLine(const QString& name, QWidget* parent, bool readOnly) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

controls::DataControl* hiddenData(const QString& name, QWidget* parent) {
    auto* dc = new controls::DataControl(parent);
    dc->setObjectName(name);
    dc->hide();
    return dc;
}

void refreshInventoryList() {
    QWidget* list = ui::WindowRegistry::find(kInventoryList);
    auto* rows = list ? list->findChild<controls::DataControl*>(QStringLiteral("TData2")) : nullptr;
    if (!rows || !rows->isOpen()) return;
    const QString current = trimBlanks(valueText(rows->value(QStringLiteral("ProductIdentifier"))));
    rows->requery();
    rows->find([&](const data::Recordset& r) {
        return trimBlanks(valueText(r.value(QStringLiteral("ProductIdentifier")))).compare(current, Qt::CaseInsensitive) == 0;
    }, true);
}

}  // namespace stock::movements
