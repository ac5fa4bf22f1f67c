#include "common/lists/CodeEditor.h"

#include "common/AfterSave.h"
#include "common/Session.h"
#include "common/UnknownSave.h"
#include "common/lists/CodeListPane.h"
#include "common/lists/CodeListWindow.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/RecordHandOver.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Transaction.h"
#include "platform/trace/Trace.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <optional>

namespace common::lists {
namespace {

// True when two values of a row are the same code: text compares trimmed and without
// regard to case, as the database compares it; numbers by value.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    const int ta = a.typeId();
    if (ta == QMetaType::QString || b.typeId() == QMetaType::QString)
        return trimBlanks(a.toString()).compare(trimBlanks(b.toString()), Qt::CaseInsensitive) == 0;
    return std::fabs(a.toDouble() - b.toDouble()) < 1e-9;
}

}  // namespace

CodeEditor::CodeEditor(const CodeTable& table, CodeListPane* list, QWidget* parent)
    : QDialog(parent), table_(table), list_(list) {
    setObjectName(table_.editorName);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    build();
    openWorkingCopy();
}

controls::DataControl* CodeEditor::listData() const { return list_->dataControl(); }

bool CodeEditor::adding() const { return Session::instance().codeLists().editMode(table_.editModeName) == QLatin1String("A"); }

bool CodeEditor::guard(const QString& handler, const std::function<void()>& body) {
    return trace::guard(table_.editorSource, QStringLiteral("Sub ") + handler, body);
}

void CodeEditor::build() {
    const bool editing = Session::instance().codeLists().editMode(table_.editModeName) == QLatin1String("E");
    setWindowTitle(editing ? table_.editCaption : table_.addCaption);
    if (table_.editorSize.isValid()) resize(table_.editorSize);

    auto* layout = new QGridLayout(this);
    work_ = new controls::DataControl(this);
    work_->setObjectName(QStringLiteral("TData1"));
    work_->setWorkingLayout(table_.effectiveWorkingCopy(), 1);
    work_->hide();

    int row = 0;
    for (const EditorInput& in : table_.inputs) {
        if (!in.label.isEmpty()) {
            auto* label = new QLabel(in.label, this);
            if (!in.labelName.isEmpty()) label->setObjectName(in.labelName);
            layout->addWidget(label, row, 0);
        }
        QWidget* w = controls::makeBoundInput(in, work_, this);
        if (in.kind == InputKind::Text && in.cleaned) {
            const QString name = in.name;
            connect(static_cast<controls::TextInput*>(w), &controls::TextInput::lostFocus, this, [this, name] { clean(name); });
        }
        if (in.lockedInEdit) w->setEnabled(!editing);
        inputs_.insert(in.name, w);
        layout->addWidget(w, row, 1);
        ++row;
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* save = new QPushButton(table_.saveCaption, this);
    save->setObjectName(QStringLiteral("cmdSave"));
    auto* exit = new QPushButton(table_.closeCaption, this);
    exit->setObjectName(table_.closeName);
    save->setAutoDefault(false);
    exit->setAutoDefault(false);
    save->setDefault(table_.saveIsDefault);
    buttons->addWidget(save);
    buttons->addWidget(exit);
    layout->addWidget(work_, row, 0, 1, 2);
    layout->addLayout(buttons, row + 1, 0, 1, 2);
    connect(save, &QPushButton::clicked, this, &CodeEditor::save);
    connect(exit, &QPushButton::clicked, this, &CodeEditor::exitEditor);
    ui::escapeClicks(this, exit);

    if (table_.hooks.editorBuilt) table_.hooks.editorBuilt(*this);
}

void CodeEditor::openWorkingCopy() {
    const bool add = Session::instance().codeLists().editMode(table_.editModeName) == QLatin1String("A");
    guard(QStringLiteral("TData1_OpenData"), [&] {
        if (!add) controls::LoadEditRecord(listData(), work_);
    });
    guard(QStringLiteral("TData1_OpenDataComplete"), [&] {
        // A new row belongs to the current customer and to the master's current row; an
        // edited row keeps its own key, so an edit never moves it to another customer.
        if (add && table_.scope == Scope::Customer) {
            const CustomerKey& key = Session::instance().currentCustomer();
            work_->setValue(QStringLiteral("CustomerId"), key.customerId);
            work_->setValue(QStringLiteral("Division"), key.division);
            work_->setValue(QStringLiteral("Department"), key.department);
        }
        if (add && list_->master()) {
            for (const MasterLink& l : table_.masterLinks)
                work_->setValue(l.field, list_->master()->dataControl()->value(l.masterField));
        }
        if (table_.hooks.stamp) table_.hooks.stamp(*this, add);
    });
    work_->loadInputs();
}

QString CodeEditor::inputText(const QString& name) const {
    QWidget* w = inputs_.value(name);
    if (auto* t = qobject_cast<controls::TextInput*>(w)) return t->text();
    if (auto* n = qobject_cast<controls::NumberInput*>(w)) return n->text();
    if (auto* c = qobject_cast<controls::CheckInput*>(w)) return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

void CodeEditor::clean(const QString& name) {
    // Text is stored as typed: only a double quote becomes a backquote.
    auto* t = qobject_cast<controls::TextInput*>(inputs_.value(name));
    if (!t || !t->text().contains(QLatin1Char('"'))) return;
    t->setText(QString(t->text()).replace(QLatin1Char('"'), QLatin1Char('`')));
    t->commitToField();
}

bool CodeEditor::requiredMissing() {
    if (table_.requiredInput.isEmpty() || !IsBlank(inputText(table_.requiredInput))) return false;
    ui::msg(table_.requiredMessage);
    if (QWidget* w = inputs_.value(table_.requiredInput); w && w->isEnabled()) w->setFocus();
    return true;
}

QVariant CodeEditor::storedForm(const QString& field) const {
    // A blank text is stored as the empty text, so it is looked for as such.
    const QVariant v = work_->value(field);
    const data::Recordset& rs = work_->recordset();
    const int i = rs.fieldIndex(field);
    if (i >= 0 && rs.field(i).type == data::ColType::Text && v.isNull()) return QString(QLatin1String(""));
    return v;
}

bool CodeEditor::duplicateExists() {
    QStringList where;
    QVariantList params;
    QStringList fields = table_.effectiveUnique();
    for (const MasterLink& l : table_.masterLinks)
        if (!fields.contains(l.field, Qt::CaseInsensitive)) fields << l.field;
    for (const QString& f : fields) {
        where << data::q(f) + QStringLiteral(" = ?");
        params << storedForm(f);
    }
    if (table_.scope == Scope::Customer) {
        const CustomerKey& key = Session::instance().currentCustomer();
        where << CustomerKey::where();
        params << key.values();
    }
    const QString sql = QStringLiteral("SELECT ") + data::q(table_.codeField) + QStringLiteral(" FROM ") +
                        data::q(table_.table) + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return data::ConnectionSettings::instance().RunQuery(sql, params).count() > 0;
}

void CodeEditor::save() {
    guard(QStringLiteral("cmdSave_Click"), [this] {
        ui::BusyCursor busy;
        if (!work_->commitInputs()) return;
        if (requiredMissing()) return;
        if (table_.hooks.validate && !table_.hooks.validate(*this)) return;
        const bool add = adding();
        controls::DataControl* list = listData();
        if (add) {
            if (!table_.duplicateMessage.isEmpty() && duplicateExists()) {
                ui::msg(table_.duplicateMessage);
                return;
            }
            try {
                list->addNew();
            } catch (const data::DbError& e) {
                writeFailed(QStringLiteral("Unable to add record."), e, table_.addFailureClosesList);
                return;
            }
        }
        try {
            // The row, read back as stored, and any further rows the table writes with it are
            // one transaction: a failure before the commit leaves nothing stored.
            data::Transaction together;
            controls::SaveEditRecord(work_, list);
            list->update();
            if (table_.hooks.written) table_.hooks.written(*this, add);
            together.commit();
        } catch (const data::DbError& e) {
            if (e.kind() == data::ErrorKind::CommitUnknown) {
                // Perhaps stored: the editor closes, so that the same row is not written
                // again, and the list shows what the server holds, for the user to check.
                list->cancelUpdate();
                TellUnknownSave(e, [this] { list_->rereadRows(); });
                reject();
                return;
            }
            if (e.kind() == data::ErrorKind::Parameter) {
                // A value no column stores: nothing is written, editor and list stay open with it.
                list->cancelUpdate();
                if (table_.hooks.written && add) list_->refresh();
                ui::msg(data::failedWriteMessage(table_.writeFailedMessage, e));
                return;
            }
            if (e.kind() == data::ErrorKind::Concurrency && table_.conflictReported) concurrencyFailed();
            else writeFailed(table_.writeFailedMessage, e, table_.failureClosesList);
            // The list forgets a new row whose save was undone.
            if (add) list_->refresh();
            return;
        } catch (...) {
            // A value the row refuses: nothing is written, the editor stays open with it.
            list->cancelUpdate();
            throw;
        }
        if (add) {
            // Stored: the editor closes as after any save, even when the list cannot be read again.
            QVariantList values;
            for (const QString& f : table_.effectiveUnique()) values << storedForm(f);
            AfterSave(table_.savedListUnread, [&] {
                list_->rereadRows();
                findAdded(values);
            });
        }
        Session::instance().codeLists().editMode(table_.editModeName) = QStringLiteral(".");
        if (table_.hooks.saved && table_.hooks.saved(*this, add)) return;
        accept();
    });
}

void CodeEditor::findAdded(const QVariantList& values) {
    const QStringList fields = table_.effectiveUnique();
    listData()->find(
        [&](const data::Recordset& r) {
            for (int i = 0; i < fields.size(); ++i)
                if (!sameValue(r.value(fields.at(i)), values.at(i))) return false;
            return true;
        },
        true);
}

void CodeEditor::writeFailed(const QString& lead, const data::DbError& error, bool closesList) {
    ui::msg(data::failedWriteMessage(lead, error));
    listData()->cancelUpdate();
    reject();
    closesList_ = closesList;
}

void CodeEditor::concurrencyFailed() {
    ui::msg(data::kConcurrencyMessage);
    controls::DataControl* list = listData();
    const int position = list->position();
    list->cancelUpdate();
    list->requery();
    list->setPosition(position);
    reject();
    closesList_ = table_.conflictClosesList;
}

void CodeEditor::exitEditor() {
    guard(QStringLiteral("cmdExit_Click"), [this] {
        Session::instance().codeLists().editMode(table_.editModeName) = QStringLiteral(".");
        reject();
    });
}

}  // namespace common::lists
