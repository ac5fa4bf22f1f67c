#include "common/dialogs/Progress.h"

#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

ui::WindowRegistration progressRegistration({QStringLiteral("Progress"), ui::WindowKind::Dialog, [] { return new Progress; }});

}  // namespace

Progress::Progress(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Progress"));
    setWindowTitle(QStringLiteral("Please Wait"));
    // Fixed single border, no close box, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    lblImporting_ = new QLabel(QStringLiteral("Importing....."), this);
    lblImporting_->setObjectName(QStringLiteral("lblImporting"));
    lblImporting_->setTextFormat(Qt::PlainText);  // a stage may name a file
    lblImporting_->setAlignment(Qt::AlignCenter);
    QFont big(QStringLiteral("Times New Roman"));
    big.setPointSizeF(15.75);
    big.setItalic(true);
    lblImporting_->setFont(big);
    lbl_ = new QLabel(QStringLiteral("%"), this);
    lbl_->setObjectName(QStringLiteral("lbl"));
    lbl_->setAlignment(Qt::AlignCenter);
    progressBar1_ = new QProgressBar(this);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setTextVisible(false);
    progressBar1_->setMinimumWidth(320);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblImporting_);
    layout->addWidget(lbl_);
    layout->addWidget(progressBar1_);
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);
    cmdCancel_->hide();
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        cmdCancel_->setEnabled(false);
    });
    layout->addWidget(cmdCancel_, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Progress::setStage(const QString& text) { lblImporting_->setText(text); }

void Progress::setProgress(int value, int maximum) {
    maximum = qMax(maximum, 0);
    value = qBound(0, value, maximum);
    progressBar1_->setRange(0, maximum);
    progressBar1_->setValue(value);
    const int percent = maximum > 0 ? int(qint64(value) * 100 / maximum) : 0;
    lbl_->setText(QString::number(percent) + QLatin1Char('%'));
}

void Progress::setPercent(int percent) { lbl_->setText(QString::number(percent) + QLatin1Char('%')); }

void Progress::allowCancel() { cmdCancel_->show(); }

void Progress::yield() { QApplication::processEvents(); }

void Progress::unload() {
    unloading_ = true;
    close();
}

void Progress::closeEvent(QCloseEvent* e) {
    if (unloading_)
        e->accept();
    else
        e->ignore();
}
