#include "codes/order/OrderTypeDays.h"

#include "common/Session.h"

#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/RecordHandOver.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Values.h"
#include "platform/trace/Trace.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/WindowManners.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace codes::order {

namespace {

const QString kSource = QStringLiteral("Qv01010101");

int orderTypeDaysPx(int twips) { return twips / 15; }

void orderTypeDaysRestorePointer() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

}  // namespace

OrderTypeDays::OrderTypeDays(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OrderTypeDays"));
    setWindowTitle(QStringLiteral("Order Types"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    data_ = new controls::DataControl(this);
    data_->setObjectName(QStringLiteral("TData1"));
    data_->setCaption(QStringLiteral("Order Types"));
    // The list only shows the rows: the navigator moves between them.
    for (auto b : {controls::NavButton::Add, controls::NavButton::Delete, controls::NavButton::Filter})
        data_->setButtonEnabled(b, false);
    grid_ = new controls::DataGrid(this);
    grid_->setObjectName(QStringLiteral("TDBGrid1"));
    grid_->setDataControl(data_);
    grid_->setAllowUpdate(false);
    grid_->setMarqueeStyle(3);
    grid_->setColumnWidth(grid_->addColumn(QStringLiteral("Order Type"), QStringLiteral("OrdTyp")), orderTypeDaysPx(1000));
    grid_->setColumnWidth(grid_->addColumn(QStringLiteral("Description"), QStringLiteral("Description")), orderTypeDaysPx(2800));
    grid_->setColumnWidth(grid_->addColumn(QStringLiteral("# Of Days"), QStringLiteral("Days"), QStringLiteral("0")),
                          orderTypeDaysPx(1100));
    edit_ = new QPushButton(QStringLiteral("Edit"), this);
    edit_->setObjectName(QStringLiteral("cmdEdit"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    layout->addWidget(grid_);
    auto* row = new QHBoxLayout;
    row->addWidget(data_, 1);
    row->addWidget(edit_);
    row->addWidget(close);
    layout->addLayout(row);
    resize(orderTypeDaysPx(5820), orderTypeDaysPx(3915));

    connect(data_, &controls::DataControl::openData, this, &OrderTypeDays::openData);
    connect(edit_, &QPushButton::clicked, this, &OrderTypeDays::edit);
    connect(grid_, &controls::DataGrid::dblClick, this, [this] {
        trace::guard(kSource, QStringLiteral("Sub TDBGrid1_dblClick"), [this] {
            if (!data_->isBusy()) edit_->click();
        });
    });
    connect(close, &QPushButton::clicked, this, [this] {
        trace::guard(kSource, QStringLiteral("Sub cmdClose_Click"), [this] { reject(); });
    });
    ui::escapeClicks(this, close);
    data_->refresh();
}

void OrderTypeDays::openData() {
    trace::guard(kSource, QStringLiteral("Sub TData1_OpenData"), [this] {
        orderTypeDaysRestorePointer();
        const CustomerKey& key = Session::instance().currentCustomer();
        data_->setRecordset(data::OpenRecordset(
            QStringLiteral("SELECT * FROM \"Order Types\" WHERE ") + CustomerKey::where() + QStringLiteral(" ORDER BY \"OrdTyp\""),
            QString(), key.values()));
    });
}

void OrderTypeDays::edit() {
    trace::guard(kSource, QStringLiteral("Sub cmdEdit_Click"), [this] {
        ui::BusyCursor busy;
        if (data_->isBusy()) return;
        if (data_->rowCount() == 0) {
            ui::NormalCursor normal;
            ui::msg(QStringLiteral("Nothing to Change!"));
            return;
        }
        grid_->setEnabled(false);
        edit_->setEnabled(false);
        Session::instance().codeLists().editMode(QStringLiteral("OrderTypeDaysEditMode")) = QStringLiteral("E");
        {
            OrderTypeDaysEdit editor(data_, this);
            ui::NormalCursor normal;
            ui::ModalRunner::exec(&editor);
        }
        edit_->setEnabled(true);
        grid_->setEnabled(true);
    });
}

void OrderTypeDays::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    orderTypeDaysRestorePointer();
}

OrderTypeDaysEdit::OrderTypeDaysEdit(controls::DataControl* list, QWidget* parent) : QDialog(parent), list_(list) {
    using data::ColType;
    setObjectName(QStringLiteral("OrderTypeDaysEdit"));
    setWindowTitle(QStringLiteral("Edit # Of Days"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    work_ = new controls::DataControl(this);
    work_->setObjectName(QStringLiteral("TData1"));
    work_->hide();
    work_->setWorkingLayout({controls::workField(QStringLiteral("CustomerId"), ColType::Text, 7),
                             controls::workField(QStringLiteral("Division"), ColType::Text, 10),
                             controls::workField(QStringLiteral("Department"), ColType::Text, 10),
                             controls::workField(QStringLiteral("OrdTyp"), ColType::Text, 2),
                             controls::workField(QStringLiteral("Description"), ColType::Text, 20),
                             controls::workField(QStringLiteral("Days"), ColType::Int32)},
                            1);
    auto* type = new controls::TextInput(this);
    type->setObjectName(QStringLiteral("txtOrdTyp"));
    type->bind(work_, QStringLiteral("OrdTyp"));
    auto* description = new controls::TextInput(this);
    description->setObjectName(QStringLiteral("txtDesc"));
    description->bind(work_, QStringLiteral("Description"));
    // The days are what this editor changes; the type and its description only show which.
    type->setReadOnly(true);
    description->setReadOnly(true);
    days_ = new controls::NumberInput(this);
    days_->setObjectName(QStringLiteral("txtDays"));
    days_->setDisplayFormat(QStringLiteral("0"));
    days_->setEditFormat(QStringLiteral("0"));
    days_->setRange(0, 32767);
    days_->bind(work_, QStringLiteral("Days"));
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Order Type:"), type);
    form->addRow(QStringLiteral("Description:"), description);
    form->addRow(QStringLiteral("# Of Days:"), days_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    resize(orderTypeDaysPx(5895), orderTypeDaysPx(2175));

    controls::LoadEditRecord(list_, work_);
    connect(save, &QPushButton::clicked, this, &OrderTypeDaysEdit::save);
    connect(cancel, &QPushButton::clicked, this, [this] {
        Session::instance().codeLists().editMode(QStringLiteral("OrderTypeDaysEditMode")) = QStringLiteral(".");
        reject();
    });
    ui::escapeClicks(this, cancel);
}

void OrderTypeDaysEdit::save() {
    trace::guard(kSource, QStringLiteral("Sub cmdSave_Click"), [this] {
        ui::BusyCursor busy;
        if (!work_->commitInputs()) return;
        const QVariant days = work_->value(QStringLiteral("Days"));
        try {
            list_->setValue(QStringLiteral("Days"), days.isNull() ? NullValue() : QVariant(days.toInt()));
            list_->update();
        } catch (const data::DbError& e) {
            list_->cancelUpdate();
            ui::NormalCursor normal;
            if (e.kind() == data::ErrorKind::Concurrency) {
                ui::msg(data::kConcurrencyMessage);
                const int position = list_->position();
                list_->requery();
                list_->setPosition(position);
            } else {
                ui::msg(data::failedWriteMessage(QStringLiteral("Unable to update record."), e));
            }
            reject();
            return;
        }
        list_->rowsChanged(controls::ChangeReason::Update);
        Session::instance().codeLists().editMode(QStringLiteral("OrderTypeDaysEditMode")) = QStringLiteral(".");
        accept();
    });
}

namespace {

const ui::WindowRegistration orderTypeDaysRegistration(
    {QStringLiteral("OrderTypeDays"), ui::WindowKind::Dialog, [] { return new OrderTypeDays; }, {}});

}  // namespace

}  // namespace codes::order
