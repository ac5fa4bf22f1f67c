#include "codes/product/ProductCodes.h"

#include "common/lists/CodeListPane.h"
#include "common/lists/CodeListWindow.h"
#include "platform/controls/DataControl.h"
#include "platform/ui/Prompter.h"

namespace codes::product {

using namespace common::lists;

CodeListWindow* titledNavigatorList(const CodeTable& table) {
    auto* window = new CodeListWindow(table);
    controls::DataControl* data = window->mainPane()->dataControl();
    // Runs before the control's own action, after the list's handler.
    QObject::connect(data, &controls::DataControl::buttonPressed, window,
                     [data](controls::NavButton button, bool* cancel) {
                         if (button == controls::NavButton::Delete && *cancel && data->isBusy()) return;
                         data->setTitle(ui::kAppTitle);
                     });
    return window;
}

}  // namespace codes::product
