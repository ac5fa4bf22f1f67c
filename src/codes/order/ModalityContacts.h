#pragma once
// The responsible contacts of the modality code open in `ModalityCodeUpdate`: a grid over
// the data control TData2 with its navigator, the hidden Add and the Edit button, and the
// contact editor `ModalityRespEdit`, which adds one contact or changes the current one.
// Contacts are written as soon as their editor saves, independent of the code's Save;
// they can be added once the code is stored.

#include <QDialog>
#include <QWidget>

class QComboBox;
class QPushButton;

namespace controls {
class DataControl;
class DataGrid;
class TextInput;
enum class NavButton;
}  // namespace controls

namespace common::lists {
class CodeEditor;
}

namespace codes::order {

class ModalityContacts : public QWidget {
    Q_OBJECT
public:
    // `editor` is the modality code editor whose working copy names the code.
    explicit ModalityContacts(common::lists::CodeEditor& editor, QWidget* parent = nullptr);

    controls::DataControl* dataControl() const { return data_; }
    controls::DataGrid* grid() const { return grid_; }
    common::lists::CodeEditor& codeEditor() const { return editor_; }
    // The code of the editor's working copy.
    QString code() const;
    // Opens the contacts of the stored code (none while the code is new).
    void openContacts();

private:
    void add();
    void edit();
    void navigator(controls::NavButton button, bool* cancel);
    void runEditor(QPushButton* disabled);

    common::lists::CodeEditor& editor_;
    controls::DataControl* data_;
    controls::DataGrid* grid_;
    QPushButton* add_;
    QPushButton* edit_;
    bool stored_ = false;
};

class ModalityRespEdit : public QDialog {
    Q_OBJECT
public:
    explicit ModalityRespEdit(ModalityContacts& contacts, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void stamp();
    void save();
    bool required(controls::TextInput* input, const QString& message);
    bool duplicateExists();

    ModalityContacts& contacts_;
    controls::DataControl* work_;
    controls::TextInput* code_;
    controls::TextInput* name_;
    controls::TextInput* email_;
    QComboBox* userTypes_;
};

}  // namespace codes::order
