#include "common/dialogs/frmInfoMsgBox.h"

#include "common/Values.h"
#include "platform/ui/WindowRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

ui::WindowRegistration frmInfoMsgBoxRegistration({QStringLiteral("frmInfoMsgBox"), ui::WindowKind::Dialog,
                                     [] { return new frmInfoMsgBox; }});

QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    QTextStream in(&file);
    QStringList lines;
    while (!in.atEnd()) lines << in.readLine();
    if (in.status() != QTextStream::Ok || file.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return lines;
}

}  // namespace

InfoMsgBoxState& infoMsgBoxState() {
    static InfoMsgBoxState state;
    return state;
}

QString infoPaneText(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        if (!trimBlanks(text).isEmpty()) text += QLatin1Char('\n');
        text += line;
    }
    return text;
}

frmInfoMsgBox::frmInfoMsgBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmInfoMsgBox"));
    setWindowTitle(QStringLiteral("Information"));
    // Fixed dialog border with a close box, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lblMessage_ = new QLabel(this);
    lblMessage_->setObjectName(QStringLiteral("lblMessage"));
    lblMessage_->setWordWrap(true);
    lblMessage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMessage_->setTextFormat(Qt::PlainText);
    auto* yes = new QPushButton(QStringLiteral("Yes"), this);
    yes->setObjectName(QStringLiteral("cmdYes"));
    auto* no = new QPushButton(QStringLiteral("No"), this);
    no->setObjectName(QStringLiteral("cmdNo"));
    cmdInfo_ = new QPushButton(QStringLiteral("Info >>"), this);
    cmdInfo_->setObjectName(QStringLiteral("cmdInfo"));
    txtInfo_ = new QPlainTextEdit(this);
    txtInfo_->setObjectName(QStringLiteral("txtInfo"));
    txtInfo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtInfo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInfo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInfo_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    buttons->addWidget(cmdInfo_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage_, 1);
    layout->addLayout(buttons);
    layout->addWidget(txtInfo_);
    setTabOrder(yes, no);
    setTabOrder(no, cmdInfo_);
    setTabOrder(cmdInfo_, txtInfo_);
    setFixedWidth(420);

    connect(yes, &QPushButton::clicked, this, [this] { answer(kReplyYes); });
    connect(no, &QPushButton::clicked, this, [this] { answer(kReplyNo); });
    connect(cmdInfo_, &QPushButton::clicked, this, [this] { cmdInfo_Click(); });

    Form_Load();
    yes->setFocus();
}

void frmInfoMsgBox::Form_Load() {
    const InfoMsgBoxState& s = infoMsgBoxState();
    setWindowTitle(s.Title);
    lblMessage_->setText(s.Message);
    // Folded; tall enough for the message when it runs to many lines.
    foldedHeight_ = qMax(kFoldedHeight, sizeHint().height());
    setFixedHeight(foldedHeight_);
    unfolded_ = false;
    if (s.InfoPath.isEmpty() || !QFileInfo(s.InfoPath).isFile()) return;
    txtInfo_->clear();
    txtInfo_->setPlainText(infoPaneText(readLines(s.InfoPath)));
}

void frmInfoMsgBox::cmdInfo_Click() {
    unfolded_ = !unfolded_;
    txtInfo_->setVisible(unfolded_);
    cmdInfo_->setText(unfolded_ ? QStringLiteral("<< Info") : QStringLiteral("Info >>"));
    setFixedHeight(unfolded_ ? foldedHeight_ + kUnfoldedExtra : foldedHeight_);
}

void frmInfoMsgBox::answer(int reply) {
    infoMsgBoxState().Reply = reply;
    accept();
}

void frmInfoMsgBox::reject() {
    infoMsgBoxState().Reply = kReplyNo;
    QDialog::reject();
}

void frmInfoMsgBox::keyPressEvent(QKeyEvent* e) {
    // No button is the cancel button: Escape does not answer.
    if (e->key() == Qt::Key_Escape) {
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}
