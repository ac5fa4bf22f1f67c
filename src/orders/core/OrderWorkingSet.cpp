#include "orders/core/OrderWorkingSet.h"

#include "orders/core/OrderWorkingLayouts.h"

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/types/Values.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <utility>
#include <vector>

namespace orders::core {

using data::Recordset;

bool isNewOrderMode(const QString& mode) { return mode == kModeAdd || mode == kModeCopy; }

void setField(Recordset& rows, const QString& field, const QVariant& value) {
    rows.setValue(field, value);
    rows.update();
}

namespace {

// Sets several fields of the current row and keeps them with one update (each update
// copies the whole row).
void setWorkingFields(Recordset& rows, const QList<std::pair<QString, QVariant>>& values) {
    for (const auto& [field, value] : values) rows.setValue(field, value);
    rows.update();
}

QList<std::pair<QString, QVariant>> workingKeyValues(const CustomerKey& key) {
    return {{QStringLiteral("CustomerId"), key.customerId},
            {QStringLiteral("Division"), key.division},
            {QStringLiteral("Department"), key.department}};
}

// A new order: number 0, today's date and time, "OPEN", Problem and HomeAddr no,
// ShipPartial yes.
QList<std::pair<QString, QVariant>> workingNewOrderValues() {
    const QDateTime now = QDateTime::currentDateTime();
    return {{QStringLiteral("OrderId"), 0},
            {QStringLiteral("OrdDte"), QDateTime(now.date(), QTime(0, 0))},
            {QStringLiteral("OrdTim"), now.time().toString(QStringLiteral("HH:mm:ss"))},
            {QStringLiteral("Problem"), false},
            {QStringLiteral("HomeAddr"), false},
            {QStringLiteral("OrdStatus"), QStringLiteral("OPEN")},
            {QStringLiteral("ShipPartial"), true}};
}

}  // namespace

struct OrderWorkingSet::Snapshot {
    std::vector<std::vector<QVariantList>> tables;
    std::vector<int> positions;
    QHash<qint32, QVariant> loadedLines;
    QHash<qint32, QVariant> loadedBoxes;
    QString mode;
};

namespace {

QList<std::pair<QString, QVariant>> keyAndOrder(const CustomerKey& key, qint32 orderId) {
    return {{QStringLiteral("@pCustomerId"), key.customerId},
            {QStringLiteral("@pDivision"), key.division},
            {QStringLiteral("@pDepartment"), key.department},
            {QStringLiteral("@pOrderId"), orderId}};
}

// Copies every row of `from` into `to` by field name; fields `from` lacks stay Null, text
// is trimmed.
void copyRows(const Recordset& from, Recordset& to) {
    to.clearRows();
    QList<int> source;
    for (int i = 0; i < to.fieldCount(); ++i) source << from.fieldIndex(to.field(i).name);
    for (int row = 0; row < from.count(); ++row) {
        QVariantList values;
        for (int i = 0; i < to.fieldCount(); ++i) {
            QVariant v = source[i] < 0 ? QVariant() : from.valueAt(row, source[i]);
            if (v.typeId() == QMetaType::QString) v = trimBlanks(v.toString());
            values << v;
        }
        to.appendRow(values);
    }
    if (!to.isEmpty()) to.moveFirst();
}

std::vector<QVariantList> rowsOf(const Recordset& rs) {
    std::vector<QVariantList> rows;
    for (int r = 0; r < rs.count(); ++r) {
        QVariantList values;
        for (int i = 0; i < rs.fieldCount(); ++i) values << rs.valueAt(r, i);
        rows.push_back(values);
    }
    return rows;
}

QHash<qint32, QVariant> versionsOf(const Recordset& rows, const QString& keyField) {
    QHash<qint32, QVariant> out;
    const int key = rows.fieldIndex(keyField);
    const int version = rows.fieldIndex(QStringLiteral("LastTimestamp"));
    for (int r = 0; r < rows.count(); ++r) out.insert(rows.valueAt(r, key).toInt(), rows.valueAt(r, version));
    return out;
}

}  // namespace

OrderWorkingSet::OrderWorkingSet(const CustomerKey& customer)
    : customer_(customer),
      header_(Recordset::inMemory(headerWorkingLayout())),
      lines_(Recordset::inMemory(lineWorkingLayout())),
      boxes_(Recordset::inMemory(boxWorkingLayout())),
      bomRows_(Recordset::inMemory(bomWorkingLayout())),
      modHistory_(Recordset::inMemory(modHistoryWorkingLayout())),
      lineStatHistory_(Recordset::inMemory(lineStatHistoryWorkingLayout())) {
    startHeaderWithKey();
}

void OrderWorkingSet::startHeaderWithKey() {
    header_.appendRow({});
    header_.moveFirst();
    setWorkingFields(header_, workingKeyValues(customer_));
}

void OrderWorkingSet::startAnotherNewOrder() {
    for (Recordset* rs : {&header_, &lines_, &boxes_, &bomRows_, &modHistory_, &lineStatHistory_}) rs->clearRows();
    loadedLines_.clear();
    loadedBoxes_.clear();
    storedCard_.clear();
    mode_ = kModeAdd;
    // What startHeaderWithKey and startNewOrder set, in one update.
    header_.appendRow({});
    header_.moveFirst();
    setWorkingFields(header_, workingKeyValues(customer_) << workingNewOrderValues());
}

OrderWorkingSet::~OrderWorkingSet() = default;

std::unique_ptr<OrderWorkingSet> OrderWorkingSet::open(const QString& mode, const CustomerKey& customer,
                                                       qint32 orderId) {
    return open(mode, customer, orderId, data::MainConnection());
}

std::unique_ptr<OrderWorkingSet> OrderWorkingSet::open(const QString& mode, const CustomerKey& customer,
                                                       qint32 orderId, data::Connection& connection) {
    auto set = std::make_unique<OrderWorkingSet>(customer);
    set->mode_ = mode;
    if (mode == kModeEdit) {
        set->loadStored(orderId, connection);
    } else if (isNewOrderMode(mode)) {
        set->startNewOrder();
        if (mode == kModeCopy) set->copyRequesterAndShipTo(orderId, connection);
    } else {
        throw data::DbError(data::ErrorKind::Parameter, QStringLiteral("Unknown order edit mode \"%1\".").arg(mode));
    }
    return set;
}

void OrderWorkingSet::startNewOrder() {
    header_.moveFirst();
    setWorkingFields(header_, workingNewOrderValues());
}

void OrderWorkingSet::copyRequesterAndShipTo(qint32 sourceOrderId, data::Connection& connection) {
    Recordset source = selectStoredHeader(connection, customer_, sourceOrderId);
    for (const QString& column : copiedHeaderColumns()) {
        QVariant v = source.value(column);
        if (v.typeId() == QMetaType::QString) v = trimBlanks(v.toString());
        setField(header_, column, v);
    }
}

void OrderWorkingSet::loadStored(qint32 orderId, data::Connection& connection) {
    Recordset stored = selectStoredHeader(connection, customer_, orderId);
    copyRows(stored, header_);
    for (const char* column : {"CCNo", "CCACode"})
        storedCard_.insert(QString::fromLatin1(column), trimBlanks(valueText(headerValue(QString::fromLatin1(column)))));
    const QString status = headerValue(QStringLiteral("OrdStatus")).toString();
    if (status != QLatin1String("CLSD") && status != QLatin1String("OPEN"))
        setField(header_, QStringLiteral("OrdStatus"), QStringLiteral("OPEN"));
    copyRows(data::CallProcedure(QStringLiteral("proc_SelectOrderDetails"), keyAndOrder(customer_, orderId), connection)
                 .rows,
             lines_);
    copyRows(data::CallProcedure(QStringLiteral("proc_SelectShipDetails"), keyAndOrder(customer_, orderId), connection)
                 .rows,
             boxes_);
    LoadOrderBOMDetails(orderId, connection);
    loadedLines_ = versionsOf(lines_, QStringLiteral("SeqNo"));
    loadedBoxes_ = versionsOf(boxes_, QStringLiteral("BoxId"));
}

void OrderWorkingSet::LoadOrderBOMDetails(qint32 orderId, data::Connection& connection) {
    copyRows(data::CallProcedure(QStringLiteral("proc_SelectQVCustProdDetails"), keyAndOrder(customer_, orderId),
                                 connection)
                 .rows,
             bomRows_);
}

qint32 OrderWorkingSet::orderId() const { return headerValue(QStringLiteral("OrderId")).toInt(); }

QVariant OrderWorkingSet::headerValue(const QString& column) const {
    const int index = header_.fieldIndex(column);
    if (index < 0) data::throwUnknownName(column, QStringLiteral("the order header"));
    return header_.valueAt(0, index);
}

void OrderWorkingSet::setHeaderValue(const QString& column, const QVariant& value) {
    header_.moveFirst();
    setField(header_, column, value);
}

bool OrderWorkingSet::isClosed() const { return headerValue(QStringLiteral("OrdStatus")).toString() == QLatin1String("CLSD"); }

qint32 OrderWorkingSet::nextLineSeqNo() const {
    qint32 highest = 0;
    const int seq = lines_.fieldIndex(QStringLiteral("SeqNo"));
    for (int r = 0; r < lines_.count(); ++r) highest = qMax(highest, lines_.valueAt(r, seq).toInt());
    for (auto it = loadedLines_.cbegin(); it != loadedLines_.cend(); ++it) highest = qMax(highest, it.key());
    return highest + 1;
}

bool OrderWorkingSet::removeCurrentLine() {
    if (lines_.isEmpty() || lines_.bof() || lines_.eof()) return false;
    const QVariant seqNo = lines_.value(QStringLiteral("SeqNo"));
    Recordset bom = bomRows_.clone();
    bom.moveFirst();
    while (!bom.eof()) {
        if (bom.value(QStringLiteral("SeqNo")) == seqNo)
            bom.remove();
        else
            bom.moveNext();
    }
    lines_.remove();
    return true;
}

void OrderWorkingSet::markSaved(qint32 orderId, const QHash<qint32, QVariant>& lineVersions,
                                const QHash<qint32, QVariant>& boxVersions, const QVariant& headerVersion) {
    mode_ = kModeEdit;
    setHeaderValue(QStringLiteral("OrderId"), orderId);
    setHeaderValue(QStringLiteral("nOrderId"), orderId);
    setHeaderValue(QStringLiteral("LastTimestamp"), headerVersion);
    auto stamp = [](Recordset rows, const QString& keyField, const QHash<qint32, QVariant>& versions) {
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            setField(rows, QStringLiteral("LastTimestamp"), versions.value(rows.value(keyField).toInt()));
    };
    stamp(lines_.clone(), QStringLiteral("SeqNo"), lineVersions);
    stamp(boxes_.clone(), QStringLiteral("BoxId"), boxVersions);
    loadedLines_ = lineVersions;
    loadedBoxes_ = boxVersions;
    modHistory_.clearRows();
    lineStatHistory_.clearRows();
}

std::shared_ptr<const OrderWorkingSet::Snapshot> OrderWorkingSet::snapshot() const {
    auto s = std::make_shared<Snapshot>();
    for (const Recordset* rs : {&header_, &lines_, &boxes_, &bomRows_, &modHistory_, &lineStatHistory_}) {
        s->tables.push_back(rowsOf(*rs));
        s->positions.push_back(rs->position());
    }
    s->loadedLines = loadedLines_;
    s->loadedBoxes = loadedBoxes_;
    s->mode = mode_;
    return s;
}

void OrderWorkingSet::restore(const Snapshot& s) {
    int i = 0;
    for (Recordset* rs : {&header_, &lines_, &boxes_, &bomRows_, &modHistory_, &lineStatHistory_}) {
        rs->cancelUpdate();
        rs->clearRows();
        for (const QVariantList& row : s.tables[static_cast<size_t>(i)]) rs->appendRow(row);
        if (s.positions[static_cast<size_t>(i)] >= 0) rs->setPosition(s.positions[static_cast<size_t>(i)]);
        ++i;
    }
    loadedLines_ = s.loadedLines;
    loadedBoxes_ = s.loadedBoxes;
    mode_ = s.mode;
}

WorkingSetEdit::WorkingSetEdit(OrderWorkingSet& set) : set_(set), before_(set.snapshot()) {}

WorkingSetEdit::~WorkingSetEdit() {
    if (!committed_) undo();
}

void WorkingSetEdit::undo() { set_.restore(*before_); }

}  // namespace orders::core
