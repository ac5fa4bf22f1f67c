#include "codes/order/OrderHistory.h"

#include "codes/order/CheckColumn.h"
#include "common/Session.h"

#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/trace/Trace.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/WindowManners.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace codes::order {

namespace {

int orderHistoryPx(int twips) { return twips / 15; }

void restorePointer() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

}  // namespace

const HistoryViewerSpec& orderTypeHistorySpec() {
    static const HistoryViewerSpec spec{
        QStringLiteral("OrderTypeHistory"),
        QStringLiteral("Order Type History"),
        QStringLiteral("Order Type History"),
        QStringLiteral("cDateTime"),
        {7260, 4830},
        {{QStringLiteral("Order No"), QStringLiteral("OrderId"), 1065},
         {QStringLiteral("User ID"), QStringLiteral("UserId"), 780},
         {QStringLiteral("Order Date"), QStringLiteral("OrdDte"), 1470},
         {QStringLiteral("Date / Time"), QStringLiteral("cDateTime"), 1770},
         {QStringLiteral("Old Type"), QStringLiteral("OldType"), 720},
         {QStringLiteral("New Type"), QStringLiteral("NewType"), 810}}};
    return spec;
}

const HistoryViewerSpec& discrepancyHistorySpec() {
    static const HistoryViewerSpec spec{
        QStringLiteral("DiscrepancyHistory"),
        QStringLiteral("Discrepancy Flag History"),
        QStringLiteral("Discrepancy History"),
        QStringLiteral("dDate"),
        {5565, 4830},
        {{QStringLiteral("Order No"), QStringLiteral("OrderId"), 1065},
         {QStringLiteral("Date / Time"), QStringLiteral("dDate"), 1845},
         {QStringLiteral("User ID"), QStringLiteral("UserId"), 900},
         {QStringLiteral("Discrepancy"), QStringLiteral("OnOff"), 1095, true}}};
    return spec;
}

HistoryViewer::HistoryViewer(const HistoryViewerSpec& spec, QWidget* parent) : QDialog(parent), spec_(spec) {
    setObjectName(spec.name);
    setWindowTitle(spec.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    data_ = new controls::DataControl(this);
    data_->setObjectName(QStringLiteral("TData1"));
    data_->hide();
    grid_ = new controls::DataGrid(this);
    grid_->setObjectName(QStringLiteral("TDBGrid1"));
    grid_->setDataControl(data_);
    grid_->setAllowUpdate(false);
    for (const HistoryColumn& c : spec.columns) {
        const int col = grid_->addColumn(c.caption, c.field);
        grid_->setColumnWidth(col, orderHistoryPx(c.twips));
        if (c.check) grid_->setItemDelegateForColumn(col, new CheckColumnDelegate(grid_));
    }
    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    layout->addWidget(grid_);
    layout->addWidget(data_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    setFixedSize(orderHistoryPx(spec.twips.width()), orderHistoryPx(spec.twips.height()));

    connect(exit, &QPushButton::clicked, this, [this] {
        trace::guard(spec_.name, QStringLiteral("Sub cmdExit_Click"), [this] { reject(); });
    });
    ui::escapeClicks(this, exit);
    connect(data_, &controls::DataControl::openData, this, &HistoryViewer::openData);
    data_->refresh();
}

void HistoryViewer::openData() {
    trace::guard(spec_.name, QStringLiteral("Sub TData1_OpenData"), [this] {
        OrderRef order = Session::instance().historyOrderId().order();
        // Before any History button the hand-over names order 0 of no customer: the viewer
        // then lists order 0 of the current customer, as it always has.
        if (order.customer.isEmpty()) order.customer = Session::instance().currentCustomer();
        const QString sql = QStringLiteral("SELECT * FROM %1 WHERE ").arg(data::q(spec_.table)) + CustomerKey::where() +
                            QStringLiteral(" AND %1 = ? ORDER BY %2, %3")
                                .arg(data::q(QStringLiteral("OrderId")), data::q(spec_.sortField),
                                     data::q(QStringLiteral("AutoId")));
        data_->setRecordset(
            data::OpenRecordset(sql, QString(), order.customer.values() << order.orderId));
    });
}

void HistoryViewer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    trace::guard(spec_.name, QStringLiteral("Sub Form_Activate"), [] { restorePointer(); });
}

HistoryType::HistoryType(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HistoryType"));
    setWindowTitle(QStringLiteral("History"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(QStringLiteral("What History Would You Like To View?"), this);
    question->setAlignment(Qt::AlignCenter);
    QFont bold = question->font();
    bold.setPointSize(12);
    bold.setBold(true);
    question->setFont(bold);
    layout->addWidget(question);
    auto option = [this, layout](const char* name, const char* caption) {
        auto* b = new QRadioButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        QFont f = b->font();
        f.setPointSizeF(9.75);
        b->setFont(f);
        layout->addWidget(b);
        return b;
    };
    orderStatus_ = option("optOrderStatus", "Order Status");
    orderType_ = option("optOrderType", "Order Type");
    discrepancy_ = option("optDiscrepancyFlag", "Discrepancy Flag");
    orderStatus_->setChecked(true);
    auto* buttons = new QHBoxLayout;
    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The question is set in a larger bold type than the rest: the dialog never starts
    // narrower than it needs.
    setFixedSize(QSize(orderHistoryPx(5085), orderHistoryPx(2970)).expandedTo(layout->sizeHint()));

    connect(okButton, &QPushButton::clicked, this, &HistoryType::ok);
    connect(cancel, &QPushButton::clicked, this, [this] {
        trace::guard(QStringLiteral("HistoryType"), QStringLiteral("Sub cmdCancel_Click"), [this] { reject(); });
    });
    ui::escapeClicks(this, cancel);
}

void HistoryType::ok() {
    trace::guard(QStringLiteral("HistoryType"), QStringLiteral("Sub cmdOK_Click"), [this] {
        QString viewer = discrepancyHistorySpec().name;
        if (orderStatus_->isChecked()) viewer = QStringLiteral("OrderStatHist");
        else if (orderType_->isChecked()) viewer = orderTypeHistorySpec().name;
        ui::WindowRegistry::open(viewer, ui::OpenPattern::M);
        accept();
    });
}

void HistoryType::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    trace::guard(QStringLiteral("HistoryType"), QStringLiteral("Sub Form_Activate"), [] { restorePointer(); });
}

namespace {

const ui::WindowRegistration chooser({QStringLiteral("HistoryType"), ui::WindowKind::Dialog,
                                      [] { return new HistoryType; }, {}});
const ui::WindowRegistration orderTypeViewer({orderTypeHistorySpec().name, ui::WindowKind::Dialog,
                                              [] { return new HistoryViewer(orderTypeHistorySpec()); }, {}});
const ui::WindowRegistration discrepancyViewer({discrepancyHistorySpec().name, ui::WindowKind::Dialog,
                                                [] { return new HistoryViewer(discrepancyHistorySpec()); }, {}});

}  // namespace

}  // namespace codes::order
