#pragma once
// `HistoryOrderId`: the order, and one of its lines, whose history the history windows
// show. The order editor's History button sets it; both values are 0 until then.

#include <QtGlobal>

struct HistoryOrder {
    qint32 orderId = 0;
    qint32 seqNo = 0;
};

inline HistoryOrder& HistoryOrderId() {
    static HistoryOrder value;
    return value;
}
