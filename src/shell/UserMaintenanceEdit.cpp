#include "shell/UserMaintenanceEdit.h"
#include "common/AfterSave.h"
#include "common/Session.h"
#include "common/UnknownSave.h"

#include "common/Passwords.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/RecordHandOver.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Transaction.h"
#include "platform/trace/Trace.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "shell/UserMaintenance.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {
namespace {

const QString kUserMaintenanceEditSource = QStringLiteral("Qv010301");

void userMaintenanceEditHandler(const QString& signature, const std::function<void()>& body) {
    trace::guard(kUserMaintenanceEditSource, signature, [&] {
        trace::logEntry(kUserMaintenanceEditSource, signature, QStringLiteral("()"));
        body();
        trace::logExit(kUserMaintenanceEditSource, signature);
    });
}

void userMaintenanceEditDefaultPointer() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// A double quote becomes a backquote when the user leaves the box; apostrophes stay.
void cleanOnLeave(controls::TextInput* box) {
    QObject::connect(box, &controls::TextInput::lostFocus, box, [box] {
        if (!box->text().contains(QLatin1Char('"'))) return;
        box->setText(QString(box->text()).replace(QLatin1Char('"'), QLatin1Char('`')));
        box->commitToField();
    });
}

// The statement with %1 the users table, %2 UserId and %3 GunId, each wherever it stands
// (a statement may use only some of them).
QString sql(const char* text) {
    return QString::fromLatin1(text)
        .replace(QLatin1String("%1"), data::q(QStringLiteral("Security")))
        .replace(QLatin1String("%2"), data::q(QStringLiteral("UserId")))
        .replace(QLatin1String("%3"), data::q(QStringLiteral("GunId")));
}

}  // namespace

UserMaintenanceEdit::UserMaintenanceEdit(controls::DataControl* list, QWidget* parent) : QDialog(parent), list_(list) {
    setObjectName(QStringLiteral("UserMaintenanceEdit"));
    setWindowTitle(QStringLiteral("User Info"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Form_Load: the loading flag holds until the set-up below ends.
    loading_ = true;
    buildForm();
    userMaintenanceEditHandler(QStringLiteral("Sub TData1_OpenData"), [this] { TData1_OpenData(); });
    userMaintenanceEditHandler(QStringLiteral("Sub Form_Activate"), [this] { Form_Activate(); });
}

UserMaintenanceEdit::~UserMaintenanceEdit() {
    // Form_Unload, Form_Terminate.
    Session::instance().userEdit().UserCopyMode = false;
    userMaintenanceEditDefaultPointer();
}

void UserMaintenanceEdit::buildForm() {
    using data::ColType;
    TData1 = new controls::DataControl(this);
    TData1->setObjectName(QStringLiteral("TData1"));
    TData1->hide();
    QList<data::FieldInfo> fields{controls::workField(QStringLiteral("UserId"), ColType::Text, 5),
                                  controls::workField(QStringLiteral("UserName"), ColType::Text, 50),
                                  controls::workField(QStringLiteral("EmailAddress"), ColType::Text, 200),
                                  controls::workField(QStringLiteral("GunId"), ColType::Int32)};
    for (const RightBox& b : rightBoxes()) fields << controls::workField(b.column, ColType::Bool);
    TData1->setWorkingLayout(fields, 1);

    auto text = [this](const char* name, const char* field, int max) {
        auto* t = new controls::TextInput(this);
        t->setObjectName(QString::fromLatin1(name));
        t->bind(TData1, QString::fromLatin1(field));
        t->setMaxLength(max);
        return t;
    };
    txtUserId = text("txtUserId", "UserId", 5);
    txtUserName = text("txtUserName", "UserName", 50);
    txtEmail = text("txtEmail", "EmailAddress", 50);
    cleanOnLeave(txtUserId);
    cleanOnLeave(txtUserName);
    txtGunId = new controls::NumberInput(this);
    txtGunId->setObjectName(QStringLiteral("txtGunId"));
    txtGunId->setDisplayFormat(QStringLiteral("0"));
    txtGunId->setEditFormat(QStringLiteral("0"));
    txtGunId->setRange(0, 99999);
    txtGunId->bind(TData1, QStringLiteral("GunId"));
    auto password = [this](const char* name) {
        auto* p = new QLineEdit(this);
        p->setObjectName(QString::fromLatin1(name));
        p->setMaxLength(15);
        p->setEchoMode(QLineEdit::Password);
        return p;
    };
    txtNPass = password("txtNPass");
    txtCPass = password("txtCPass");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User ID:"), txtUserId);
    form->addRow(QStringLiteral("User Name:"), txtUserName);
    form->addRow(QStringLiteral("Email Address"), txtEmail);
    form->addRow(QStringLiteral("Gun ID:"), txtGunId);
    form->addRow(QStringLiteral("New Password:"), txtNPass);
    form->addRow(QStringLiteral("Confirm Password:"), txtCPass);

    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdSave, cmdCancel}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buildRights());
    layout->addLayout(buttons);
    layout->addWidget(TData1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdSave, &QPushButton::clicked, this, &UserMaintenanceEdit::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &UserMaintenanceEdit::cmdCancel_Click);
    ui::escapeClicks(this, cmdCancel);
}

QWidget* UserMaintenanceEdit::buildRights() {
    auto* frame = new QGroupBox(QStringLiteral("Rights"), this);
    frame->setObjectName(QStringLiteral("fraRights"));
    auto* grid = new QGridLayout(frame);
    const QStringList headings{QStringLiteral("General"), QStringLiteral("Customer"), QStringLiteral("Orders"),
                               QStringLiteral("Invoicing"), QStringLiteral("Tables"), QStringLiteral("Other")};
    QHash<QString, int> rowOf;
    for (int c = 0; c < headings.size(); ++c) {
        auto* label = new QLabel(headings[c], frame);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        grid->addWidget(label, 0, c);
        rowOf[headings[c]] = 1;
    }
    for (const RightBox& b : rightBoxes()) {
        auto* box = new controls::CheckInput(frame);
        box->setObjectName(b.box);
        box->setText(b.caption);
        box->bind(TData1, b.column);
        box->setVisible(!b.hidden);
        if (!b.hidden) grid->addWidget(box, rowOf[b.heading]++, int(headings.indexOf(b.heading)));
        boxes_.insert(b.box, box);
        // clicked comes from the user (and click()), never from loading a value.
        connect(box, &QCheckBox::clicked, this, [this, box] { boxClicked(box); });
    }
    cmdSelectAll = new QPushButton(QStringLiteral("Select All"), frame);
    cmdSelectAll->setObjectName(QStringLiteral("cmdSelectAll"));
    cmdSelectNone = new QPushButton(QStringLiteral("Select None"), frame);
    cmdSelectNone->setObjectName(QStringLiteral("cmdSelectNone"));
    for (QPushButton* b : {cmdSelectAll, cmdSelectNone}) b->setAutoDefault(false);
    int last = 0;
    for (int r : rowOf) last = std::max(last, r);
    grid->addWidget(cmdSelectAll, last, 0);
    grid->addWidget(cmdSelectNone, last, 1);
    connect(cmdSelectAll, &QPushButton::clicked, this,
            [this] { userMaintenanceEditHandler(QStringLiteral("Sub cmdSelectAll_Click"), [this] { selectAll(true); }); });
    connect(cmdSelectNone, &QPushButton::clicked, this,
            [this] { userMaintenanceEditHandler(QStringLiteral("Sub cmdSelectNone_Click"), [this] { selectAll(false); }); });
    return frame;
}

void UserMaintenanceEdit::TData1_OpenData() {
    if (Session::instance().userEdit().UserEditMode == QLatin1String("E")) controls::LoadEditRecord(list_, TData1);
    else TData1->loadInputs();
}

void UserMaintenanceEdit::Form_Activate() {
    userMaintenanceEditDefaultPointer();
    const UserEditHandOver& h = Session::instance().userEdit();
    if (h.UserEditMode == QLatin1String("E")) {
        txtUserId->setEnabled(false);
        setWindowTitle(QStringLiteral("Update User Info"));
    } else if (!h.UserCopyMode) {
        txtUserId->setEnabled(true);
        setWindowTitle(QStringLiteral("Add User"));
        for (controls::CheckInput* box : boxes_) box->setCheckState(Qt::Unchecked);
        TData1->commitInputs();
    }
    if (h.UserCopyMode) {
        // The new user starts with the rights of the user standing in the list, except those
        // that only a deliberate tick grants.
        for (const RightBox& b : rightBoxes()) {
            const QVariant v = list_->value(b.column);
            TData1->setValue(b.column, !b.tickOnly && !v.isNull() && v.toBool());
        }
        TData1->loadInputs();
    }
    QHash<QString, int> values;
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it) values.insert(it.key(), it.value()->checkValue());
    rules_.load(values);
    txtGunId->setEnabled(boxes_.value(kGunUserBox)->checkValue() == 1);
    loading_ = false;
}

void UserMaintenanceEdit::boxClicked(controls::CheckInput* box) {
    if (loading_) return;
    const QString name = box->objectName();
    userMaintenanceEditHandler(QStringLiteral("Sub ") + name + QStringLiteral("_Click"),
                               [this, box, name] { apply(rules_.click(name, box->checkValue())); });
}

void UserMaintenanceEdit::selectAll(bool on) { apply(rules_.selectAll(on)); }

void UserMaintenanceEdit::apply(const RuleEffect& effect) {
    for (const auto& [name, value] : effect.changes) {
        controls::CheckInput* box = boxes_.value(name);
        box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        box->commitToField();
    }
    if (effect.clearGunId) {
        txtGunId->setValue(0);
        txtGunId->commitToField();
    }
    if (effect.gunIdEnabled) txtGunId->setEnabled(*effect.gunIdEnabled);
    userMaintenanceEditDefaultPointer();
}

void UserMaintenanceEdit::stop(const QString& message, QWidget* focus) {
    ui::msg(message);
    focus->setFocus();
    userMaintenanceEditDefaultPointer();
}

bool UserMaintenanceEdit::gunIdTaken(int gunId) const {
    if (gunId == 1) return true;  // kept back: never given to a user
    data::Recordset rs;
    if (Session::instance().userEdit().UserEditMode == QLatin1String("A"))
        rs = data::ConnectionSettings::instance().RunQuery(sql("SELECT %2 FROM %1 WHERE %3 = ?"), {gunId});
    else
        rs = data::ConnectionSettings::instance().RunQuery(sql("SELECT %2 FROM %1 WHERE %3 = ? AND %2 <> ?"),
                                                           {gunId, list_->value(QStringLiteral("UserId"))});
    return rs.count() > 0;
}

// Steps that may stop the save; on success `hash` holds the new password's hash, or is
// empty when the stored password stays.
bool UserMaintenanceEdit::validate(QString& hash) {
    const bool adding = Session::instance().userEdit().UserEditMode == QLatin1String("A");
    const bool gunUser = boxes_.value(kGunUserBox)->checkValue() == 1;
    const QVariant gunId = txtGunId->value();
    if (IsBlank(txtUserId->text())) return stop(QStringLiteral("A User ID is Required!"), txtUserId), false;
    if (gunUser && (gunId.isNull() || gunId.toInt() == 0))
        return stop(QStringLiteral("A Gun ID is Required!"), txtGunId), false;
    if (txtNPass->text().toUpper() != txtCPass->text().toUpper())
        return stop(QStringLiteral("Passwords Do Not Match!"), txtNPass), false;
    if (adding && IsBlank(txtNPass->text())) return stop(kPasswordRequired, txtNPass), false;
    if (gunUser && gunIdTaken(gunId.toInt())) return stop(QStringLiteral("This Gun ID Already Exists!"), txtGunId), false;
    if (adding) {
        const data::Recordset dup = data::ConnectionSettings::instance().RunQuery(
            sql("SELECT %2 FROM %1 WHERE %2 = ?"), {trimBlanks(txtUserId->text()).toUpper()});
        if (dup.count() > 0) return stop(QStringLiteral("This User ID Already Exists!"), txtUserId), false;
    }
    if (!IsBlank(txtNPass->text())) {
        hash = hashUserPassword(txtCPass->text());
        if (hash.isEmpty()) return stop(QStringLiteral("The password cannot be stored."), txtNPass), false;
    }
    return true;
}

void UserMaintenanceEdit::cmdSave_Click() {
    userMaintenanceEditHandler(QStringLiteral("Sub cmdSave_Click"), [this] {
        ui::BusyCursor busy;
        // A box that refuses its text has said why and keeps it: nothing is saved.
        if (!TData1->commitInputs()) return;
        QString hash;
        if (!validate(hash)) return;
        const bool adding = Session::instance().userEdit().UserEditMode == QLatin1String("A");
        if (adding) {
            try {
                list_->addNew();
            } catch (const data::DbError& e) {
                writeFailed(data::failedWriteMessage(QStringLiteral("Unable to add record."), e));
                return;
            }
        }
        const QString userId = trimBlanks(txtUserId->text()).toUpper();
        txtUserId->setText(userId);
        txtUserId->commitToField();
        try {
            // In a transaction: a commit whose answer is lost is asked after before anything is
            // told, and the write waits while an earlier commit's outcome is not known.
            data::Transaction transaction;
            controls::SaveEditRecord(TData1, list_);
            if (!hash.isEmpty()) list_->setValue(QStringLiteral("Password"), hash);
            list_->update();
            transaction.commit();
        } catch (const data::DbError& e) {
            if (e.kind() == data::ErrorKind::CommitUnknown) {
                // Perhaps stored: the editor closes, so that the user is not written again,
                // and the list shows what the server holds, for the user to check.
                list_->cancelUpdate();
                TellUnknownSave(e, [this] { RefreshRows(*list_); });
                Session::instance().userEdit().UserEditMode = QStringLiteral(".");
                reject();
                return;
            }
            if (e.kind() == data::ErrorKind::Concurrency) writeFailed(data::kConcurrencyMessage);
            else writeFailed(data::failedWriteMessage(QStringLiteral("Unable to update record."), e));
            return;
        } catch (const std::exception& e) {
            writeFailed(QStringLiteral("Unable to update record.\nError Number 0\n") + QString::fromUtf8(e.what()));
            return;
        }
        if (adding) {
            list_->requery();
            list_->find([userId](const data::Recordset& r) {
                return trimBlanks(r.value(QStringLiteral("UserId")).toString()).compare(userId, Qt::CaseInsensitive) == 0;
            });
        }
        Session::instance().userEdit().UserEditMode = QStringLiteral(".");
        accept();
    });
    userMaintenanceEditDefaultPointer();
}

void UserMaintenanceEdit::writeFailed(const QString& message) {
    ui::msg(message);
    list_->cancelUpdate();
    closesList_ = true;
    reject();
}

void UserMaintenanceEdit::cmdCancel_Click() {
    userMaintenanceEditHandler(QStringLiteral("Sub cmdCancel_Click"), [this] {
        Session::instance().userEdit().UserEditMode = QStringLiteral(".");
        reject();
    });
    userMaintenanceEditDefaultPointer();
}

}  // namespace shell
