#pragma once
// What the product code tables add to the code-table family.

#include "common/lists/CodeTable.h"

namespace codes::product {

// A list window whose navigator gives its data control the application title as the title
// of its own prompts on every press it handles (all but a delete refused while the data
// control is busy).
common::lists::CodeListWindow* titledNavigatorList(const common::lists::CodeTable& table);

}  // namespace codes::product
