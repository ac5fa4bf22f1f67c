// Splitting and removing order lines in the working set, and the split dialog.

#include "orders/editor/LineSplit.h"

#include "database/OrderColumns.h"

#include "platform/types/Values.h"

#include "platform/controls/FieldText.h"

#include "platform/data/DbError.h"
#include "platform/trace/Trace.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace orders::editor {

namespace {

using data::Recordset;

// Adds to `rows` a copy of row `position` of `from` (every field but those skipped).
void copyRow(Recordset& rows, const Recordset& from, int position, const QStringList& skipped) {
    rows.addNew();
    for (int f = 0; f < from.fieldCount(); ++f) {
        const QString name = from.field(f).name;
        if (!skipped.contains(name)) rows.setValue(name, from.valueAt(position, f));
    }
}

// Clears the item quantities that distribution billing counts line by line on the new part of
// a split: they stay on the line that keeps its number, so they are billed once.
void clearLineItemQuantities(Recordset& added) {
    for (const QString& column : database::lineItemQuantityColumns()) added.setValue(column, 0);
}

}  // namespace

int ParseQuantity(const QString& text, int previous) {
    const controls::TypedNumber typed = controls::readTypedNumber(text, data::ColType::Int32);
    if (typed.refused() || typed.value.isNull()) return previous;
    return static_cast<int>(typed.value.toLongLong());
}

bool SplitOrderDetail(core::OrderWorkingSet& set, int splitQty) {
    Recordset& lines = set.lines();
    if (lines.isEmpty() || lines.bof() || lines.eof()) return false;
    const int qty = lines.value(QStringLiteral("Qty")).toInt();
    if (splitQty < 1 || splitQty >= qty) return false;
    core::WorkingSetEdit edit(set);
    const int source = lines.position();
    const QVariant oldSeqNo = lines.value(QStringLiteral("SeqNo"));
    const bool hasBom = lines.value(QStringLiteral("HasBOM")).toBool();
    // Each part is billed for distribution by its own quantity.
    lines.setValue(QStringLiteral("Qty"), qty - splitQty);
    lines.setValue(QStringLiteral("SDQty"), qty - splitQty);
    lines.update();
    const int newSeqNo = set.nextLineSeqNo();
    Recordset added = lines.clone();
    copyRow(added, lines, source, {QStringLiteral("LastTimestamp")});
    added.setValue(QStringLiteral("SeqNo"), newSeqNo);
    added.setValue(QStringLiteral("Qty"), splitQty);
    added.setValue(QStringLiteral("SDQty"), splitQty);
    clearLineItemQuantities(added);
    added.update();
    if (hasBom) {
        Recordset bom = set.bomRows().clone();
        const int seqField = bom.fieldIndex(QStringLiteral("SeqNo"));
        const int before = bom.count();
        for (int r = 0; r < before; ++r) {
            if (bom.valueAt(r, seqField) != oldSeqNo) continue;
            copyRow(bom, bom, r, {QStringLiteral("SeqNo")});
            bom.setValue(QStringLiteral("SeqNo"), newSeqNo);
            bom.update();
        }
    }
    lines.setPosition(source);
    edit.commit();
    return true;
}

// --- frmOrderSplit ---------------------------------------------------------------------

namespace {

QToolButton* arrow(QWidget* parent, const QString& name, Qt::ArrowType type) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(type);
    return b;
}

}  // namespace

frmOrderSplit::frmOrderSplit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOrderSplit"));
    setWindowTitle(QStringLiteral("Split"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Pub ID:"), this), 0, 0);
    txtPubId_ = new QLabel(this);
    txtPubId_->setObjectName(QStringLiteral("txtPubId"));
    grid->addWidget(txtPubId_, 0, 1, 1, 2);
    txtDescription_ = new QLabel(this);
    txtDescription_->setObjectName(QStringLiteral("txtDescription"));
    for (QLabel* l : {txtPubId_, txtDescription_}) l->setTextFormat(Qt::PlainText);
    grid->addWidget(txtDescription_, 1, 0, 1, 3);
    auto box = [this, grid](const QString& caption, const QString& name, const QString& spinName, int row) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->installEventFilter(this);
        grid->addWidget(edit, row, 1);
        auto* spin = new QWidget(this);
        spin->setObjectName(spinName);
        auto* v = new QVBoxLayout(spin);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(arrow(spin, QStringLiteral("up"), Qt::UpArrow));
        v->addWidget(arrow(spin, QStringLiteral("down"), Qt::DownArrow));
        grid->addWidget(spin, row, 2);
        return edit;
    };
    txtSplit_ = box(QStringLiteral("Split"), QStringLiteral("txtSplit"), QStringLiteral("updownSplit"), 2);
    txtRemain_ = box(QStringLiteral("Remain"), QStringLiteral("txtRemain"), QStringLiteral("updownRemain"), 3);
    auto connectSpin = [this](const QString& spinName, QLineEdit* edit, bool split) {
        auto* spinner = findChild<QWidget*>(spinName);
        for (int step : {1, -1}) {
            auto* b = spinner->findChild<QToolButton*>(step > 0 ? QStringLiteral("up") : QStringLiteral("down"));
            connect(b, &QToolButton::clicked, this,
                    [this, edit, step, split] { spin(edit, split ? split_ : remain_, step, split); });
        }
    };
    connectSpin(QStringLiteral("updownSplit"), txtSplit_, true);
    connectSpin(QStringLiteral("updownRemain"), txtRemain_, false);
    auto* buttons = new QHBoxLayout;
    auto* cmdSplit = new QPushButton(QStringLiteral("Split"), this);
    cmdSplit->setObjectName(QStringLiteral("cmdSplit"));
    auto* cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdSplit);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 4, 0, 1, 3);
    connect(cmdSplit, &QPushButton::clicked, this, [this] { cmdSplit_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmOrderSplit::takeWorkingSet(core::OrderWorkingSet& set, const OrderDialogContext&) {
    set_ = &set;
    const Recordset& lines = set.lines();
    if (lines.isEmpty() || lines.bof() || lines.eof()) {
        ui::msg(QStringLiteral("No Product Selected!"));
        refused_ = true;
        return;
    }
    if (lines.value(QStringLiteral("Qty")).toInt() <= 1) {
        ui::msg(QStringLiteral("Not enough to split!"));
        refused_ = true;
        return;
    }
    PubID = lines.value(QStringLiteral("PubId")).toString();
    PubDesc = lines.value(QStringLiteral("Description")).toString();
    TotalQty = lines.value(QStringLiteral("Qty")).toInt();
}

void frmOrderSplit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (refused_) {
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    txtPubId_->setText(PubID);
    txtDescription_->setText(PubDesc);
    txtSplit_->setText(QStringLiteral("1"));
    SetSplitQuantity();
}

bool frmOrderSplit::eventFilter(QObject* watched, QEvent* event) {
    const bool split = watched == txtSplit_;
    if (watched != txtSplit_ && watched != txtRemain_) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        split ? SetSplitQuantity() : SetRemainQuantity();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            split ? SetSplitQuantity() : SetRemainQuantity();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<int> frmOrderSplit::typedQuantity(const QLineEdit* box, int previous) const {
    const controls::TypedNumber typed = controls::readTypedNumber(box->text(), data::ColType::Int32);
    if (typed.refused()) {
        ui::msg(typed.refusal);
        return std::nullopt;
    }
    // Both lines keep at least one: a quantity outside is said, never moved into the range.
    const int q = ParseQuantity(box->text(), previous);
    if (q < 1 || q > TotalQty - 1) {
        ui::msg(QStringLiteral("The value must be between 1 and %1!").arg(TotalQty - 1));
        return std::nullopt;
    }
    return q;
}

bool frmOrderSplit::SetSplitQuantity() {
    const std::optional<int> s = typedQuantity(txtSplit_, split_);
    if (!s) return false;
    split_ = *s;
    remain_ = TotalQty - split_;
    txtSplit_->setText(QString::number(split_));
    txtRemain_->setText(QString::number(remain_));
    return true;
}

bool frmOrderSplit::SetRemainQuantity() {
    const std::optional<int> r = typedQuantity(txtRemain_, remain_);
    if (!r) return false;
    remain_ = *r;
    split_ = TotalQty - remain_;
    txtSplit_->setText(QString::number(split_));
    txtRemain_->setText(QString::number(remain_));
    return true;
}

void frmOrderSplit::spin(QLineEdit* box, int previous, int step, bool split) {
    const std::optional<int> q = typedQuantity(box, previous);
    if (!q) {
        box->setFocus();
        return;
    }
    // The arrows stop at the ends of the range.
    box->setText(QString::number(std::clamp(*q + step, 1, TotalQty - 1)));
    split ? SetSplitQuantity() : SetRemainQuantity();
}

void frmOrderSplit::cmdSplit_Click() {
    trace::guard(QStringLiteral("frmOrderSplit"), QStringLiteral("Sub cmdSplit_Click"), [this] {
        // A box whose text is refused splits nothing: the dialog stays with the text as typed.
        for (QLineEdit* box : {txtSplit_, txtRemain_}) {
            if (!typedQuantity(box, box == txtSplit_ ? split_ : remain_)) {
                box->setFocus();
                return;
            }
        }
        ui::BusyCursor busy;
        SetSplitQuantity();
        if (set_) SplitOrderDetail(*set_, split_);
        accept();
    });
}

namespace {
const ui::WindowRegistration lineSplitRegistration({kSplitWindow, ui::WindowKind::Dialog, [] { return new frmOrderSplit; }, {}});
}  // namespace

}  // namespace orders::editor
