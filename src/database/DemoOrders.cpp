#include "database/DemoOrders.h"

#include "database/OrderSample.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyValue.h"

#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantHash>
#include <cstdint>
#include <random>
#include <vector>

namespace database::demo {
namespace {

using data::q;

// A deterministic generator: std::mt19937 gives the same numbers everywhere, the
// distributions of <random> do not, so numbers are taken modulo.
class Dice {
public:
    explicit Dice(unsigned seed) : engine_(seed) {}
    int below(int n) { return int(engine_() % unsigned(n)); }
    template <typename T, std::size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(int(N))];
    }

private:
    std::mt19937 engine_;
};

struct DemoProduct {
    QString id;
    QString description;
    Money price;
    bool demand = false;
    bool obsolete = false;
};

// The customer's products an order line may name: its stock products, the demand product
// with the two-level bill of materials, and the obsolete one (old orders only).
std::vector<DemoProduct> orderableProducts(data::Connection& c, const CustomerKey& key) {
    data::Recordset rows = c.select(
        QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 ORDER BY %1")
            .arg(q(QStringLiteral("ProductIdentifier")), q(QStringLiteral("Description")), q(QStringLiteral("Price")),
                 q(QStringLiteral("SDType")), q(QStringLiteral("Status")), q(QStringLiteral("Customer Product Identification")),
                 CustomerKey::where()),
        key.values(), QString(), true);
    std::vector<DemoProduct> out;
    for (; !rows.eof(); rows.moveNext()) {
        DemoProduct p{rows.value(0).toString(), rows.value(1).toString(), moneyOfValue(rows.value(2)),
                  rows.value(3).toString() == QLatin1String("D"), rows.value(4).toInt() == 4};
        if (p.demand && p.id != sample::kDemandProduct) continue;  // sub-products are not ordered alone
        out.push_back(p);
    }
    return out;
}

// The stages a line has passed through to reach its status, in order.
QStringList roadTo(const QString& status, bool demand) {
    static const QStringList stock = {QStringLiteral("REC"), QStringLiteral("STK"), QStringLiteral("SHIP"), QStringLiteral("COMP")};
    static const QStringList made = {QStringLiteral("REC"), QStringLiteral("DMND"), QStringLiteral("PROD"),
                                     QStringLiteral("SHIP"), QStringLiteral("COMP")};
    const QStringList& road = demand ? made : stock;
    const qsizetype at = road.indexOf(status);
    if (at >= 0) return road.mid(0, at + 1);
    return {QStringLiteral("REC"), status};  // held, back-ordered or cancelled after receipt
}

// A line's status by the order's age: new orders wait or come from stock, older ones are
// in production or shipped, the oldest are finished.
QString lineStatus(Dice& dice, int age, bool demand) {
    static const char* const newStock[] = {"REC", "HOLD", "STK", "STK", "BACK"};
    static const char* const newMade[] = {"REC", "DMND"};
    static const char* const midStock[] = {"STK", "BACK", "SHIP", "HOLD", "SHIP"};
    static const char* const midMade[] = {"DMND", "PROD", "PROD", "SHIP"};
    static const char* const oldLine[] = {"SHIP", "COMP", "COMP", "SHIP", "COMP", "SHIP", "COMP", "SHIP", "COMP", "CANC"};
    if (age <= 10) return QString::fromLatin1(demand ? dice.pick(newMade) : dice.pick(newStock));
    if (age <= 60) return QString::fromLatin1(demand ? dice.pick(midMade) : dice.pick(midStock));
    return QString::fromLatin1(dice.pick(oldLine));
}

bool isEndStatus(const QString& status) {
    return status == QLatin1String("SHIP") || status == QLatin1String("COMP") || status == QLatin1String("CANC");
}

bool hasShipped(const QString& status) { return status == QLatin1String("SHIP") || status == QLatin1String("COMP"); }

QDate weekdayOnOrBefore(QDate d) {
    while (d.dayOfWeek() > 5) d = d.addDays(-1);
    return d;
}

QDate addWeekdays(QDate d, int days) {
    while (days > 0) {
        d = d.addDays(1);
        if (d.dayOfWeek() <= 5) --days;
    }
    return d;
}

// The week number of a day as the order desk counts weeks: Sunday to Saturday, week 1 ending
// on the first Saturday of January; a year's last days keep its numbering.
int weekNumber(const QDate& d) {
    QDate firstSaturday(d.year(), 1, 1);
    while (firstSaturday.dayOfWeek() != 6) firstSaturday = firstSaturday.addDays(1);
    const QDate saturday = d.addDays((6 - d.dayOfWeek() + 7) % 7);
    return int(firstSaturday.daysTo(saturday) / 7) + 1;
}

QString clockText(int hour, int minute) {
    return QStringLiteral("%1:%2:00 %3")
        .arg((hour + 11) % 12 + 1, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

void insertDemoRow(data::Connection& c, const CustomerKey& key, const QString& table, QVariantHash values) {
    values.insert(QStringLiteral("CustomerId"), key.customerId);
    values.insert(QStringLiteral("Division"), key.division);
    values.insert(QStringLiteral("Department"), key.department);
    c.insert(table, values);
}

struct Requester {
    const char* clockNo;
    const char* first;
    const char* last;
    const char* email;
};

const Requester kRequesters[] = {
    {"C1001", "Siobhan", "O'Brien", "siobhan.obrien@example.com"},
    {"", "Marcus", "Okafor", "m.okafor@example.com"},
    {"", "Lena", "Vogt", "lena.vogt@example.com"},
    {"", "Tomás", "Reyes", "t.reyes@example.com"},
};

// One generated line: its product, quantity, status and the dates of its road.
struct DemoLine {
    const DemoProduct* product;
    int qty;
    QString status;
    QStringList road;
    QList<QDate> dates;
};

struct DemoOrder {
    QDate orderDate;
    int age = 0;  // days before the base, as generated (before moving off a weekend)
    // Weekdays from order to the end of its finished lines: most orders finish within the
    // days they are due in, a late one takes a third of its age.
    int turnaround = 0;
    std::vector<DemoLine> lines;
    bool closed() const {
        for (const DemoLine& l : lines)
            if (!isEndStatus(l.status)) return false;
        return true;
    }
    bool shipped() const {
        for (const DemoLine& l : lines)
            if (hasShipped(l.status)) return true;
        return false;
    }
    QDate lastDate() const {
        QDate last = orderDate;
        for (const DemoLine& l : lines) last = qMax(last, l.dates.last());
        return last;
    }
};

DemoLine makeLine(Dice& dice, const std::vector<DemoProduct>& products, const DemoOrder& order, const QDate& base) {
    const DemoProduct* p = &products[std::size_t(dice.below(int(products.size())))];
    while (p->obsolete && order.age <= 60) p = &products[std::size_t(dice.below(int(products.size())))];
    DemoLine line{p, p->demand ? 1 + dice.below(4) : 1 + dice.below(30), lineStatus(dice, order.age, p->demand), {}, {}};
    line.road = roadTo(line.status, p->demand);
    const int steps = int(line.road.size());
    const int span = int(order.orderDate.daysTo(base));
    const int stretch = isEndStatus(line.status) ? order.turnaround : qMax(1, span / 3);
    for (int j = 0; j < steps; ++j) line.dates << qMin(base, addWeekdays(order.orderDate, steps > 1 ? j * stretch / (steps - 1) : 0));
    return line;
}

DemoOrder makeOrder(Dice& dice, const std::vector<DemoProduct>& products, const QDate& base, int index, int count) {
    DemoOrder order;
    // The stages follow the nominal age, so every base date shows the same stages.
    order.age = index * 120 / qMax(1, count) + dice.below(3);
    order.orderDate = weekdayOnOrBefore(base.addDays(-order.age));
    order.turnaround = dice.below(8) == 0 ? qMax(1, order.age / 3) : 1 + dice.below(sample::kRerouteDays);
    const int lineCount = 1 + dice.below(4);
    for (int i = 0; i < lineCount; ++i) order.lines.push_back(makeLine(dice, products, order, base));
    return order;
}

int insertHeader(data::Connection& c, const CustomerKey& key, const DemoShipTo& shipTo, const DemoOrder& order, Dice& dice) {
    static const char* const methods[] = {"UPS", "UPS", "FEDX", "USPS"};
    const Requester& r = dice.pick(kRequesters);
    Money subtotal;
    for (const DemoLine& l : order.lines) subtotal += l.product->price * std::int64_t{l.qty};
    QVariantHash h{{QStringLiteral("CustomerId"), key.customerId},
                   {QStringLiteral("Division"), key.division},
                   {QStringLiteral("Department"), key.department},
                   {QStringLiteral("OrdTyp"), dice.below(5) == 0 ? sample::kPlainType : sample::kRerouteType},
                   {QStringLiteral("OrdStatus"), order.closed() ? QStringLiteral("CLSD") : QStringLiteral("OPEN")},
                   {QStringLiteral("OrdDte"), QDateTime(order.orderDate, QTime(0, 0))},
                   {QStringLiteral("WeekNo"), weekNumber(order.orderDate)},
                   {QStringLiteral("DueDte"), QDateTime(addWeekdays(order.orderDate, sample::kRerouteDays), QTime(0, 0))},
                   {QStringLiteral("ActualDte"), order.closed() ? QVariant(QDateTime(order.lastDate(), QTime(0, 0))) : QVariant()},
                   {QStringLiteral("OrdTim"), QTime(8 + dice.below(9), dice.below(60)).toString(QStringLiteral("HH:mm:ss"))},
                   {QStringLiteral("ClockNo"), QString::fromUtf8(r.clockNo)},
                   {QStringLiteral("ReqFirst"), QString::fromUtf8(r.first)},
                   {QStringLiteral("ReqLast"), QString::fromUtf8(r.last)},
                   {QStringLiteral("Email"), QString::fromUtf8(r.email)},
                   {QStringLiteral("ShName1"), shipTo.name},
                   {QStringLiteral("ShAddr1"), shipTo.address},
                   {QStringLiteral("ShCity"), shipTo.city},
                   {QStringLiteral("ShStprov"), shipTo.state},
                   {QStringLiteral("ShPostal"), shipTo.postal},
                   {QStringLiteral("ShCtry"), QStringLiteral("USA")},
                   {QStringLiteral("ShipMeth"), QString::fromLatin1(dice.pick(methods))},
                   {QStringLiteral("UserID"), sample::kTierUserId},
                   {QStringLiteral("UserType"), QStringLiteral("STAFF")},
                   {QStringLiteral("CountyCode"), QStringLiteral("FRANKLIN")},
                   {QStringLiteral("Viewed"), order.age > 2 ? 1 : 0},
                   {QStringLiteral("Problem"), dice.below(25) == 0},
                   {QStringLiteral("ShipPartial"), true},
                   {QStringLiteral("OrderSubtotal"), QVariant::fromValue(subtotal)},
                   {QStringLiteral("OrderTotal"), QVariant::fromValue(subtotal)}};
    return c.insert(QStringLiteral("Order Header"), h).toInt();
}

// The impressions a kit's pages take, per kit, as components of the line's bill of
// materials (what print billing counts): black-and-white and colour in each size.
void insertImpressions(data::Connection& c, const CustomerKey& key, int orderId, int seqNo, const DemoLine& l) {
    int bomSeq = 100;
    for (const DemoImpression& imp : kDemoImpressions) {
        const std::int64_t qty = std::int64_t{imp.perKit} * l.qty;
        insertDemoRow(c, key, QStringLiteral("Qv Customer Product Detail"),
                      {{QStringLiteral("OrderId"), orderId},
                       {QStringLiteral("SeqNo"), seqNo},
                       {QStringLiteral("BOMSeq"), bomSeq += 10},
                       {QStringLiteral("ProductIdentifier"), l.product->id},
                       {QStringLiteral("RevisionNumber"), QStringLiteral("A")},
                       {QStringLiteral("ComponentId"), QString::fromLatin1(imp.componentId)},
                       {QStringLiteral("Type"), QStringLiteral("C")},
                       {QStringLiteral("Quantity"), QVariant::fromValue(Money::fromWhole(qty))},
                       {QStringLiteral("Price"), QVariant::fromValue(Money())},
                       {QStringLiteral("ExtPrice"), QVariant::fromValue(Money())},
                       {QStringLiteral("NUV"), 0},
                       {QStringLiteral("Invoice"), 0},
                       {QStringLiteral("OverridePrice"), 0}});
    }
}

void insertLine(data::Connection& c, const CustomerKey& key, int orderId, int seqNo, const DemoLine& l) {
    const bool shipped = hasShipped(l.status);
    insertDemoRow(c, key, QStringLiteral("Order Detail"),
                  {{QStringLiteral("OrderId"), orderId},
                   {QStringLiteral("SeqNo"), seqNo},
                   {QStringLiteral("PubId"), l.product->id},
                   {QStringLiteral("PubRev"), QStringLiteral("A")},
                   {QStringLiteral("Description"), l.product->description},
                   {QStringLiteral("ShipSeqNo"), shipped ? 1 : 0},
                   {QStringLiteral("Status"), l.status},
                   {QStringLiteral("SplitType"), l.product->demand ? QStringLiteral("D") : QStringLiteral("S")},
                   {QStringLiteral("Qty"), l.qty},
                   {QStringLiteral("ShipQty"), shipped ? l.qty : 0},
                   {QStringLiteral("SDQty"), shipped ? l.qty : 0},
                   {QStringLiteral("Price"), QVariant::fromValue(l.product->price)},
                   {QStringLiteral("UnitPrice"), QVariant::fromValue(l.product->price)},
                   {QStringLiteral("HasBOM"), l.product->demand},
                   {QStringLiteral("BillType"), QStringLiteral("PR")},
                   {QStringLiteral("StatusDate"), QDateTime(l.dates.last(), QTime(10, 0))},
                   {QStringLiteral("ShipDate"), shipped ? QVariant(QDateTime(l.dates.last(), QTime(0, 0))) : QVariant()}});
    if (l.product->demand) {
        sample::insertLineBom(c, key, orderId, seqNo);
        insertImpressions(c, key, orderId, seqNo, l);
    }
    QString previous;
    for (int j = 0; j < l.road.size(); ++j) {
        insertDemoRow(c, key, QStringLiteral("Order Status History"),
                  {{QStringLiteral("OrderId"), orderId}, {QStringLiteral("SeqNo"), seqNo}, {QStringLiteral("OldStatus"), previous},
                   {QStringLiteral("NewStatus"), l.road[j]}, {QStringLiteral("StatusDte"), l.dates[j]},
                   {QStringLiteral("StatusTi"), clockText(8 + j, 5 * seqNo)}, {QStringLiteral("EmpId"), QStringLiteral("ADMIN")},
                   {QStringLiteral("Workdays"), 0}});
        previous = l.road[j];
    }
}

void insertBoxes(data::Connection& c, const CustomerKey& key, int orderId, const DemoOrder& order, Dice& dice) {
    const bool shipped = order.shipped();
    const int boxes = shipped ? 1 + dice.below(2) : 1;
    int items = 0;
    for (const DemoLine& l : order.lines) items += l.qty;
    for (int box = 1; box <= boxes; ++box) {
        const QString tracking = QStringLiteral("1Z%1%2").arg(orderId, 8, 10, QLatin1Char('0')).arg(box, 2, 10, QLatin1Char('0'));
        insertDemoRow(c, key, QStringLiteral("Order Shipping Detail"),
                  {{QStringLiteral("OrderId"), orderId}, {QStringLiteral("BoxId"), box},
                   {QStringLiteral("Weight"), 0.5 + dice.below(60) / 4.0}, {QStringLiteral("Courier"), QStringLiteral("UPS")},
                   {QStringLiteral("Qty"), box == 1 ? items - items / 2 * (boxes - 1) : items / 2},
                   {QStringLiteral("TrackingNo"), shipped ? QVariant(tracking) : QVariant()},
                   {QStringLiteral("ShipDate"), shipped ? QVariant(QDateTime(order.lastDate(), QTime(0, 0))) : QVariant()}});
    }
}

}  // namespace

void addDemoUsage(data::Connection& c, const CustomerKey& key, const QString& productId) {
    DemoProduct product;
    for (const DemoProduct& p : orderableProducts(c, key))
        if (p.id == productId) product = p;
    if (product.id.isEmpty()) return;
    data::Recordset shipped = c.select(
        QStringLiteral("SELECT h.%1, h.%2, h.%3, (SELECT MAX(d.%4) FROM %5 d WHERE d.%6 = h.%6 AND d.%7 = h.%7 AND d.%8 = h.%8 "
                       "AND d.%1 = h.%1) FROM %9 h WHERE ")
                .arg(q(QStringLiteral("OrderId")), q(QStringLiteral("OrdDte")), q(QStringLiteral("ActualDte")), q(QStringLiteral("SeqNo")),
                     q(QStringLiteral("Order Detail")), q(QStringLiteral("CustomerId")), q(QStringLiteral("Division")),
                     q(QStringLiteral("Department")), q(QStringLiteral("Order Header"))) +
            CustomerKey::where(QStringLiteral("h")) +
            QStringLiteral(" AND h.%1 IS NOT NULL ORDER BY h.%2").arg(q(QStringLiteral("ActualDte")), q(QStringLiteral("OrderId"))),
        key.values(), QString(), true);
    const QString total = QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + ?, %3 = COALESCE(%3, 0) + ? WHERE ")
                              .arg(q(QStringLiteral("Order Header")), q(QStringLiteral("OrderSubtotal")), q(QStringLiteral("OrderTotal"))) +
                          CustomerKey::where() + QStringLiteral(" AND %1 = ?").arg(q(QStringLiteral("OrderId")));
    for (int n = 0; !shipped.eof(); shipped.moveNext(), ++n) {
        if (n % 3) continue;
        const int orderId = shipped.value(0).toInt();
        const QDate ordered = shipped.value(1).toDate(), done = shipped.value(2).toDate();
        DemoLine line{&product, 5 + 5 * (n % 4), QStringLiteral("COMP"), roadTo(QStringLiteral("COMP"), false), {}};
        line.dates = {ordered, ordered, done, done};
        insertLine(c, key, orderId, shipped.value(3).toInt() + 1, line);
        const QVariant value = QVariant::fromValue(product.price * std::int64_t{line.qty});
        c.exec(total, QVariantList{value, value} + key.values() << orderId);
    }
}

void insertDemoOrders(data::Connection& c, const CustomerKey& key, const DemoShipTo& shipTo, const QDate& base, int count,
                      unsigned seed) {
    const std::vector<DemoProduct> products = orderableProducts(c, key);
    if (products.empty()) return;
    Dice dice(seed);
    for (int i = 0; i < count; ++i) {
        const DemoOrder order = makeOrder(dice, products, base, i, count);
        const int orderId = insertHeader(c, key, shipTo, order, dice);
        for (std::size_t s = 0; s < order.lines.size(); ++s) insertLine(c, key, orderId, int(s) + 1, order.lines[s]);
        insertBoxes(c, key, orderId, order, dice);
    }
    // This system's orders carry their own number as nOrderId.
    c.exec(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL AND %4")
               .arg(q(QStringLiteral("Order Header")), q(QStringLiteral("nOrderId")), q(QStringLiteral("OrderId")),
                    CustomerKey::where()),
           key.values());
}

}  // namespace database::demo
