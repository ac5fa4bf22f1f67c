#pragma once
// Copy Product without its prompts: a new product of the customer under a new identifier
// and revision, copied from an existing one with its bill of materials (every revision)
// and an empty on-hand row, in one transaction.

#include "platform/types/CustomerKey.h"

#include <QString>

namespace data {
class Connection;
}

namespace catalogue {

enum class CopyOutcome { Copied, SourceGone, IdentifierInUse };

// Copies sourceId to newId / newRevision on the connection in one transaction, with a
// bill-of-materials history row by userId for every line the copy adds; nothing is written
// when the source product is gone or the new identifier is in use (any revision).
CopyOutcome CopyProductRows(data::Connection& c, const CustomerKey& key, const QString& sourceId, const QString& newId,
                            const QString& newRevision, const QString& userId);

// Whether the customer has a product of that identifier (any revision, any case).
bool productExists(data::Connection& c, const CustomerKey& key, const QString& productId);

}  // namespace catalogue
