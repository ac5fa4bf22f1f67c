// The scanner close window.

#include "orders/desk/ManualCloseOrder.h"

#include "database/ShipmentScanCode.h"
#include "orders/desk/DeskControls.h"
#include "orders/desk/ScannedShipment.h"
#include "orders/documents/LabelSetup.h"
#include "platform/controls/FieldText.h"
#include "platform/data/Procedures.h"
#include "platform/trace/Trace.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace orders::desk {

namespace {

const QString kManualCloseOrderWindow = QStringLiteral("ManualCloseOrder");
// The label procedure's order parameter is at most this long; a longer part names no order.
constexpr int kLabelOrderWidth = 20;
// The label set-up takes a 16-bit count of labels.
constexpr int kMostLabels = 32767;

}  // namespace

ManualCloseOrder::ManualCloseOrder(QWidget* parent) : QDialog(parent) {
    setObjectName(kManualCloseOrderWindow);
    setWindowTitle(QStringLiteral("Manual Close Order"));
    auto* grid = new QGridLayout(this);
    txtOrderId_ = new QLineEdit(this);
    txtOrderId_->setObjectName(QStringLiteral("txtOrderId"));
    txtOrderId_->installEventFilter(this);
    lblLastOrder_ = deskLabel(this, QStringLiteral("lblLastOrder"), QString());
    grid->addWidget(deskLabel(this, QStringLiteral("lblOrder"), QStringLiteral("Order:")), 0, 0);
    grid->addWidget(txtOrderId_, 0, 1);
    grid->addWidget(lblLastOrder_, 1, 0, 1, 2);
    auto* close = deskButton(this, QStringLiteral("cmdClose"), QStringLiteral("Close Order"));
    auto* cancel = deskButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    auto* create = deskButton(this, QStringLiteral("cmdCreateLabels"), QStringLiteral("Create Labels for Last Order"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {close, cancel, create}) buttons->addWidget(b);
    grid->addLayout(buttons, 2, 0, 1, 2);

    lblQtyTotal_ = deskLabel(this, QStringLiteral("lblQtyTotal"), QString());
    cboQuantity_ = new QComboBox(this);
    cboQuantity_->setObjectName(QStringLiteral("cboQuantity"));
    cboQuantity_->setEditable(true);
    for (int i = 1; i <= 30; ++i) cboQuantity_->addItem(QString::number(i));
    cboQuantity_->setCurrentIndex(0);
    auto* info = deskLabel(this, QStringLiteral("lblQtyTotalInfo"), QStringLiteral("The total Qty for this order is:"));
    auto* quantity = deskLabel(this, QStringLiteral("lblQuantity"), QStringLiteral("Select # of labels to be printed:"));
    auto* print = deskButton(this, QStringLiteral("cmdPrintLabels"), QStringLiteral("Print Labels"));
    auto* cancelLabels = deskButton(this, QStringLiteral("cmdCancelLabel"), QStringLiteral("Cancel Labels"));
    grid->addWidget(info, 3, 0);
    grid->addWidget(lblQtyTotal_, 3, 1);
    grid->addWidget(quantity, 4, 0);
    grid->addWidget(cboQuantity_, 4, 1);
    grid->addWidget(print, 5, 0);
    grid->addWidget(cancelLabels, 5, 1);
    labelControls_ = {info, lblQtyTotal_, quantity, cboQuantity_, print, cancelLabels};
    showLabelControls(false);

    auto handler = [this](const char* signature, void (ManualCloseOrder::*fn)()) {
        return [this, signature, fn] {
            trace::guard(kManualCloseOrderWindow, QString::fromLatin1(signature), [this, fn] { (this->*fn)(); });
        };
    };
    connect(close, &QPushButton::clicked, this, handler("Sub cmdClose_Click", &ManualCloseOrder::closeAndShow));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(create, &QPushButton::clicked, this, handler("Sub cmdCreateLabels_Click", &ManualCloseOrder::cmdCreateLabels_Click));
    connect(print, &QPushButton::clicked, this, handler("Sub cmdPrintLabels_Click", &ManualCloseOrder::cmdPrintLabels_Click));
    connect(cancelLabels, &QPushButton::clicked, this, &ManualCloseOrder::cmdCancelLabel_Click);
    txtOrderId_->setFocus();
}

bool ManualCloseOrder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtOrderId_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            trace::guard(kManualCloseOrderWindow, QStringLiteral("Sub txtOrderId_KeyPress"), [this] { closeAndShow(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ManualCloseOrder::closeAndShow() {
    bool labelsOnly = false;
    CloseScannedShipment(labelsOnly);
    lblLastOrder_->setText(lastOrder_);
}

QString ManualCloseOrder::CloseScannedShipment(bool& labelsOnly) {
    lastOrder_ = txtOrderId_->text();
    const ScanCheck check =
        CheckScannedShipment(lastOrder_, labelsOnly ? ScanMode::LabelsOnly : ScanMode::Close);
    if (!check.passed()) {
        const bool formOrOrder = check.outcome == ScanOutcome::BadFormat || check.outcome == ScanOutcome::InvalidOrder;
        ui::msg(scanFailureMessage(check.outcome), formOrOrder ? ui::MessageIcon::Warning : ui::MessageIcon::None);
        // "Invalid Order" leaves the code in the field to be corrected.
        if (check.outcome != ScanOutcome::InvalidOrder) clearScan();
        return QStringLiteral("false");
    }
    if (labelsOnly)
        labelsOnly = false;
    else
        QApplication::beep();
    clearScan();
    return check.orderPart;
}

void ManualCloseOrder::clearScan() {
    txtOrderId_->clear();
    txtOrderId_->setFocus();
}

void ManualCloseOrder::showLabelControls(bool visible) {
    for (QWidget* w : labelControls_) w->setVisible(visible);
}

void ManualCloseOrder::cmdCreateLabels_Click() {
    lastOrder_ = txtOrderId_->text();
    lblLastOrder_->setText(lastOrder_);
    const database::ShipmentScanCode parsed = database::parseShipmentScanCode(lastOrder_);
    if (!parsed.wellFormed) {
        ui::msg(scanFailureMessage(ScanOutcome::BadFormat), ui::MessageIcon::Warning);
        lastOrder_.clear();
        lblLastOrder_->clear();
        clearScan();
        return;
    }
    data::Recordset rows = parsed.orderPart.size() > kLabelOrderWidth
                               ? data::Recordset::detached({})
                               : data::CallProcedure(QStringLiteral("proc_LabelRecordset"),
                                                     {{QStringLiteral("@pOrderId"), parsed.orderPart}})
                                     .rows;
    if (rows.count() == 0) {
        ui::msg(QStringLiteral("No such Order Number"));
        return;
    }
    rows.moveFirst();
    lblQtyTotal_->setText(rows.value(QStringLiteral("Qty")).toString());
    showLabelControls(true);
}

void ManualCloseOrder::cmdPrintLabels_Click() {
    // The label count as the number reader takes it; a text it refuses, or a count outside
    // what the label set-up takes, is said and kept for correction.
    const controls::TypedNumber typed = controls::readTypedNumber(cboQuantity_->currentText(), data::ColType::Int64);
    const qlonglong count = typed.refused() || typed.value.isNull() ? 0 : typed.value.toLongLong();
    if (typed.refused() || count < 1 || count > kMostLabels) {
        ui::msg(typed.refused() ? typed.refusal : QStringLiteral("The value must be between 1 and %1!").arg(kMostLabels));
        cboQuantity_->setFocus();
        return;
    }
    bool labelsOnly = true;
    const QString result = CloseScannedShipment(labelsOnly);
    if (result != QLatin1String("false")) {
        std::unique_ptr<QWidget> window(ui::WindowRegistry::create(QStringLiteral("frmLabelSetup")));
        if (auto* labels = dynamic_cast<documents::frmLabelSetup*>(window.get())) {
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            labels->NumberOfLabels = qint16(count);
            labels->OrderID = result.toInt();
            ui::ModalRunner::exec(labels);
        }
    }
    showLabelControls(false);
    clearScan();
    lblLastOrder_->clear();
    cboQuantity_->setEditText(QString());
    lastOrder_.clear();
}

void ManualCloseOrder::cmdCancelLabel_Click() {
    lblLastOrder_->clear();
    txtOrderId_->clear();
    lastOrder_.clear();
    showLabelControls(false);
    txtOrderId_->setFocus();
}

namespace {
const ui::WindowRegistration manualCloseOrder({kManualCloseOrderWindow, ui::WindowKind::Dialog, [] { return new ManualCloseOrder; }, {}});
}  // namespace

}  // namespace orders::desk
