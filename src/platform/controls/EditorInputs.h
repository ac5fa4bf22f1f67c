#pragma once
// Declared inputs of an editor: a text, number or check input bound to a column of the
// editor's working copy, described by a small spec and built by makeBoundInput. The list
// and editor framework declares its editors' inputs with these.

#include <QString>

class QWidget;

namespace controls {

class DataControl;

enum class InputKind { Text, Number, Check, Mask };

struct EditorInput {
    QString name;   // object name (TxtCode, cCode, chkRestrict, txtWeight)
    QString label;  // caption of its label ("Code:"); empty: no label
    QString field;  // working-copy column
    InputKind kind = InputKind::Text;
    int width = 0;              // text: most characters (0: the working-copy column's width)
    bool lockedInEdit = false;  // disabled in edit mode (the code)
    bool cleaned = true;        // text: cleaned when the user leaves it
    QString labelName;          // object name of the label (empty: none)
    // Number inputs.
    QString displayFormat;
    QString editFormat;
    double minimum = -99999;
    double maximum = 99999;
    // Masked inputs: the input mask ("99999-9999;_").
    QString mask;
};

EditorInput textInput(const QString& name, const QString& label, const QString& field, int width,
                      bool lockedInEdit = false);
EditorInput numberInput(const QString& name, const QString& label, const QString& field,
                        const QString& displayFormat, const QString& editFormat, bool lockedInEdit = false);
EditorInput checkInput(const QString& name, const QString& label, const QString& field);
// A masked text input; it is not cleaned when the user leaves it.
EditorInput maskInput(const QString& name, const QString& label, const QString& field, const QString& mask);

// The input a spec describes, named and bound to its field of `work` (which throws on a
// field the working copy lacks). Cleaning on leaving and the lock in edit mode are the
// caller's.
QWidget* makeBoundInput(const EditorInput& spec, DataControl* work, QWidget* parent);

}  // namespace controls
