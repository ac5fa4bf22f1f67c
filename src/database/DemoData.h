#pragma once
// A small demo data set for a new database: a few active customers and one inactive
// one; two of them with a catalogue, stock and a few stored orders. Rows already present
// are left alone, so it can run again safely.

namespace data {
class Connection;
}

namespace database {

void seedDemoData(data::Connection& connection);

}  // namespace database
