#pragma once
// The distance-learning order import (`ImportDistanceLearningOrders`, right DLImport): every
// "*.txt" file of the DistanceLearningDirectory folder becomes orders of type "DL" of the
// current customer. A run of consecutive records with the same first name, last name and
// address line 1 is one order, each record one line for one unit. Each order is written in
// its own transaction through the order core's numbering and writes (header and lines, no
// more); its records are appended to "processed\<file>" when it is added and to "E-<file>"
// beside the file when it fails. An order file is deleted once it has been read to its end.

#include "platform/types/CustomerKey.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace data {
class Connection;
}

namespace imports {

// The firm's own values the import writes: its telephone number (for a record without
// one) and the four street addresses of its sites (shipped by truck); settings of [data]
// in the shared settings file.
struct DistanceLearningSettings {
    QString firmPhone;
    QStringList siteAddresses;
};
DistanceLearningSettings distanceLearningSettings();

// The product code of a record's field 0; nothing when it is too short (the order fails).
std::optional<QString> distanceLearningProductCode(const QString& field);

// The ship-method code from the country and address line 1 as in the file.
QString distanceLearningShipMethod(const QString& country, const QString& address1, const DistanceLearningSettings& s);

// The closing summary of a run.
QString distanceLearningSummary(int found, int exceptions);

struct DistanceLearningRun {
    int found = 0;
    int exceptions = 0;
    int lastOrderId = 0;  // the last order created (0 when none)
    bool cancelled = false;
};

// Imports the given files (names within `folder`, in that order). `onOrder` is called
// after each order with the orders done so far; it returns false to stop: the order file
// then keeps the records not yet read, and nothing is imported twice.
DistanceLearningRun importDistanceLearningFiles(const QString& folder, const QStringList& files, const CustomerKey& key,
                                                const DistanceLearningSettings& settings, data::Connection& c,
                                                const std::function<bool(int ordersDone)>& onOrder = {});

// The order files of the folder: "*.txt", in name order, listed once when a run starts.
QStringList distanceLearningFiles(const QString& folder);

// The whole import as the main window runs it: the question, the progress with Cancel and
// the summary.
void ImportDistanceLearningOrders();

}  // namespace imports
