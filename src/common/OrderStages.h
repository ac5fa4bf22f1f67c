#pragma once
// Questions about order lines for the order windows: whether a stage of a customer's
// status definitions is a production or an end stage, and the confirmation that cancels a
// shipment before one of its lines is changed.

#include "platform/types/CustomerKey.h"

#include <QString>

namespace data {
class Recordset;
}

// Whether the stage (trimmed) is a production stage, or an end stage, in the [Status
// Definitions] of the given customer: the customer of the order whose line is asked
// about, whichever customer is current. A stage the customer does not define is neither.
bool IsProductionStage(const CustomerKey& orderCustomer, const QString& stage);
bool IsEndStage(const CustomerKey& orderCustomer, const QString& stage);

// The customer's e-mail stages (Stage of the status definitions whose Email is set), in
// the order of their Seq, joined by ", "; the empty text when there are none.
QString GetEmailStages(const CustomerKey& customer);
// Whether status (trimmed) is one of the whole stage names of an e-mail stage list as
// GetEmailStages returns it: "SHIP" is not found in "RESHIP".
bool IsEmailStage(const QString& emailStages, const QString& status);

// The question asked before a line of a shipment is changed.
extern const QString kCancelShipmentQuestion;

// Asks whether to cancel the shipment; on Yes every row of lines (through a clone, so the
// caller's position stays) whose ShipSeqNo is shipmentNumber gets ShipSeqNo 0 and Status
// "REC" and is updated. True on Yes. A row that cannot be updated throws; the rows before
// it stay changed.
bool ConfirmCancelShipment(int shipmentNumber, data::Recordset& lines);
