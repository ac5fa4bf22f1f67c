// The open print and re-print order lists of one product.

#include "orders/desk/OpenPrintOrderLists.h"

#include "common/Session.h"
#include "orders/desk/DeskControls.h"
#include "orders/desk/DeskHandOvers.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/trace/Trace.h"
#include "platform/types/CustomerKey.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orders::desk {

namespace {

const QSet<QString> kHeaderFields = {QStringLiteral("OrderId"), QStringLiteral("OrdTyp"), QStringLiteral("OrdStatus")};

}  // namespace

OpenPrintOrderList::OpenPrintOrderList(const QString& name, const QString& caption, const QString& gridName,
                                       const QList<Column>& columns, const QString& pubId, QWidget* parent)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    grid_ = new QTableWidget(0, columns.size(), this);
    grid_->setObjectName(gridName);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList captions;
    for (const Column& c : columns) captions << c.caption;
    grid_->setHorizontalHeaderLabels(captions);
    layout->addWidget(grid_);
    trace::guard(name, QStringLiteral("Sub TData1_OpenData"), [&] { list(columns, pubId); });
}

void OpenPrintOrderList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::NormalCursor normal;
}

void OpenPrintOrderList::list(const QList<Column>& columns, const QString& pubId) {
    QStringList fields;
    for (const Column& c : columns) fields << (kHeaderFields.contains(c.field) ? QStringLiteral("h.") : QStringLiteral("d.")) + data::q(c.field);
    const CustomerKey& key = Session::instance().currentCustomer();
    const data::Recordset rows = data::OpenReadOnlyRecordset(
        (QStringLiteral("SELECT %1 FROM \"Order Header\" h JOIN \"Order Detail\" d ON d.\"CustomerId\" = h.\"CustomerId\" "
                       "AND d.\"Division\" = h.\"Division\" AND d.\"Department\" = h.\"Department\" AND d.\"OrderId\" = h.\"OrderId\" "
                       "WHERE ") + CustomerKey::where("h") + QStringLiteral(" AND d.\"PubId\" = ? "
                       "AND h.\"OrdTyp\" IN ('PR', 'RP') AND COALESCE(h.\"OrdStatus\", '') NOT IN ('COMP', 'SHIP', 'CANC', 'REJ') "
                       "ORDER BY h.\"OrderId\", d.\"SeqNo\""))
            .arg(fields.join(QStringLiteral(", "))),
        QString(), key.values() << pubId);
    grid_->setRowCount(rows.count());
    for (int r = 0; r < rows.count(); ++r)
        for (int c = 0; c < columns.size(); ++c) grid_->setItem(r, c, new QTableWidgetItem(rows.valueAt(r, c).toString()));
    ui::fitColumnsInView(grid_);
}

CurrentReprints::CurrentReprints(QWidget* parent)
    : OpenPrintOrderList(QStringLiteral("CurrentReprints"), QStringLiteral("Current Print/Reprint Orders"),
                         QStringLiteral("tgMain"),
                         {{QStringLiteral("Order #"), QStringLiteral("OrderId")},
                          {QStringLiteral("Order Type"), QStringLiteral("OrdTyp")},
                          {QStringLiteral("Item #"), QStringLiteral("PubId")},
                          {QStringLiteral("Description"), QStringLiteral("Description")},
                          {QStringLiteral("Qty"), QStringLiteral("FullBks")},
                          {QStringLiteral("Status"), QStringLiteral("OrdStatus")}},
                         reprintList().ReprintListPubId, parent) {
    auto* row = new QHBoxLayout;
    auto* stop = deskButton(this, QStringLiteral("cmdCancelRePrintGeneration"), QStringLiteral("Cancel Re-Print Generation"));
    row->addWidget(stop);
    auto* go = deskButton(this, QStringLiteral("cmdClose"), QStringLiteral("Continue"));
    row->addWidget(go);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    auto answer = [this](bool cancel) {
        reprintList().CancelReprintGeneration = cancel;
        accept();
    };
    connect(stop, &QPushButton::clicked, this, [answer] { answer(true); });
    connect(go, &QPushButton::clicked, this, [answer] { answer(false); });
}

DuplicatePublications::DuplicatePublications(QWidget* parent)
    : OpenPrintOrderList(QStringLiteral("DuplicatePublications"), QStringLiteral("Duplicate Publications"),
                         QStringLiteral("TDBGrid1"),
                         {{QStringLiteral("Order ID"), QStringLiteral("OrderId")},
                          {QStringLiteral("Order Type"), QStringLiteral("OrdTyp")},
                          {QStringLiteral("Quantity"), QStringLiteral("Qty")}},
                         duplicateList().DuplicateListPubId, parent) {
    auto* heading = new QLabel(QStringLiteral("Current Open Orders"), this);
    heading->setObjectName(QStringLiteral("lblCurrentOpenOrders"));
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, heading);
    auto* row = new QHBoxLayout;
    auto* edit = deskButton(this, QStringLiteral("cmd"), QStringLiteral("Edit Current Order"));
    row->addWidget(edit);
    auto* close = deskButton(this, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    row->addWidget(close);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    auto answer = [this](bool edit) {
        ui::BusyCursor busy;
        duplicateList().EditCurrentOrderChosen = edit;
        accept();
    };
    connect(edit, &QPushButton::clicked, this, [answer] { answer(true); });
    connect(close, &QPushButton::clicked, this, [answer] { answer(false); });
}

namespace {
const ui::WindowRegistration currentReprints({QStringLiteral("CurrentReprints"), ui::WindowKind::Dialog,
                                              [] { return new CurrentReprints; }, {}});
const ui::WindowRegistration duplicatePublications({QStringLiteral("DuplicatePublications"), ui::WindowKind::Dialog,
                                                    [] { return new DuplicatePublications; }, {}});
}  // namespace

}  // namespace orders::desk
