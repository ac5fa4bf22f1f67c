#include "platform/controls/EditorInputs.h"

#include "platform/controls/BoundInputs.h"

namespace controls {

namespace {

EditorInput input(const QString& name, const QString& label, const QString& field, InputKind kind, bool lockedInEdit) {
    EditorInput i;
    i.name = name;
    i.label = label;
    i.field = field;
    i.kind = kind;
    i.cleaned = kind == InputKind::Text;
    i.lockedInEdit = lockedInEdit;
    return i;
}

}  // namespace

EditorInput textInput(const QString& name, const QString& label, const QString& field, int width, bool lockedInEdit) {
    EditorInput i = input(name, label, field, InputKind::Text, lockedInEdit);
    i.width = width;
    return i;
}

EditorInput numberInput(const QString& name, const QString& label, const QString& field, const QString& displayFormat,
                        const QString& editFormat, bool lockedInEdit) {
    EditorInput i = input(name, label, field, InputKind::Number, lockedInEdit);
    i.displayFormat = displayFormat;
    i.editFormat = editFormat;
    return i;
}

EditorInput checkInput(const QString& name, const QString& label, const QString& field) {
    return input(name, label, field, InputKind::Check, false);
}

EditorInput maskInput(const QString& name, const QString& label, const QString& field, const QString& mask) {
    EditorInput i = input(name, label, field, InputKind::Mask, false);
    i.mask = mask;
    return i;
}

QWidget* makeBoundInput(const EditorInput& spec, DataControl* work, QWidget* parent) {
    QWidget* w = nullptr;
    if (spec.kind == InputKind::Mask) {
        auto* m = new MaskInput(parent);
        m->setObjectName(spec.name);
        m->bind(work, spec.field);
        m->setMask(spec.mask);
        w = m;
    } else if (spec.kind == InputKind::Text) {
        auto* t = new TextInput(parent);
        t->setObjectName(spec.name);
        t->bind(work, spec.field);
        if (spec.width > 0) t->setMaxLength(spec.width);
        w = t;
    } else if (spec.kind == InputKind::Number) {
        auto* n = new NumberInput(parent);
        n->setObjectName(spec.name);
        n->bind(work, spec.field);
        if (!spec.displayFormat.isEmpty()) n->setDisplayFormat(spec.displayFormat);
        if (!spec.editFormat.isEmpty()) n->setEditFormat(spec.editFormat);
        n->setRange(spec.minimum, spec.maximum);
        w = n;
    } else {
        auto* c = new CheckInput(parent);
        c->setObjectName(spec.name);
        c->bind(work, spec.field);
        w = c;
    }
    return w;
}

}  // namespace controls
