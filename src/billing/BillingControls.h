#pragma once
// Controls the billing windows share: a masked date field with a drop-down calendar, the
// order-type list of a customer, and the checks of a date field.

#include <QString>
#include <QStringList>

struct CustomerKey;
class QBoxLayout;
class QPushButton;
class QTableWidget;
class QWidget;

namespace controls {
class DateInput;
}

namespace billing {

// A masked date field ("__/__/____") named `name` with a calendar button beside it, added
// to `row`.
controls::DateInput* addDateField(QWidget* parent, QBoxLayout* row, const QString& name);

// The row of a run button (the default one) and "Cancel" (`cmdCancel`), at the right of
// `layout`.
void addButtonRow(QWidget* parent, QBoxLayout* layout, const QString& runName, const QString& runText, QPushButton*& run,
                  QPushButton*& cancel);

// Nothing typed in the date field (only its mask).
bool dateFieldBlank(const controls::DateInput* field);
// The field holds a whole, real date.
bool dateFieldValid(const controls::DateInput* field);

// A list of order types (several rows selectable, with Ctrl or Shift) whose rows carry
// their OrdTyp codes; `captions` head its columns ("Description", or "Type" and
// "Description").
QTableWidget* makeOrderTypeList(QWidget* parent, const QString& name, const QStringList& captions);
// Fills it with the customer's order types except `excluded`, ordered by code.
void fillOrderTypes(QTableWidget* list, const CustomerKey& key, const QStringList& excluded);
// The codes of the selected rows, top to bottom.
QStringList selectedOrderTypes(const QTableWidget* list);

}  // namespace billing
