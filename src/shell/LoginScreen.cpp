#include "shell/LoginScreen.h"

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/settings/IniFile.h"
#include "platform/trace/Trace.h"
#include "platform/types/Values.h"
#include "platform/ui/Prompter.h"
#include "shell/SignIn.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {
namespace {

QLineEdit* passwordField(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setEchoMode(QLineEdit::Password);
    return e;
}

}  // namespace

LoginScreen::LoginScreen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LoginScreen"));
    setWindowTitle(QStringLiteral("Login"));

    cboUserList_ = new QComboBox(this);
    cboUserList_->setObjectName(QStringLiteral("cboUserList"));
    password_ = passwordField("PASSWORD", this);
    newPass_ = passwordField("NEWPASS", this);
    newPass2_ = passwordField("NEWPASS2", this);
    newPassLabel_ = new QLabel(QStringLiteral("New Password:"), this);
    newPass2Label_ = new QLabel(QStringLiteral("Confirm Password:"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("User ID:"), this), 0, 0);
    grid->addWidget(cboUserList_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Password:"), this), 1, 0);
    grid->addWidget(password_, 1, 1);
    grid->addWidget(newPassLabel_, 2, 0);
    grid->addWidget(newPass_, 2, 1);
    grid->addWidget(newPass2Label_, 3, 0);
    grid->addWidget(newPass2_, 3, 1);

    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdChangePassword_ = new QPushButton(QStringLiteral("Change Password >>"), this);
    cmdChangePassword_->setObjectName(QStringLiteral("cmdChangePassword"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdChangePassword_);

    // Shown only over a database without any user: one that was never prepared.
    lblNoUsers_ = new QLabel(this);
    lblNoUsers_->setObjectName(QStringLiteral("lblNoUsers"));
    lblNoUsers_->setTextFormat(Qt::PlainText);  // it names the database
    lblNoUsers_->setWordWrap(true);
    lblNoUsers_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblNoUsers_->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblNoUsers_);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this,
            [this] { trace::guard(QStringLiteral("LoginScreen"), QStringLiteral("Sub cmdOK_Click"), [this] { cmdOK_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &LoginScreen::cmdCancel_Click);
    connect(cmdChangePassword_, &QPushButton::clicked, this, &LoginScreen::cmdChangePassword_Click);

    // The compact window: the new-password fields show on request only.
    for (QWidget* w : {static_cast<QWidget*>(newPass_), static_cast<QWidget*>(newPass2_),
                       static_cast<QWidget*>(newPassLabel_), static_cast<QWidget*>(newPass2Label_)})
        w->setVisible(false);
    loadUsers();
}

void LoginScreen::loadUsers() {
    const QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = 'ACTIVE' ORDER BY %2, %1")
                            .arg(data::q(QStringLiteral("UserId")), data::q(QStringLiteral("UserName")),
                                 data::q(QStringLiteral("Security")), data::q(QStringLiteral("Status")));
    data::Recordset rs = data::MainConnection().select(sql, {}, QString(), true);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        cboUserList_->addItem(rs.value(QStringLiteral("UserName")).toString(), rs.value(QStringLiteral("UserId")).toString());
    cboUserList_->setCurrentIndex(-1);
    if (cboUserList_->count() > 0) return;
    data::Connection& connection = data::MainConnection();
    if (connection.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(data::q(QStringLiteral("Security")))).toInt() > 0)
        return;
    lblNoUsers_->setFixedWidth(360);
    lblNoUsers_->setText(QStringLiteral("The database %1 has no users: it was never prepared. Prepare it once, on one "
                                        "workstation, with the option --prepare-database (bash scripts/run.sh "
                                        "--prepare-database): it adds the user ADMIN and prints its password.")
                             .arg(connection.spec().database));
    lblNoUsers_->setVisible(true);
}

void LoginScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QString last = Session::instance().settings().LastUserId;
    if (!IsBlank(last)) {
        const int i = cboUserList_->findData(last.trimmed(), Qt::UserRole, Qt::MatchFixedString);
        if (i >= 0) {
            cboUserList_->setCurrentIndex(i);
            // The user is known: the password is what is typed next.
            password_->setFocus();
        }
    }
}

void LoginScreen::cmdChangePassword_Click() {
    for (QWidget* w : {static_cast<QWidget*>(newPass_), static_cast<QWidget*>(newPass2_),
                       static_cast<QWidget*>(newPassLabel_), static_cast<QWidget*>(newPass2Label_)})
        w->setVisible(true);
    cmdChangePassword_->setVisible(false);
    newPass_->setFocus();
}

void LoginScreen::cmdOK_Click() {
    const QString newPass = newPass_->text();
    if (!IsBlank(newPass) && newPass.toUpper() != newPass2_->text().toUpper()) {
        ui::msg(QStringLiteral("New Passwords do not match."));
        newPass_->setFocus();
        return;
    }
    const QString userId = cboUserList_->currentData().toString().trimmed().toUpper();
    switch (checkCredentials(userId, password_->text())) {
    case Credentials::NoUser:
        ui::msg(QStringLiteral("User ID does not exist."));
        cboUserList_->setFocus();
        return;
    case Credentials::WrongPassword:
        ui::msg(QStringLiteral("Password is incorrect."));
        // The next try starts from an empty box, never appended to the refused text.
        password_->clear();
        password_->setFocus();
        return;
    case Credentials::Ok:
        break;
    }
    if (!IsBlank(newPass.toUpper())) storePassword(userId, newPass);
    Session& session = Session::instance();
    session.setCurrentUserId(userId);
    session.setLoginFailed(false);
    // The sign-in goes on; the user is told that the name will not be offered next time.
    QString error;
    if (!WriteIniString(settings::userIniPath(), QStringLiteral("GENERAL_SETTINGS"), QStringLiteral("LASTUSERID"), userId, &error))
        ui::msg(error + QStringLiteral("\nYour user ID was not kept for the next sign-in."), ui::MessageIcon::Warning);
    accept();
}

void LoginScreen::cmdCancel_Click() { reject(); }

void LoginScreen::reject() {
    Session::instance().setCurrentUserId(QString());
    Session::instance().setLoginFailed(true);
    QDialog::reject();
}

}  // namespace shell
