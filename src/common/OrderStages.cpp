#include "common/OrderStages.h"

#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"
#include "platform/ui/Prompter.h"

namespace {

// Whether the customer defines the stage with the yes/no column flag set.
bool stageHasFlag(const CustomerKey& customer, const QString& stage, const QString& flag) {
    const QString sql = (QStringLiteral(
                            "SELECT 1 FROM \"Status Definitions\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"Stage\" = ? AND %1 <> 0"))
                            .arg(data::q(flag));
    const QVariant found = data::MainConnection().scalar(
        sql, customer.values() << stage.trimmed());
    return found.isValid();
}

}  // namespace

bool IsProductionStage(const CustomerKey& orderCustomer, const QString& stage) {
    return stageHasFlag(orderCustomer, stage, QStringLiteral("InProduction"));
}

bool IsEndStage(const CustomerKey& orderCustomer, const QString& stage) {
    return stageHasFlag(orderCustomer, stage, QStringLiteral("EndStatus"));
}

QString GetEmailStages(const CustomerKey& customer) {
    data::Recordset stages = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"Stage\" FROM \"Status Definitions\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"Email\" <> 0 "
                       "ORDER BY \"Seq\" NULLS LAST, \"Stage\""),
        QString(), customer.values());
    QStringList names;
    if (!stages.isEmpty()) {
        for (stages.moveFirst(); !stages.eof(); stages.moveNext())
            names << stages.value(QStringLiteral("Stage")).toString().trimmed();
    }
    return names.join(QStringLiteral(", "));
}

bool IsEmailStage(const QString& emailStages, const QString& status) {
    const QString wanted = status.trimmed();
    if (wanted.isEmpty()) return false;
    const QStringList names = emailStages.split(QLatin1Char(','));
    for (const QString& name : names) {
        if (name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

const QString kCancelShipmentQuestion =
    QStringLiteral("Changing the status, quantity, price or distribution location on this item ") +
    QStringLiteral("will cancel the shipment associated with this detail line.") + QStringLiteral("\r\n") +
    QStringLiteral("This will affect ALL order detail lines associated with the shipment.  ") +
    QStringLiteral("Are you sure you want to continue? ");

bool ConfirmCancelShipment(int shipmentNumber, data::Recordset& lines) {
    data::Recordset shipment = lines.clone();
    if (!ui::Prompter::instance().question(kCancelShipmentQuestion, ui::kAppTitle)) return false;

    const QString shipSeqNo = QStringLiteral("ShipSeqNo");
    if (!shipment.isEmpty()) {
        for (shipment.moveFirst(); !shipment.eof(); shipment.moveNext()) {
            const QVariant number = shipment.value(shipSeqNo);
            if (number.isNull() || number.toInt() != shipmentNumber) continue;
            shipment.setValue(shipSeqNo, 0);
            shipment.setValue(QStringLiteral("Status"), QStringLiteral("REC"));
            shipment.update();
        }
    }
    return true;
}
