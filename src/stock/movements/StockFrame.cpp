#include "stock/movements/StockFrame.h"
#include "stock/movements/MovementWidgets.h"

#include "common/Session.h"
#include "database/OnHand.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/trace/Trace.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <utility>

namespace stock::movements {
namespace {

QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);  // some show stored values
    return l;
}





}  // namespace

StockFrame::StockFrame(const QString& name, const QString& caption, QWidget* parent)
    : QDialog(parent), customer_(Session::instance().currentCustomer()) {
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    layout->addLayout(top);

    txtPubId = namedLine(QStringLiteral("txtPubId"), this, true);
    top->addWidget(label(QStringLiteral("lblProductID"), QStringLiteral("Product ID:"), this), 0, 0);
    top->addWidget(txtPubId, 0, 1);

    auto* header = new QGroupBox(this);
    header->setObjectName(QStringLiteral("fraQuantities"));
    auto* headerLayout = new QGridLayout(header);
    txtOH = namedLine(QStringLiteral("txtOH"), header, true);
    txtOO = namedLine(QStringLiteral("txtOO"), header, true);
    txtOB = namedLine(QStringLiteral("txtOB"), header, true);
    headerLayout->addWidget(label(QStringLiteral("lblOH"), QStringLiteral("On Hand"), header), 0, 0);
    headerLayout->addWidget(label(QStringLiteral("lblOnOrder"), QStringLiteral("On Order"), header), 0, 1);
    headerLayout->addWidget(label(QStringLiteral("lblOnBack"), QStringLiteral("On Back"), header), 0, 2);
    headerLayout->addWidget(txtOH, 1, 0);
    headerLayout->addWidget(txtOO, 1, 1);
    headerLayout->addWidget(txtOB, 1, 2);
    top->addWidget(header, 1, 0, 1, 2);

    tdStockrooms = hiddenData(QStringLiteral("tdStockrooms"), this);
    tdStockroomLocation = hiddenData(QStringLiteral("tdStockroomLocation"), this);
    cboStockroom = new controls::DataCombo(this);
    cboStockroom->setObjectName(QStringLiteral("cboStockroom"));
    cboStockroom->setRowSource(tdStockrooms, QStringLiteral("Description"), QStringLiteral("Code"));
    cboLocation = new controls::DataCombo(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setRowSource(tdStockroomLocation, QStringLiteral("Location"), QStringLiteral("Location"));
    top->addWidget(label(QStringLiteral("lblStockroom"), QStringLiteral("Stockroom:"), this), 2, 0);
    top->addWidget(cboStockroom, 2, 1);
    top->addWidget(label(QStringLiteral("lblLocation"), QStringLiteral("Location:"), this), 3, 0);
    top->addWidget(cboLocation, 3, 1);
    top->setColumnStretch(1, 1);

    fields_ = new QGridLayout;
    fields_->setColumnStretch(1, 1);
    layout->addLayout(fields_, 1);

    auto* qtyRow = new QGridLayout;
    lblQuantity = label(QStringLiteral("lblQuantity"), QStringLiteral("Quantity:"), this);
    txtQty = namedLine(QStringLiteral("txtQty"), this, false);
    qtyRow->addWidget(lblQuantity, 0, 0);
    qtyRow->addWidget(txtQty, 0, 1);
    qtyRow->setColumnStretch(1, 1);
    layout->addLayout(qtyRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    layout->addWidget(tdStockrooms);
    layout->addWidget(tdStockroomLocation);
    resize(420, 300);

    connect(cmdSave, &QPushButton::clicked, this, [this] {
        trace::guard(source(), QStringLiteral("Sub cmdSave_Click"), [this] { cmdSave_Click(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &StockFrame::cmdCancel_Click);
    connect(tdStockrooms, &controls::DataControl::openData, this, [this] {
        tdStockrooms->setRecordset(data::MainConnection().select(
            QStringLiteral("SELECT * FROM \"Stockrooms\" WHERE ") + CustomerKey::where() + QStringLiteral(" ORDER BY \"Code\""), customer_.values(),
            QString(), true));
    });
    connect(tdStockroomLocation, &controls::DataControl::openData, this, [this] { fillLocations(); });
    // The location list follows the stockroom picked; the user's location stays picked while
    // the new list offers it.
    connect(cboStockroom, &QComboBox::activated, this, [this] {
        trace::guard(source(), QStringLiteral("Sub cboStockroom_Click"), [this] {
            const QVariant picked = cboLocation->boundText();
            tdStockroomLocation->refresh();
            if (!cboLocation->setBoundText(picked)) cboLocation->setBoundText(QVariant());
        });
    });
}

void StockFrame::fillLocations() {
    const QString stockroom = stockroomValue();
    const QString sql = stockroom.isEmpty()
                            ? QStringLiteral("SELECT * FROM \"Stockroom Detail\" WHERE ") + CustomerKey::where() +
                                  QStringLiteral(" AND \"Inventory\" = 1 AND \"Location\" = ? ORDER BY \"Location\", \"Code\" LIMIT 1")
                            : QStringLiteral("SELECT * FROM \"Stockroom Detail\" WHERE ") + CustomerKey::where() +
                                  QStringLiteral(" AND \"Inventory\" = 1 AND \"Code\" = ? ORDER BY \"Location\"");
    tdStockroomLocation->setRecordset(data::MainConnection().select(
        sql, customer_.values() << (stockroom.isEmpty() ? database::kOnHandLocation : stockroom), QString(), true));
}

QString StockFrame::stockroomValue() const { return trimBlanks(NullToText(cboStockroom->boundText())); }
QString StockFrame::locationValue() const { return NullToText(cboLocation->boundText()); }

MovementEntry StockFrame::movementEntry() {
    Session& s = Session::instance();
    MovementEntry e;
    e.key = customer_;
    e.userId = s.currentUserId();
    e.productId = s.stock().StockProductId;
    e.stockroom = stockroomValue();
    e.location = locationValue();
    e.quantity = txtQty->text();
    return e;
}

void StockFrame::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!std::exchange(tabOrdered_, true)) tabThroughFields();
    activate();
}

// Tab walks the form from top to bottom: the window's own controls, made after the frame's
// buttons, come between the location and the quantity, where they stand.
void StockFrame::tabThroughFields() {
    QList<QWidget*> order{cboLocation};
    for (int i = 0; i < fields_->count(); ++i)
        if (QWidget* w = fields_->itemAt(i)->widget(); w && (w->focusPolicy() & Qt::TabFocus)) order << w;
    order << txtQty << cmdSave << cmdCancel;
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order.at(i - 1), order.at(i));
}

void StockFrame::activate() {
    try {
        beforeActivate();
        txtPubId->setText(Session::instance().stock().StockProductId);
        {
            const QSignalBlocker quiet(cboStockroom);
            tdStockrooms->refresh();
            cboStockroom->setCurrentIndex(-1);
        }
        tdStockroomLocation->refresh();
        cboLocation->setCurrentIndex(tdStockroomLocation->rowCount() > 0 ? 0 : -1);
        if (tdStockroomLocation->rowCount() > 0) cboLocation->setBoundText(database::kOnHandLocation);
        afterPickers();
        const CustomerKey& k = customer_;
        data::Recordset q = data::CallProcedurePositional(QStringLiteral("proc_SelectInventoryQuantities"),
                                                          {k.paddedId(), k.paddedDivision(), k.paddedDepartment(), txtPubId->text()})
                                .rows;
        const bool row = q.isOpen() && !q.isEmpty();
        if (row) q.moveFirst();
        const auto show = [&](QLineEdit* e, const char* column) {
            const QVariant v = row ? q.value(QLatin1String(column)) : QVariant();
            e->setText(IsNullValue(v) || !v.isValid() ? QStringLiteral("0") : valueText(v));
        };
        show(txtOH, "QtyOnHand");
        show(txtOO, "QtyOnOrder");
        show(txtOB, "QtyOnBack");
    } catch (const std::exception& e) {
        const QString message = dynamic_cast<const data::DbError*>(&e) ? static_cast<const data::DbError&>(e).description()
                                                                        : QString::fromUtf8(e.what());
        trace::logError(source(), QStringLiteral("Sub Form_Activate"), trace::valueText(message));
        ui::msg(message, ui::MessageIcon::Critical, loadErrorTitle());
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

void StockFrame::cmdCancel_Click() {
    ui::BusyCursor busy;
    Session::instance().stock().StockMovementKind = QStringLiteral(".");
    reject();
}

void StockFrame::finish(const Outcome& outcome) {
    if (outcome.saved) Session::instance().stock().StockMovementKind = QStringLiteral(".");
    if (outcome.notice) {
        const Notice& n = *outcome.notice;
        {
            ui::NormalCursor normal;
            ui::msg(n.message, n.icon, n.title);
        }
        if (!n.focus.isEmpty() && !outcome.saved && !n.closes)
            if (auto* w = findChild<QWidget*>(n.focus)) w->setFocus();
    }
    if (outcome.saved) {
        refreshInventoryList();
        accept();
    }
    else if (outcome.notice && outcome.notice->closes)
        reject();
}

}  // namespace stock::movements
