#include "common/lists/CodeListPane.h"

#include "common/AfterSave.h"
#include "common/Session.h"
#include "common/UnknownSave.h"
#include "common/lists/CodeEditor.h"
#include "common/lists/CodeListWindow.h"
#include "common/lists/ListFilter.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/RecordHandOver.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Transaction.h"
#include "platform/trace/Trace.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace common::lists {
namespace {

const QString kDeleteQuestion = QStringLiteral("Are you sure you want to DELETE this record?");

QPushButton* makeButton(QWidget* parent, QLayout* layout, const QString& name, const QString& caption, bool shown) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setVisible(shown);
    layout->addWidget(b);
    return b;
}

}  // namespace

CodeListPane::CodeListPane(const CodeTable& table, QWidget* parent) : QWidget(parent), table_(table) {
    setObjectName(table_.dataName + QStringLiteral("_pane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    grid_ = new controls::DataGrid(this);
    grid_->setObjectName(table_.gridName);
    grid_->setCaption(table_.gridCaption);
    data_ = new controls::DataControl(this);
    data_->setObjectName(table_.dataName);
    data_->setCaption(table_.dataCaption);
    grid_->setDataControl(data_);
    for (const ListColumn& c : table_.columns) grid_->addColumn(c.caption, c.field, c.format);
    layout->addWidget(grid_, 1);
    layout->addWidget(data_);

    auto* buttons = new QHBoxLayout;
    add_ = makeButton(this, buttons, table_.addName, QStringLiteral("Add"), table_.addShown);
    edit_ = makeButton(this, buttons, table_.editName, QStringLiteral("Edit"), true);
    delete_ = table_.deleteName.isEmpty() ? nullptr : makeButton(this, buttons, table_.deleteName, QStringLiteral("Delete"), false);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(data_, &controls::DataControl::openData, this, [this] {
        if (rereadFailure_) {
            try {
                openRows();
            } catch (...) {
                *rereadFailure_ = std::current_exception();
            }
            return;
        }
        guard(table_.dataName + QStringLiteral("_OpenData"), [this] { openRows(); });
    });
    connect(data_, &controls::DataControl::buttonPressed, this, &CodeListPane::navigator);
    connect(grid_, &controls::DataGrid::dblClick, this, [this] {
        guard(table_.gridName + QStringLiteral("_DblClick"), [this] {
            if (data_->isBusy() || (master_ && master_->data_->isBusy())) return;
            edit_->click();
        });
    });
    connect(add_, &QPushButton::clicked, this, [this] { guard(table_.addName + QStringLiteral("_Click"), [this] { add(); }); });
    connect(edit_, &QPushButton::clicked, this, [this] { guard(table_.editName + QStringLiteral("_Click"), [this] { edit(); }); });
    if (delete_)
        connect(delete_, &QPushButton::clicked, this, [this] { guard(table_.deleteName + QStringLiteral("_Click"), [this] { remove(); }); });

    if (table_.deletePath == DeletePath::DataControl) {
        // A failed delete is reported while the delete is marked; a completed change of the
        // rows ends the mark.
        connect(data_, &controls::DataControl::error, this, [this](const controls::DataError& e, bool* cancelDisplay) {
            if (Session::instance().codeLists().LastNavButton != kDeleteMarker) return;
            ui::msg(QStringLiteral("Unable to delete record.") + QLatin1Char('\n') + QStringLiteral("Error Number ") +
                    QString::number(e.number) + QLatin1Char('\n') + e.description);
            *cancelDisplay = true;
        });
        connect(data_, &controls::DataControl::recordsetChangeComplete, this, [] { Session::instance().codeLists().LastNavButton.clear(); });
    }
}

CodeListWindow* CodeListPane::listWindow() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* list = qobject_cast<CodeListWindow*>(w)) return list;
    return nullptr;
}

bool CodeListPane::guard(const QString& handler, const std::function<void()>& body) {
    return trace::guard(table_.listSource, QStringLiteral("Sub ") + handler, body);
}

void CodeListPane::setMaster(CodeListPane* master) {
    master_ = master;
    auto follow = [this] {
        if (!data_->isBusy()) refresh();
    };
    connect(master->data_, &controls::DataControl::moveComplete, this, follow);
    refresh();
}

bool CodeListPane::hasMasterRow() const {
    if (!master_) return true;
    const data::Recordset& rs = master_->data_->recordset();
    return rs.isOpen() && !rs.bof() && !rs.eof();
}

bool CodeListPane::refresh() { return data_->refresh(); }

void CodeListPane::rereadRows() {
    std::exception_ptr failure;
    rereadFailure_ = &failure;
    try {
        RefreshRows(*data_);
    } catch (...) {
        rereadFailure_ = nullptr;
        throw;
    }
    rereadFailure_ = nullptr;
    if (failure) std::rethrow_exception(failure);
}

void CodeListPane::openRows() {
    if (table_.hooks.openRows) {
        table_.hooks.openRows(*this);
        return;
    }
    QStringList where;
    QVariantList params;
    if (table_.scope == Scope::Customer) {
        const CustomerKey& key = Session::instance().currentCustomer();
        where << CustomerKey::where();
        params << key.values();
    }
    if (master_) {
        if (!hasMasterRow()) {
            where << QStringLiteral("1 = 0");  // no current master row: nothing to list
        } else {
            for (const MasterLink& l : table_.masterLinks) {
                where << data::q(l.field) + QStringLiteral(" = ?");
                params << master_->data_->value(l.masterField);
            }
        }
    }
    QStringList order;
    for (const QString& f : table_.effectiveOrder()) order << data::q(f);
    QString sql = QStringLiteral("SELECT * FROM ") + data::q(table_.table);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    data_->setRecordset(data::OpenRecordset(sql, QString(), params));
}

// --- navigator ----------------------------------------------------------------------------

void CodeListPane::navigator(controls::NavButton button, bool* cancel) {
    guard(table_.dataName + QStringLiteral("_ButtonPressed"), [&] {
        if (button == controls::NavButton::Delete) {
            if (table_.deletePath == DeletePath::DataControl) {
                dataControlDelete(cancel);
                return;
            }
            *cancel = true;
            if (data_->isBusy()) return;
            if (delete_) delete_->click();
            else remove();
            return;
        }
        data_->setTitle(ui::kAppTitle);
        if (button == controls::NavButton::Add) {
            *cancel = true;
            if (data_->isBusy() || !hasMasterRow()) return;
            if (IsBlank(Session::instance().codeLists().ListFilter)) {
                data_->setEnabled(false);
                add_->click();
                data_->setEnabled(true);
            } else if (table_.filteredAdd == FilteredAdd::Message) {
                ui::msg(QStringLiteral("Records Have Been Filtered! Cannot Add!"));
            }
        } else if (button == controls::NavButton::Filter) {
            toggleFilter();
        }
    });
}

void CodeListPane::toggleFilter() {
    const bool on = toggleListFilter(data_, grid_, [this] { emit filterEnding(); });
    emit filterEntryToggled(on);
}

void CodeListPane::dataControlDelete(bool* cancel) {
    *cancel = true;
    if (data_->isBusy() || (master_ && master_->data_->isBusy())) return;
    Session::instance().codeLists().LastNavButton = kDeleteMarker;
    // The delete is carried out here rather than by the data control's own action, so
    // that it asks first and runs with its dependants in one transaction; its failure
    // still comes through the data control's error event.
    const data::Recordset& rs = data_->recordset();
    if (!rs.isOpen() || rs.bof() || rs.eof()) {
        data_->reportError({data::DbError::numberOf(data::ErrorKind::NoCurrentRecord),
                            QStringLiteral("There is no current record to delete."), QString(), table_.dataName});
        return;
    }
    if (!ui::ask(kDeleteQuestion)) return;
    try {
        ui::BusyCursor busy;
        deleteCurrentRow();
    } catch (const DeleteRefused& refused) {
        ui::msg(refused.message, ui::MessageIcon::Warning);
    } catch (const data::DbError& e) {
        // Perhaps deleted: the list shows what the server holds, for the user to check.
        if (TellUnknownSave(e, [this] { rereadRows(); })) return;
        data_->reportError({e.number(), e.description(), QString(), table_.dataName});
    }
}

void CodeListPane::deleteCurrentRow() {
    data::Transaction transaction;
    if (table_.hooks.cascadeDelete) table_.hooks.cascadeDelete(data::MainConnection(), data_->recordset());
    data_->remove();
    transaction.commit();
}

// --- buttons ------------------------------------------------------------------------------

void CodeListPane::add() {
    if (table_.hooks.beforeAdd && !table_.hooks.beforeAdd(*this)) return;
    ui::BusyCursor busy;
    if (!table_.editModeName.isEmpty()) Session::instance().codeLists().editMode(table_.editModeName) = QStringLiteral("A");
    runEditor(QStringLiteral("A"), add_);
}

void CodeListPane::edit() {
    if (data_->isBusy() || (master_ && master_->data_->isBusy())) return;
    ui::BusyCursor busy;
    if (data_->rowCount() > 0) {
        if (!table_.editModeName.isEmpty()) Session::instance().codeLists().editMode(table_.editModeName) = QStringLiteral("E");
        runEditor(QStringLiteral("E"), edit_);
    } else {
        ui::msg(table_.nothingToChange);
    }
}

void CodeListPane::remove() {
    ui::BusyCursor busy;
    if (table_.hooks.beforeDelete && !table_.hooks.beforeDelete(*this)) return;
    if (data_->rowCount() == 0) {
        ui::msg(table_.nothingToDelete);
        return;
    }
    if (!ui::ask(kDeleteQuestion)) return;
    try {
        deleteCurrentRow();
    } catch (const DeleteRefused& refused) {
        ui::msg(refused.message, ui::MessageIcon::Warning);
        return;
    } catch (const data::DbError& e) {
        if (TellUnknownSave(e, [this] { rereadRows(); })) return;
        ui::msg(data::failedWriteMessage(QStringLiteral("Unable to delete record."), e));
        return;
    }
    refresh();
}

void CodeListPane::runEditor(const QString& mode, QPushButton* disabled) {
    Q_UNUSED(mode);
    if (table_.editorName.isEmpty()) return;  // a list without an editor: listed and deleted only
    disabled->setEnabled(false);
    bool closeList = false;
    {
        CodeEditor editor(table_, this, this);
        ui::NormalCursor normal;
        ui::ModalRunner::exec(&editor);
        closeList = editor.closesList();
    }
    disabled->setEnabled(true);
    if (closeList)
        if (CodeListWindow* w = listWindow()) w->closeWindow();
}

}  // namespace common::lists
