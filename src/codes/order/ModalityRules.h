#pragma once
// Rules of the modality codes that the windows apply and tests drive without widgets.

#include "platform/data/Recordset.h"

#include <QString>

namespace data {
class Connection;
}

namespace codes::order {

// Deletes the responsible contacts of the modality code on the current row of `code` (the
// `Modality Responsibility` rows of the same customer key and code), on `connection`.
void DeleteModalityContacts(data::Connection& connection, const data::Recordset& code);

// Deletes the modality code on the current row of `codes` (an updatable recordset of
// `Modality Codes`) together with its responsible contacts (the `Modality Responsibility`
// rows of the same customer key and code), in one transaction on the main connection:
// either both are gone or nothing changed. Throws data::DbError after the rollback.
void DeleteModalityCode(data::Recordset& codes);

}  // namespace codes::order
