#pragma once
// A field of a working copy or row array, declared by name, kind and (text) width. Holds no
// widget, so code that builds working copies without a window can use it.

#include "platform/data/Recordset.h"

#include <QString>

namespace controls {

inline data::FieldInfo workField(const QString& name, data::ColType type = data::ColType::Text, int size = 0) {
    data::FieldInfo f;
    f.name = name;
    f.type = type;
    f.definedSize = type == data::ColType::Text ? size : 0;
    return f;
}

}  // namespace controls
