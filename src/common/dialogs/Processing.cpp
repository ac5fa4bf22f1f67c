#include "common/dialogs/Processing.h"

#include "common/dialogs/DialogSupport.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

const QString kProcessingSource = QStringLiteral("Processing");

ui::WindowRegistration processingRegistration({QStringLiteral("Processing"), ui::WindowKind::Dialog, [] { return new Processing; }});

RefreshRoutine& routine() {
    static RefreshRoutine r;
    return r;
}

bool& running() {
    static bool r = false;
    return r;
}

// The application-wide pointer, as one value: the hourglass or the default arrow.
void hourglassPointer() {
    if (ui::isBusy()) return;
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void defaultPointer() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

QLineEdit* countField(QWidget* parent, const char* name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setEnabled(false);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

QLabel* processingLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Mouse buttons and shift keys as the trace shows them: 1 left, 2 right, 4 middle; 1
// Shift, 2 Ctrl, 4 Alt.
int buttonsCode(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}
int shiftCode(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

}  // namespace

RefreshState& refreshState() {
    static RefreshState state;
    return state;
}

void setRefreshStockroom(RefreshRoutine r) { routine() = std::move(r); }

bool Processing::refreshRunning() { return running(); }

Processing::Processing(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Processing"));
    setWindowTitle(QStringLiteral("Processing....."));
    // No close box, no minimise or maximise button: the user cannot close the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    txtRead_ = countField(this, "txtRead");
    txtAdded_ = countField(this, "txtAdded");
    txtInvAdd_ = countField(this, "txtInvAdd");
    progressBar1_ = new QProgressBar(this);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setMinimum(0);
    progressBar1_->setValue(0);
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(processingLabel(this, "lblRecordsRead", QStringLiteral("Records Read:")), 0, 0);
    grid->addWidget(txtRead_, 0, 1);
    grid->addWidget(processingLabel(this, "lblRecordsAdded", QStringLiteral("Records Added:")), 1, 0);
    grid->addWidget(txtAdded_, 1, 1);
    grid->addWidget(processingLabel(this, "lblInventoryAdded", QStringLiteral("Inventory Added:")), 2, 0);
    grid->addWidget(txtInvAdd_, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(progressBar1_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The pointer follows the mouse: the hourglass over the window, the arrow over Cancel.
    // Moves over the other controls reach the window itself; those over Cancel stop there.
    setMouseTracking(true);
    for (QWidget* w : findChildren<QWidget*>()) w->setMouseTracking(true);
    installEventFilter(this);
    cmdCancel_->installEventFilter(this);
    cmdCancel_->setAttribute(Qt::WA_NoMousePropagation);

    connect(cmdCancel_, &QPushButton::clicked, this,
            [this] { common::dialogs::handler(kProcessingSource, QStringLiteral("Sub cmdCancel_Click"), [this] { cmdCancel_Click(); }); });
}

Processing::~Processing() = default;

void Processing::setProgressMaximum(int maximum) { progressBar1_->setMaximum(maximum); }

void Processing::showProgress(int charactersRead, int recordsRead, int recordsAdded, int inventoryAdded) {
    progressBar1_->setValue(qMin(charactersRead, progressBar1_->maximum()));
    txtRead_->setText(QString::number(recordsRead));
    txtAdded_->setText(QString::number(recordsAdded));
    txtInvAdd_->setText(QString::number(inventoryAdded));
    QApplication::processEvents();
}

void Processing::unload() {
    if (unloading_) return;
    unloading_ = true;
    close();
}

bool Processing::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) activate();
    return QDialog::event(e);
}

void Processing::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Platforms that do not activate a shown window still start the refresh.
    QTimer::singleShot(0, this, [this] { activate(); });
}

void Processing::closeEvent(QCloseEvent* e) {
    if (!unloading_) {
        e->ignore();
        return;
    }
    e->accept();
    // The window's instance ends with its unloading.
    common::dialogs::handler(kProcessingSource, QStringLiteral("Sub Form_Terminate"), [] { defaultPointer(); });
}

bool Processing::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseMove) {
        const auto* me = static_cast<QMouseEvent*>(e);
        const bool overCancel = watched == cmdCancel_;
        const QPoint pos = me->position().toPoint();
        common::dialogs::handler(kProcessingSource, overCancel ? QStringLiteral("Sub cmdCancel_MouseMove") : QStringLiteral("Sub Form_MouseMove"),
                         [overCancel] { overCancel ? defaultPointer() : hourglassPointer(); },
                         {{"Button", buttonsCode(me->buttons())}, {"Shift", shiftCode(me->modifiers())}, {"X", pos.x()}, {"Y", pos.y()}});
    }
    return QDialog::eventFilter(watched, e);
}

// Every activation comes here, but only the first one of a window starts the refresh, and
// never while another window's refresh is running.
void Processing::activate() {
    if (started_ || unloading_) return;
    started_ = true;
    if (running()) {
        // A second window while a refresh runs: leave the running one alone.
        unload();
        return;
    }
    common::dialogs::handler(kProcessingSource, QStringLiteral("Sub Form_Activate"), [this] { Form_Activate(); });
    // Whatever happened, the window does not outlive its refresh.
    unload();
}

void Processing::Form_Activate() {
    defaultPointer();
    refreshState().RefreshCancelled = false;
    if (!routine()) throw std::runtime_error("The stockroom dictionary refresh is not available.");
    running() = true;
    struct Done {
        ~Done() { running() = false; }
    } done;
    routine()(*this);
}

void Processing::cmdCancel_Click() {
    hourglassPointer();
    refreshState().RefreshCancelled = true;
    defaultPointer();
}
