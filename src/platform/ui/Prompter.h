#pragma once
// Every message box, question, input box and common dialog goes through the prompter, so
// that tests can install a scripted one that records messages and answers from a queue.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace ui {

inline const QString kAppTitle = QStringLiteral("Tessary");

enum class MessageIcon { None, Information, Warning, Critical, Question };

enum class Answer { Ok, Cancel, Yes, No };

// What a printer choice hands back.
struct PrinterChoice {
    QString printerName;
    int copies = 1;
    bool collate = true;
    bool pagesOnly = false;  // a page range was chosen
    int fromPage = 0;
    int toPage = 0;
    QString outputFile;  // the dialog's "Print to File": the PDF file chosen instead of a printer
};

class Prompter {
public:
    virtual ~Prompter() = default;

    // A message with an OK button.
    virtual void message(const QString& text, MessageIcon icon = MessageIcon::None, const QString& title = kAppTitle) = 0;
    // A Yes/No question; true for Yes.
    virtual bool question(const QString& text, const QString& title = kAppTitle, bool defaultNo = false) = 0;
    // Yes/No/Cancel.
    virtual Answer questionYesNoCancel(const QString& text, const QString& title = kAppTitle) = 0;
    // OK/Cancel; true for OK.
    virtual bool confirm(const QString& text, const QString& title = kAppTitle) = 0;
    // Input box: the text typed, or nothing on Cancel.
    virtual std::optional<QString> input(const QString& prompt, const QString& title = kAppTitle,
                                         const QString& defaultText = QString(), bool password = false) = 0;
    virtual std::optional<PrinterChoice> choosePrinter(const PrinterChoice& initial, const QString& title = kAppTitle) = 0;
    virtual std::optional<QString> chooseFolder(const QString& start, const QString& title = kAppTitle) = 0;
    virtual std::optional<QString> chooseOpenFile(const QString& start, const QString& filter,
                                                  const QString& title = kAppTitle) = 0;
    virtual std::optional<QString> chooseSaveFile(const QString& start, const QString& filter,
                                                  const QString& title = kAppTitle) = 0;

    // The prompter in force; the widget prompter unless one was installed. Throws
    // data::InsideTransactionError while a transaction is open on the main connection:
    // commit or roll back first, then speak.
    static Prompter& instance();
    // Installs a prompter (tests); nullptr goes back to the widget prompter.
    static void install(std::shared_ptr<Prompter> prompter);
};

// Message boxes and common dialogs of Qt.
class WidgetPrompter final : public Prompter {
public:
    void message(const QString& text, MessageIcon icon, const QString& title) override;
    bool question(const QString& text, const QString& title, bool defaultNo) override;
    Answer questionYesNoCancel(const QString& text, const QString& title) override;
    bool confirm(const QString& text, const QString& title) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText,
                                 bool password) override;
    std::optional<PrinterChoice> choosePrinter(const PrinterChoice& initial, const QString& title) override;
    std::optional<QString> chooseFolder(const QString& start, const QString& title) override;
    std::optional<QString> chooseOpenFile(const QString& start, const QString& filter, const QString& title) override;
    std::optional<QString> chooseSaveFile(const QString& start, const QString& filter, const QString& title) override;
};

// Short forms.
inline void msg(const QString& text, MessageIcon icon = MessageIcon::None, const QString& title = kAppTitle) {
    Prompter::instance().message(text, icon, title);
}
inline bool ask(const QString& text, const QString& title = kAppTitle) { return Prompter::instance().question(text, title); }

}  // namespace ui
