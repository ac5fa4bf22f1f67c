#include "common/lists/ListFilter.h"

#include "common/Session.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/RecordHandOver.h"

namespace common::lists {

bool toggleListFilter(controls::DataControl* data, controls::DataGrid* grid, const std::function<void()>& ending) {
    QString& listFilter = Session::instance().codeLists().ListFilter;
    if (grid->allowUpdate()) {
        grid->commitPendingInput();
        listFilter = data->filterText();
        if (ending) ending();
        if (controls::IsGridArrayEmpty(data)) listFilter.clear();
    }
    grid->setAllowUpdate(!grid->allowUpdate());
    if (grid->marqueeStyle() == 3) grid->setMarqueeStyle(6);
    else if (grid->marqueeStyle() == 6) grid->setMarqueeStyle(3);
    return grid->allowUpdate();
}

}  // namespace common::lists
