#include "platform/controls/ValidationList.h"

#include "platform/ui/Prompter.h"

#include <QTabWidget>

namespace controls {

ValidationList& ValidationList::add(std::function<bool()> failed, QWidget* control, const QString& message, int tab) {
    checks_.append({std::move(failed), control, message, tab});
    return *this;
}

const Validation* ValidationList::firstFailure() const {
    for (const Validation& v : checks_)
        if (v.failed && v.failed()) return &v;
    return nullptr;
}

bool ValidationList::run(QTabWidget* tabs) const {
    const Validation* v = firstFailure();
    if (!v) return true;
    ui::msg(v->message);
    if (tabs && v->tab >= 0 && v->tab < tabs->count()) tabs->setCurrentIndex(v->tab);
    if (v->control && v->control->isEnabled()) v->control->setFocus(Qt::OtherFocusReason);
    return false;
}

}  // namespace controls
