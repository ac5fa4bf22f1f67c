#pragma once
// The navigator's filter button of a list window: leaving filter entry keeps the data
// control's filter text in the code lists' `ListFilter` (the empty text when no rows are
// left), then the grid switches between filter entry (editable) and browsing (read-only,
// whole row highlighted).

#include <functional>

namespace controls {
class DataControl;
class DataGrid;
}  // namespace controls

namespace common::lists {

// Toggles filter entry; `ending` runs when filter entry ends, after the filter text is kept
// and before the empty test. True when filter entry is now on.
bool toggleListFilter(controls::DataControl* data, controls::DataGrid* grid, const std::function<void()>& ending = {});

}  // namespace common::lists
