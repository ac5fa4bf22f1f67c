// The order status history viewer.

#include "orders/desk/OrderHistoryViewers.h"

#include "common/Session.h"
#include "orders/desk/DeskControls.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/trace/Trace.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/DateText.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"

#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace orders::desk {

namespace {

const QString kOrderHistoryViewersSource = QStringLiteral("Qv1401");
const QStringList kColumns = {QStringLiteral("OldStatus"), QStringLiteral("NewStatus"), QStringLiteral("StatusDte"),
                              QStringLiteral("StatusTi"),  QStringLiteral("EmpId"),     QStringLiteral("Workdays")};

// "9:05:00 AM", "09:05 AM", "14:30:00": the time of day, or the start of the day when the
// text is none of these.
int secondsOfDay(const QString& text) {
    const QString t = text.trimmed().toUpper();
    for (const char* format : {"h:mm:ss AP", "h:mm AP", "H:mm:ss", "H:mm"}) {
        const QTime time = QTime::fromString(t, QString::fromLatin1(format));
        if (time.isValid()) return time.msecsSinceStartOfDay() / 1000;
    }
    return -1;
}

}  // namespace

OrderStatHist::OrderStatHist(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OrderStatHist"));
    setWindowTitle(QStringLiteral("Order Status History"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(460, 350);
    auto* layout = new QVBoxLayout(this);
    tgHist_ = new QTableWidget(0, kColumns.size(), this);
    tgHist_->setObjectName(QStringLiteral("tgHist"));
    tgHist_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tgHist_->setHorizontalHeaderLabels({QStringLiteral("Old Status"), QStringLiteral("New Status"),
                                        QStringLiteral("Date Changed"), QStringLiteral("Time Changed"),
                                        QStringLiteral("By"), QStringLiteral("Workdays")});
    layout->addWidget(tgHist_);
    auto* row = new QHBoxLayout;
    auto* exit = deskButton(this, QStringLiteral("cmdExit"), QStringLiteral("Exit"));
    row->addStretch();
    row->addWidget(exit);
    row->addStretch();
    layout->addLayout(row);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    trace::guard(kOrderHistoryViewersSource, QStringLiteral("Sub TData1_OpenData"), [this] { TData1_OpenData(); });
}

void OrderStatHist::TData1_OpenData() {
    ui::NormalCursor normal;
    const OrderRef history = Session::instance().historyOrderId().order();
    const CustomerKey& key = history.customer;
    QString columns;
    for (const QString& c : kColumns) columns += data::q(c) + QStringLiteral(", ");
    const data::Recordset rows = data::OpenReadOnlyRecordset(
        (QStringLiteral("SELECT %1\"AutoId\" FROM \"Order Status History\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ? ORDER BY \"StatusDte\" NULLS FIRST, \"AutoId\""))
            .arg(columns),
        QString(), key.values() << history.orderId);
    // By date, then by the time of day the text names, then in the order recorded.
    std::vector<int> order(rows.count());
    for (int i = 0; i < rows.count(); ++i) order[i] = i;
    const int timeColumn = rows.fieldIndex(QStringLiteral("StatusTi"));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QDate da = rows.valueAt(a, 2).toDate();
        const QDate db = rows.valueAt(b, 2).toDate();
        if (da != db) return da < db;
        return secondsOfDay(rows.valueAt(a, timeColumn).toString()) < secondsOfDay(rows.valueAt(b, timeColumn).toString());
    });
    tgHist_->setRowCount(rows.count());
    for (int r = 0; r < rows.count(); ++r) {
        for (int c = 0; c < kColumns.size(); ++c) {
            const QVariant v = rows.valueAt(order[r], c);
            const QString text = c == 2 ? types::mdy(v.toDate()) : v.toString();
            tgHist_->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    ui::fitColumnsInView(tgHist_);
}

namespace {
const ui::WindowRegistration orderStatHist({QStringLiteral("OrderStatHist"), ui::WindowKind::Dialog,
                                            [] { return new OrderStatHist; }, {}});
}  // namespace

}  // namespace orders::desk
