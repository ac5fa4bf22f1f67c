#pragma once
// What the product code tables add to the code-table family.

#include "common/lists/CodeTable.h"

namespace codes {

// A list window whose navigator gives its data control the application title as the title
// of its own prompts on every press it handles (all but a delete refused while the data
// control is busy).
CodeListWindow* titledNavigatorList(const CodeTable& table);

}  // namespace codes
