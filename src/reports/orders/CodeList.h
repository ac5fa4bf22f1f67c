#pragma once
// A list of codes with their descriptions that the user selects several of; it remembers
// the order in which the rows were selected, which is the order the reports take them in.

#include "platform/types/CustomerKey.h"

#include <QStringList>
#include <QTreeWidget>

namespace reports::orders {

class CodeList : public QTreeWidget {
    Q_OBJECT
public:
    // Columns "Code" and "Description", or the description alone.
    explicit CodeList(bool showCode, QWidget* parent = nullptr);

    // Rows of (code, description).
    void setRows(const QList<QPair<QString, QString>>& rows);
    // The codes of the selected rows, in the order they were selected.
    QStringList selectedCodes() const { return order_; }
    // Selects (adding to the selection) the row of a code; false when there is none.
    bool selectCode(const QString& code);
    QString codeAt(int row) const;
    QString descriptionOf(const QString& code) const;

private:
    void selectionMoved();
    bool showCode_;
    QStringList order_;
};

// The customer's order types (OrdTyp, Description), ordered by the given column.
QList<QPair<QString, QString>> orderTypeRows(const CustomerKey& key, bool byDescription);
// The customer's status stages (Stage, Description), by stage.
QList<QPair<QString, QString>> statusStageRows(const CustomerKey& key);

}  // namespace reports::orders
