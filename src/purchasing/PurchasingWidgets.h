#pragma once
// Small helpers of the purchase-order windows: a control named as its window's code finds
// it, and a text input bound to a field of a data control.

#include "platform/controls/BoundInputs.h"

namespace purchasing {

template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Text is stored as typed: when the user leaves the input, a double quote becomes a
// backquote and nothing else changes.
inline void cleanedOnLeaving(controls::TextInput* box) {
    QObject::connect(box, &controls::TextInput::lostFocus, box, [box] {
        if (!box->text().contains(QLatin1Char('"'))) return;
        box->setText(QString(box->text()).replace(QLatin1Char('"'), QLatin1Char('`')));
        box->commitToField();
    });
}

inline controls::TextInput* textInput(QWidget* parent, const char* name, controls::DataControl* dc, const char* field) {
    auto* t = named(new controls::TextInput(parent), name);
    t->bind(dc, QLatin1String(field));
    return t;
}

}  // namespace purchasing
