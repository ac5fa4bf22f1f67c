// The ship-date prompt and the line grid's status pop-up.

#include "orders/editor/LineStatusWindows.h"

#include "orders/core/LineStatusChange.h"
#include "orders/core/OrderTypeFlags.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/trace/Trace.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QCursor>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace orders::editor {

namespace {

const QString kShipDateSource = QStringLiteral("ShipDateEdit.frm");
const QString kLineStatusWindowsDateFormat = QStringLiteral("MM/dd/yyyy");
constexpr int kChangeStatusId = 900;
constexpr int kSetModifyDateId = 901;
const QString kModDateWindow = QStringLiteral("OrderSetModDate");

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

void openWorkingSetDialog(const QString& name, core::OrderWorkingSet& set, const OrderDialogContext& context) {
    std::unique_ptr<QWidget> window(ui::WindowRegistry::create(name));
    if (!window) return;
    window->setAttribute(Qt::WA_DeleteOnClose, false);  // owned here
    if (auto* user = dynamic_cast<OrderWorkingSetDialog*>(window.get())) user->takeWorkingSet(set, context);
    if (auto* dialog = qobject_cast<QDialog*>(window.get())) {
        ui::NormalCursor normal;
        ui::ModalRunner::exec(dialog);
    }
}

// --- ShipDateEdit --------------------------------------------------------------------------

ShipDateEdit::ShipDateEdit(Use use, QWidget* parent) : QDialog(parent), use_(use) {
    setObjectName(use == Use::Caller ? QStringLiteral("frmShipDateUpdate") : QStringLiteral("ShipDateEdit"));
    setWindowTitle(QStringLiteral("Ship Date Edit"));
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("Ship Date:"), this);
    label->setObjectName(QStringLiteral("lblShipDate"));
    txtShipDate_ = new QLineEdit(this);
    txtShipDate_->setObjectName(QStringLiteral("txtShipDate"));
    txtShipDate_->setInputMask(QStringLiteral("99/99/9999;_"));
    grid->addWidget(label, 0, 0);
    grid->addWidget(txtShipDate_, 0, 1);
    auto* row = new QHBoxLayout;
    auto* save = button(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    auto* cancel = button(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    row->addWidget(save);
    row->addWidget(cancel);
    grid->addLayout(row, 1, 0, 1, 2);
    connect(save, &QPushButton::clicked, this,
            [this] { trace::guard(kShipDateSource, QStringLiteral("Sub cmdSave_Click"), [this] { cmdSave_Click(); }); });
    connect(cancel, &QPushButton::clicked, this, &ShipDateEdit::cmdCancel_Click);
    core::shipDatePrompt().NewShipDate.clear();
    core::shipDatePrompt().EnteredShipDate.clear();
    txtShipDate_->setText(QDate::currentDate().toString(kLineStatusWindowsDateFormat));
}

void ShipDateEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    core::shipDatePrompt().ShipDateEditCancelled = false;
}

void ShipDateEdit::cmdSave_Click() {
    const QDate date = QDate::fromString(txtShipDate_->text(), kLineStatusWindowsDateFormat);
    const bool valid = date.isValid() && date >= QDate(1753, 1, 1);
    if (use_ == Use::Caller) {
        if (valid) {
            core::shipDatePrompt().EnteredShipDate = txtShipDate_->text();
        } else {
            ui::msg(QStringLiteral("You must use a valid date to update the Ship Date!"));
            txtShipDate_->setFocus();
        }
        return;
    }
    if (!valid) {
        ui::msg(QStringLiteral("You must enter a valid Ship Date!"));
        txtShipDate_->setFocus();
        return;
    }
    core::shipDatePrompt().ShipDateEditCancelled = false;
    core::shipDatePrompt().NewShipDate = txtShipDate_->text();
    accept();
}

void ShipDateEdit::cmdCancel_Click() {
    if (use_ == Use::StatusChange) {
        reject();
        return;
    }
    txtShipDate_->clear();
    core::shipDatePrompt().EnteredShipDate.clear();
}

void ShipDateEdit::reject() {
    if (use_ == Use::Caller) {
        QDialog::reject();
        return;
    }
    trace::guard(kShipDateSource, QStringLiteral("Sub cmdCancel_Click"), [] {
        ui::msg(QStringLiteral("Status update cancelled by user!"));
    });
    core::shipDatePrompt().NewShipDate.clear();
    core::shipDatePrompt().ShipDateEditCancelled = true;
    QDialog::reject();
}

// --- OrderStatusMenu ----------------------------------------------------------------------

OrderStatusMenu::OrderStatusMenu(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OrderStatusMenu"));
    setWindowFlag(Qt::FramelessWindowHint);
    resize(1, 1);
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("mnuLineStatus"));
    subMenu_ = new QMenu(QStringLiteral("Change Status"), menu_);
    subMenu_->setObjectName(QStringLiteral("mnuChangeStatus"));
    QAction* change = menu_->addMenu(subMenu_);
    change->setData(kChangeStatusId);
    QAction* modDate = menu_->addAction(QStringLiteral("Set Modify Date"));
    modDate->setData(kSetModifyDateId);
    for (QMenu* m : {menu_, subMenu_})
        connect(m, &QMenu::triggered, this, [this](QAction* a) { choose(a->data().toInt(), a->text()); });
    // Dismissing the menu without a choice ends the pop-up.
    connect(menu_, &QMenu::aboutToHide, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (!chosen_ && isVisible()) QDialog::reject();
        });
    });
}

void OrderStatusMenu::takeWorkingSet(core::OrderWorkingSet& set, const OrderDialogContext& context) {
    set_ = &set;
    context_ = context;
    subMenu_->clear();
    const QStringList stages =
        core::OfferedStages(set, core::LoadOrderTypeFlags(set.customer(), set.headerValue(QStringLiteral("OrdTyp")).toString()));
    for (int i = 0; i < stages.size(); ++i) subMenu_->addAction(stages.at(i))->setData(i + 1);
}

void OrderStatusMenu::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!ui::ModalRunner::scripted()) menu_->popup(QCursor::pos());
}

void OrderStatusMenu::choose(int id, const QString& text) {
    if (chosen_ || !set_ || id == 0 || id == kChangeStatusId) return;
    chosen_ = true;
    menu_->hide();
    trace::guard(QStringLiteral("OrderEdit"), QStringLiteral("Sub ShowStatusMenu"), [this, id, text] {
        if (id == kSetModifyDateId) {
            openWorkingSetDialog(kModDateWindow, *set_, context_);
            return;
        }
        auto* grid = context_.orderEditor ? context_.orderEditor->findChild<controls::DataGrid*>(QStringLiteral("tgPub"))
                                          : nullptr;
        const QList<int> selected = grid ? grid->selectedPositions() : QList<int>{};
        const core::OrderTypeFlags flags =
            core::LoadOrderTypeFlags(set_->customer(), set_->headerValue(QStringLiteral("OrdTyp")).toString());
        OrderDialogContext context = context_;
        core::ChangeLineStatus(*set_, text.trimmed(), selected, flags,
                         [this, context] { openWorkingSetDialog(QStringLiteral("ShipDateEdit"), *set_, context); });
        if (grid) grid->clearSelection();
    });
    accept();
}

namespace {
const ui::WindowRegistration statusMenu({kStatusMenuWindow, ui::WindowKind::Dialog, [] { return new OrderStatusMenu; }, {}});
const ui::WindowRegistration shipDate({QStringLiteral("ShipDateEdit"), ui::WindowKind::Dialog, [] { return new ShipDateEdit; }, {}});
// The same prompt under the name the order desk uses.
const ui::WindowRegistration shipDateUpdate({QStringLiteral("frmShipDateUpdate"), ui::WindowKind::Dialog,
                                             [] { return new ShipDateEdit(ShipDateEdit::Use::Caller); }, {}});
}  // namespace

}  // namespace orders::editor
