#include "orders/desk/ProcessBackorders.h"

#include "common/UserRights.h"
#include "orders/desk/BackorderRun.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders::desk {

namespace {

const QString kRight = QStringLiteral("ProcessBackorders");

const ui::WindowRegistration processBackordersRegistration({kProcessBackordersWindow, ui::WindowKind::Dialog,
                                                            [] { return new frmProcessBackorders; }, kRight});

QLineEdit* shownBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    return box;
}

}  // namespace

frmProcessBackorders::frmProcessBackorders(QWidget* parent) : QDialog(parent) {
    setObjectName(kProcessBackordersWindow);
    setWindowTitle(QStringLiteral("Processing Backorders"));
    txtOrderId_ = shownBox(this, "txtOrderId");
    txtPubId_ = shownBox(this, "txtPubId");
    txtStatus_ = shownBox(this, "txtStatus");
    txtStatus_->setMinimumWidth(260);
    prgOrders_ = new QProgressBar(this);
    prgOrders_->setObjectName(QStringLiteral("prgOrders"));
    prgOrders_->setRange(0, 1);
    prgOrders_->setValue(0);
    prgOrders_->setFormat(QStringLiteral("%v of %m orders"));
    cmdStart_ = new QPushButton(QStringLiteral("Start"), this);
    cmdStart_->setObjectName(QStringLiteral("cmdStart"));
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);

    auto* boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Order ID:"), txtOrderId_);
    boxes->addRow(QStringLiteral("Publication ID:"), txtPubId_);
    boxes->addRow(QStringLiteral("Status:"), txtStatus_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdStart_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(prgOrders_);
    layout->addLayout(buttons);
    connect(cmdStart_, &QPushButton::clicked, this, &frmProcessBackorders::cmdStart_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmProcessBackorders::cmdCancel_Click);
}

void frmProcessBackorders::cmdStart_Click() {
    if (running_) return;
    if (!UserHasRight(kRight)) {
        ui::msg(ui::kNoRightMessage);
        return;
    }
    cmdStart_->hide();
    running_ = true;
    BackorderView view;
    view.showLine = [this](const QString& orderId, const QString& pubId) {
        txtOrderId_->setText(orderId);
        txtPubId_->setText(pubId);
    };
    view.showStatus = [this](const QString& status) { txtStatus_->setText(status); };
    view.progress = [this](int done, int total) {
        prgOrders_->setRange(0, qMax(total, 1));
        prgOrders_->setValue(done);
    };
    view.cancelled = [this] { return CancelProcess; };
    {
        ui::BusyCursor busy;
        ProcessBackorders(view);
    }
    running_ = false;
    cmdCancel_->setText(QStringLiteral("Done"));
    if (CancelProcess) accept();
}

// During the run Cancel is heard after the order in hand; the window closes when the run
// has returned.
void frmProcessBackorders::cmdCancel_Click() {
    CancelProcess = true;
    if (!running_) accept();
}

void frmProcessBackorders::reject() {
    if (running_) {
        CancelProcess = true;
        return;
    }
    QDialog::reject();
}

void frmProcessBackorders::closeEvent(QCloseEvent* event) {
    if (running_) {
        CancelProcess = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace orders::desk
