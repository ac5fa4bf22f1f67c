#pragma once
// The base rows that a new database needs: the shared status stages of the key
// GENERIC/GEN/GEN and the named site options. Only rows that are absent are added, so it
// is safe to run on every start after the schema upgrade.

namespace data {
class Connection;
}

namespace database {

void seedBaseData(data::Connection& connection);

}  // namespace database
