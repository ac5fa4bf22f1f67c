#include "platform/ui/Prompter.h"

#include "platform/data/Connections.h"

#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowManners.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpacerItem>

namespace ui {
namespace {

std::shared_ptr<Prompter>& installedPrompter() {
    static std::shared_ptr<Prompter> p;
    return p;
}

QWidget* parentWindow() { return QApplication::activeWindow(); }

QMessageBox::Icon toIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Critical: return QMessageBox::Critical;
        case MessageIcon::Question: return QMessageBox::Question;
        case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Shows a message box and waits for its answer. The box is as wide as its text needs, and at
// least as wide as its title needs, so that a short message does not cut its title. Its text is
// shown as plain text: messages quote file names, typed values and gateways' words, which are
// never read as markup.
QMessageBox::StandardButton runBox(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth(&box), 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton askBox(const QString& text, const QString& title, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton byDefault = QMessageBox::NoButton) {
    QMessageBox box(QMessageBox::Question, title, text, buttons, parentWindow());
    if (byDefault != QMessageBox::NoButton) box.setDefaultButton(byDefault);
    return runBox(box);
}

}  // namespace

Prompter& Prompter::instance() {
    data::RefuseInsideTransaction(QStringLiteral("A message box or dialog"));
    static WidgetPrompter widgets;
    if (installedPrompter()) return *installedPrompter();
    return widgets;
}

void Prompter::install(std::shared_ptr<Prompter> prompter) { installedPrompter() = std::move(prompter); }

// A message box shows the normal pointer while it waits, whatever the caller set.
void WidgetPrompter::message(const QString& text, MessageIcon icon, const QString& title) {
    NormalCursor normal;
    QMessageBox box(toIcon(icon), title, text, QMessageBox::Ok, parentWindow());
    runBox(box);
}

bool WidgetPrompter::question(const QString& text, const QString& title, bool defaultNo) {
    NormalCursor normal;
    return askBox(text, title, QMessageBox::Yes | QMessageBox::No, defaultNo ? QMessageBox::No : QMessageBox::Yes) ==
           QMessageBox::Yes;
}

Answer WidgetPrompter::questionYesNoCancel(const QString& text, const QString& title) {
    NormalCursor normal;
    const auto b = askBox(text, title, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (b == QMessageBox::Yes) return Answer::Yes;
    if (b == QMessageBox::No) return Answer::No;
    return Answer::Cancel;
}

bool WidgetPrompter::confirm(const QString& text, const QString& title) {
    NormalCursor normal;
    return askBox(text, title, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

std::optional<QString> WidgetPrompter::input(const QString& prompt, const QString& title, const QString& defaultText,
                                             bool password) {
    NormalCursor normal;
    QInputDialog dialog(parentWindow());
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    // Prompts may quote values from outside, shown as plain text as the message boxes do.
    for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

std::optional<PrinterChoice> WidgetPrompter::choosePrinter(const PrinterChoice& initial, const QString& title) {
    NormalCursor normal;
    QPrinter printer;
    if (!initial.printerName.isEmpty()) printer.setPrinterName(initial.printerName);
    printer.setCopyCount(initial.copies);
    printer.setCollateCopies(initial.collate);
    QPrintDialog dialog(&printer, parentWindow());
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    PrinterChoice c;
    c.printerName = printer.printerName();
    c.copies = printer.copyCount();
    c.collate = printer.collateCopies();
    c.pagesOnly = printer.printRange() == QPrinter::PageRange;
    c.fromPage = printer.fromPage();
    c.toPage = printer.toPage();
    if (printer.outputFormat() == QPrinter::PdfFormat) c.outputFile = printer.outputFileName();
    return c;
}

std::optional<QString> WidgetPrompter::chooseFolder(const QString& start, const QString& title) {
    NormalCursor normal;
    const QString dir = QFileDialog::getExistingDirectory(parentWindow(), title, start);
    if (dir.isEmpty()) return std::nullopt;
    return dir;
}

std::optional<QString> WidgetPrompter::chooseOpenFile(const QString& start, const QString& filter, const QString& title) {
    NormalCursor normal;
    const QString f = QFileDialog::getOpenFileName(parentWindow(), title, start, filter);
    if (f.isEmpty()) return std::nullopt;
    return f;
}

std::optional<QString> WidgetPrompter::chooseSaveFile(const QString& start, const QString& filter, const QString& title) {
    NormalCursor normal;
    const QString f = QFileDialog::getSaveFileName(parentWindow(), title, start, filter);
    if (f.isEmpty()) return std::nullopt;
    return f;
}

}  // namespace ui
