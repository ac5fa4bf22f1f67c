#include "stock/levels/AnalysisWidgets.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/controls/DataControl.h"
#include "platform/ui/Prompter.h"

#include <QPushButton>

namespace stock {

const QStringList& keyParameters() {
    static const QStringList names{QStringLiteral("pCUSTOMERID"), QStringLiteral("pDIVISION"), QStringLiteral("pDEPARTMENT")};
    return names;
}

controls::DataControl* keyedData(const QString& name, const QString& caption, const QString& sql, QWidget* parent,
                                 const QStringList& more) {
    auto* dc = new controls::DataControl(parent);
    dc->setObjectName(name);
    dc->setCaption(caption);
    dc->setRecordSource(sql);
    dc->declareParameters(keyParameters() + more);
    QObject::connect(dc, &controls::DataControl::willOpenData, dc, [dc] {
        const CustomerKey& key = Session::instance().currentCustomer();
        dc->setParameter(QStringLiteral("pCUSTOMERID"), key.customerId);
        dc->setParameter(QStringLiteral("pDIVISION"), key.division);
        dc->setParameter(QStringLiteral("pDEPARTMENT"), key.department);
    });
    return dc;
}

controls::DataGrid* gridOver(const QString& name, controls::DataControl* rows, const QList<controls::DataGrid::ColumnSpec>& columns,
                             QWidget* parent) {
    auto* grid = new controls::DataGrid(parent);
    grid->setObjectName(name);
    grid->setDataControl(rows);
    grid->addColumns(columns);
    return grid;
}

QPushButton* namedButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

bool hasCurrentRow(const controls::DataControl* rows, const QString& emptyMessage) {
    if (rows->rowCount() > 0 && rows->position() >= 0) return true;
    ui::msg(emptyMessage);
    return false;
}

bool hasStockRight(const QString& right) {
    if (UserHasRight(right)) return true;
    ui::msg(QStringLiteral("You do NOT have the rights to access this screen!"), ui::MessageIcon::Warning);
    return false;
}

void requeryOn(controls::DataControl* rows, const QString& field, const QString& value) {
    rows->requery();
    const QString wanted = value.trimmed();
    rows->find([&](const data::Recordset& r) { return r.value(field).toString().trimmed().compare(wanted, Qt::CaseInsensitive) == 0; },
               true);
}

}  // namespace stock
