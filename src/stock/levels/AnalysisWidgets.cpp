#include "stock/levels/AnalysisWidgets.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/controls/DataControl.h"
#include "platform/data/DbError.h"
#include "platform/ui/Prompter.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock::levels {

const QStringList& keyParameters() {
    static const QStringList names{QStringLiteral("pCUSTOMERID"), QStringLiteral("pDIVISION"), QStringLiteral("pDEPARTMENT")};
    return names;
}

controls::DataControl* keyedData(const QString& name, const QString& caption, const QString& sql, QWidget* parent,
                                 const CustomerKey& key, const QStringList& more) {
    auto* dc = new controls::DataControl(parent);
    dc->setObjectName(name);
    dc->setCaption(caption);
    dc->setRecordSource(sql);
    dc->declareParameters(keyParameters() + more);
    QObject::connect(dc, &controls::DataControl::willOpenData, dc, [dc, &key] {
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

QLineEdit* shownValue(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

QWidget* tabPage(QWidget* grid, const QList<QPushButton*>& buttons, QWidget* navigator) {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->addWidget(grid, 1);
    auto* h = new QHBoxLayout;
    for (QPushButton* b : buttons) h->addWidget(b);
    h->addStretch();
    h->addWidget(navigator);
    v->addLayout(h);
    return w;
}

controls::DataControl* supplierTerms(const QString& type, const QString& parameter, QWidget* parent) {
    auto* dc = new controls::DataControl(parent);
    dc->setObjectName(QStringLiteral("TDCSuppliers"));
    dc->setCaption(QStringLiteral("Suppliers"));
    // Supplier terms carry no customer key: the item's rows of its type. -1 marks the primary.
    dc->setRecordSource(QStringLiteral("SELECT * FROM \"Finished Goods\" WHERE \"ProductId\" = ? AND \"Type\" = '%1' "
                                       "ORDER BY \"IsPrimary\", \"SuppId\"")
                            .arg(type));
    dc->declareParameters({parameter});
    return dc;
}

QList<controls::DataGrid::ColumnSpec> supplierColumns() {
    return {{QStringLiteral("Supplier"), QStringLiteral("SuppId"), {}},
            {QStringLiteral("Primary"), QStringLiteral("IsPrimary"), QStringLiteral("Yes/No")},
            {QStringLiteral("UOM"), QStringLiteral("UOM"), {}},
            {QStringLiteral("Unit Price"), QStringLiteral("UnitPrice"), QStringLiteral("$#,##0.00#")},
            {QStringLiteral("Lead Days"), QStringLiteral("LeadDays"), {}},
            {QStringLiteral("Terms"), QStringLiteral("Terms"), {}}};
}

QString ledgerSql(const QString& type) {
    return (QStringLiteral(
                "SELECT a.\"AutoId\", a.\"CustomerId\", a.\"Division\", a.\"Department\", a.\"AdjDate\", a.\"AdjTime\", "
                "a.\"UserId\", a.\"Qty\", a.\"oldQty\", a.\"ReasonCode\", r.\"Reason\", a.\"Comment\", a.\"PubId\", a.\"Type\", "
                "a.\"Stockroom\", a.\"LocInStockroom\", a.\"AdjReasonId\" FROM \"Adjustments\" a "
                "LEFT JOIN \"AdjustmentReasons\" r ON r.\"AdjReasonId\" = a.\"AdjReasonId\" WHERE ") +
            CustomerKey::where(QStringLiteral("a")) +
            QStringLiteral(" AND a.\"PubId\" = ? AND a.\"Type\" = '%1' "
                           "ORDER BY a.\"AdjDate\" DESC NULLS LAST, a.\"AdjTime\" DESC NULLS LAST, a.\"AutoId\" DESC"))
        .arg(type);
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

void readForRows(controls::DataControl* rows, const std::function<void()>& reads) {
    try {
        reads();
    } catch (const data::DbError& e) {
        rows->reportError({e.number(), e.description(), QString(), rows->objectName()});
    }
}

}  // namespace stock::levels
