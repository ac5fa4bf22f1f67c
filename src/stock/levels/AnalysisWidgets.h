#pragma once
// Small pieces that the inventory list and the two stock analysis windows build their
// data controls, grids and buttons from.

#include "platform/controls/DataGrid.h"
#include "platform/types/CustomerKey.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;
class QPushButton;
class QWidget;

namespace controls {
class DataControl;
}

namespace stock::levels {

// The parameters of the window's customer key, in the order the sources bind them.
const QStringList& keyParameters();

// A data control over SQL text whose first three ? take the customer key `key` holds when
// the control opens (pCUSTOMERID, pDIVISION, pDEPARTMENT): the window's own key, which
// outlives the control. Its further ? take `more` in order, each given before it opens.
controls::DataControl* keyedData(const QString& name, const QString& caption, const QString& sql, QWidget* parent,
                                 const CustomerKey& key, const QStringList& more = {});

controls::DataGrid* gridOver(const QString& name, controls::DataControl* rows, const QList<controls::DataGrid::ColumnSpec>& columns,
                             QWidget* parent);

QPushButton* namedButton(const QString& name, const QString& caption, QWidget* parent);

// A read-only box that shows a value.
QLineEdit* shownValue(const QString& name, QWidget* parent);

// A tab page: a grid above a row of buttons and the grid's navigator.
QWidget* tabPage(QWidget* grid, const QList<QPushButton*>& buttons, QWidget* navigator);

// The supplier terms (Finished Goods) of one item of a Type, bound to the item parameter
// `parameter`, primary supplier first; and the columns its grid shows.
controls::DataControl* supplierTerms(const QString& type, const QString& parameter, QWidget* parent);
QList<controls::DataGrid::ColumnSpec> supplierColumns();

// The ledger rows of one item of a customer and one Type ("P" or "C"), newest
// first, with the reason texts; binds the key and then the item (pITEMID).
QString ledgerSql(const QString& type);

// True when the rows have a current row; otherwise shows the message.
bool hasCurrentRow(const controls::DataControl* rows, const QString& emptyMessage);

// Tests the right as the stock windows do: "You do NOT have the rights to access this
// screen!" (exclamation) without it.
bool hasStockRight(const QString& right);

// Requeries the rows and stands on the row whose `field` equals `value` again (trimmed,
// any letter case), searching from the first row.
void requeryOn(controls::DataControl* rows, const QString& field, const QString& value);

// Runs the further reads that showing the rows' current row needs (its quantities). A
// database failure there is reported as the rows' own read failing, through their error
// event: a window's message, or after a save what could not be read again (RefreshRows).
void readForRows(controls::DataControl* rows, const std::function<void()>& reads);

}  // namespace stock::levels
