#include "stock/movements/MovementWidgets.h"

#include "platform/controls/DataControl.h"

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

}  // namespace stock::movements
