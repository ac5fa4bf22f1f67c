#pragma once
// Small pieces the stock movement windows build their controls and queries from.

#include <QString>
#include <QVariantList>

class QLineEdit;
class QWidget;

namespace controls {
class DataControl;
}

namespace stock::movements {

QLineEdit* namedLine(const QString& name, QWidget* parent, bool readOnly);
// A data control that gives a picker its rows and is not shown.
controls::DataControl* hiddenData(const QString& name, QWidget* parent);
// After a movement: the inventory list shows fresh quantities, its current product kept;
// nothing when it is not open.
void refreshInventoryList();

}  // namespace stock::movements
