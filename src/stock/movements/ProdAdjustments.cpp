#include "stock/movements/ProdAdjustments.h"

#include "common/Session.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connections.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowRegistry.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace stock::movements {

ProdAdjustments::ProdAdjustments(QWidget* parent) : StockFrame(kAdjustmentWindow, QStringLiteral("Adjustment Transaction"), parent) {
    tdReasonCodes = new controls::DataControl(this);
    tdReasonCodes->setObjectName(QStringLiteral("tdReasonCodes"));
    tdReasonCodes->hide();
    cboReason = new controls::DataCombo(this);
    cboReason->setObjectName(QStringLiteral("cboReason"));
    cboReason->setRowSource(tdReasonCodes, QStringLiteral("Reason"), QStringLiteral("AdjReasonId"));
    txtDesc = new QLineEdit(this);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    txtDesc->setMaxLength(40);
    auto* reasonLabel = new QLabel(QStringLiteral("Reason Code:"), this);
    reasonLabel->setObjectName(QStringLiteral("lblReasonCode"));
    auto* commentLabel = new QLabel(QStringLiteral("Comment:"), this);
    commentLabel->setObjectName(QStringLiteral("lblDescription"));
    fields()->addWidget(reasonLabel, 0, 0);
    fields()->addWidget(cboReason, 0, 1);
    fields()->addWidget(commentLabel, 1, 0);
    fields()->addWidget(txtDesc, 1, 1);
    fields()->addWidget(tdReasonCodes, 2, 0);
    connect(tdReasonCodes, &controls::DataControl::openData, this, [this] {
        tdReasonCodes->setRecordset(data::MainConnection().select(
            QStringLiteral("SELECT * FROM \"AdjustmentReasons\" ORDER BY \"AdjReasonId\""), {}, QString(), true));
    });
    // A double quote typed in the comment becomes a backquote when the field is left.
    connect(txtDesc, &QLineEdit::editingFinished, this, [this] {
        txtDesc->setText(txtDesc->text().replace(QLatin1Char('"'), QLatin1Char('`')));
    });
}

void ProdAdjustments::beforeActivate() {
    tdReasonCodes->refresh();
    cboReason->setCurrentIndex(-1);
    txtQty->setFocus();
}

void ProdAdjustments::cmdSave_Click() {
    ui::BusyCursor busy;
    AdjustmentEntry e;
    static_cast<MovementEntry&>(e) = movementEntry();
    e.reason = cboReason->currentIndex() >= 0 ? cboReason->currentText() : QString();
    e.reasonId = cboReason->boundText().toInt();
    e.comment = txtDesc->text();
    finish(saveAdjustment(e));
}

namespace {
const ui::WindowRegistration adjustmentRegistration({kAdjustmentWindow, ui::WindowKind::Dialog, [] { return new ProdAdjustments; },
                                           QStringLiteral("Inventory")});
}  // namespace

}  // namespace stock::movements
