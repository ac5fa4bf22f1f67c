#pragma once
// The sign-in window: a user from the list of active users, the password, and on request
// a new password typed twice.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;

namespace shell {

class LoginScreen : public QDialog {
    Q_OBJECT
public:
    explicit LoginScreen(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadUsers();
    void cmdChangePassword_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void reject() override;

    QComboBox* cboUserList_;
    QLineEdit* password_;
    QLineEdit* newPass_;
    QLineEdit* newPass2_;
    QLabel* newPassLabel_;
    QLabel* newPass2Label_;
    QPushButton* cmdChangePassword_;
    QLabel* lblNoUsers_;
};

}  // namespace shell
