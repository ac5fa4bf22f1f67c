#include "orders/desk/OrderListFilter.h"

#include "platform/types/DateText.h"

#include <QStringList>

namespace orders::desk {

namespace {

const QString kNoDate = QStringLiteral("1/1/1900");

// An empty box is no condition; anything else must be a whole date.
bool filterDate(const QString& text, QVariant& out) {
    if (text == types::kEmptyMask || text.trimmed().isEmpty()) {
        out = kNoDate;
        return true;
    }
    const std::optional<QDate> date = types::parseDate(text);
    if (!date) return false;
    out = *date;
    return true;
}

QString withoutApostrophes(QString text) { return text.remove(QLatin1Char('\'')).trimmed(); }

}  // namespace

QStringList orderListParameterNames() {
    return {QStringLiteral("pCustomerId"), QStringLiteral("pDivision"), QStringLiteral("pDepartment"),
            QStringLiteral("pOrderId"),    QStringLiteral("pOrdTyp"),   QStringLiteral("pOrdStatus"),
            QStringLiteral("pStartDate"),  QStringLiteral("pEndDate"),  QStringLiteral("pReqFirst"),
            QStringLiteral("pReqLast"),    QStringLiteral("pShName1"),  QStringLiteral("pShName2"),
            QStringLiteral("pPubId"),      QStringLiteral("pPubStatus")};
}

OrderListParameters SetOrderFilter(const CustomerKey& customer, const OrderFilterBoxes& boxes) {
    OrderListParameters out;
    QVariant start, end;
    if (!filterDate(boxes.startDate, start)) {
        out.message = QStringLiteral("Start date is not valid.");
        return out;
    }
    if (!filterDate(boxes.endDate, end)) {
        out.message = QStringLiteral("End date is not valid.");
        return out;
    }
    out.values = {
        {QStringLiteral("pCustomerId"), customer.paddedId()},
        {QStringLiteral("pDivision"), customer.paddedDivision()},
        {QStringLiteral("pDepartment"), customer.paddedDepartment()},
        {QStringLiteral("pStartDate"), start},
        {QStringLiteral("pEndDate"), end},
        {QStringLiteral("pOrderId"), boxes.orderId.trimmed()},
        {QStringLiteral("pOrdTyp"), boxes.ordTyp.trimmed()},
        {QStringLiteral("pOrdStatus"), boxes.ordStatus.trimmed()},
        {QStringLiteral("pReqFirst"), withoutApostrophes(boxes.reqFirst)},
        {QStringLiteral("pReqLast"), withoutApostrophes(boxes.reqLast)},
        {QStringLiteral("pShName1"), withoutApostrophes(boxes.shName1)},
        {QStringLiteral("pShName2"), withoutApostrophes(boxes.shName2)},
        {QStringLiteral("pPubId"), withoutApostrophes(boxes.pubId)},
        {QStringLiteral("pPubStatus"), boxes.pubStatus.trimmed()},
    };
    return out;
}

}  // namespace orders::desk
