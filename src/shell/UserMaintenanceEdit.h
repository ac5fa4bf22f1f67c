#pragma once
// The user editor: adds, copies or edits one user on a one-row working copy, keeps the
// rights boxes in step through the rights rules, validates, and hands the row back to the
// user list's data control, which writes it. After a failed write it closes itself and
// asks the list to close too.

#include "shell/UserRightsRules.h"

#include <QDialog>
#include <QHash>

class QLineEdit;
class QPushButton;

namespace controls {
class CheckInput;
class DataControl;
class NumberInput;
class TextInput;
}  // namespace controls

namespace shell {

class UserMaintenanceEdit : public QDialog {
    Q_OBJECT
public:
    // `list` is the user list's data control, standing on the user to edit or copy.
    UserMaintenanceEdit(controls::DataControl* list, QWidget* parent = nullptr);
    ~UserMaintenanceEdit() override;

    // True after a failed write: the list window is to close as well.
    bool closesList() const { return closesList_; }

    // The message that refuses adding a user without a password.
    static inline const QString kPasswordRequired = QStringLiteral("A Password is Required!");

private:
    void buildForm();
    QWidget* buildRights();
    void TData1_OpenData();
    void Form_Activate();
    void boxClicked(controls::CheckInput* box);
    void apply(const RuleEffect& effect);
    void selectAll(bool on);
    void cmdSave_Click();
    void cmdCancel_Click();
    bool validate(QString& hash);
    bool gunIdTaken(int gunId) const;
    // Shows the message, cancels the list's pending change and closes both windows.
    void writeFailed(const QString& message);
    void stop(const QString& message, QWidget* focus);

    controls::DataControl* list_;
    controls::DataControl* TData1;
    controls::TextInput* txtUserId;
    controls::TextInput* txtUserName;
    controls::TextInput* txtEmail;
    controls::NumberInput* txtGunId;
    QLineEdit* txtNPass;
    QLineEdit* txtCPass;
    QPushButton* cmdSelectAll;
    QPushButton* cmdSelectNone;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;
    QHash<QString, controls::CheckInput*> boxes_;
    RightsRules rules_;
    bool loading_ = true;
    bool closesList_ = false;
};

}  // namespace shell
