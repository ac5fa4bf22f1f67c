#pragma once
// The prompter that tests install: it records every message and answers questions,
// input boxes and common dialogs from a queue. A question with no queued answer fails
// the test and is answered No / Cancel, so no test ever blocks on a dialog.

#include "platform/ui/Prompter.h"

#include <QList>
#include <deque>
#include <functional>
#include <variant>

namespace testsupport {

struct Shown {
    QString kind;  // "message", "question", "input", "printer", "folder", "open", "save"
    QString text;
    QString title;
    ui::MessageIcon icon = ui::MessageIcon::None;
};

class ScriptedPrompter final : public ui::Prompter {
public:
    // Queued answers, taken in order.
    void answerYes() { queue_.push_back(ui::Answer::Yes); }
    void answerNo() { queue_.push_back(ui::Answer::No); }
    void answerOk() { queue_.push_back(ui::Answer::Ok); }
    void answerCancel() { queue_.push_back(ui::Answer::Cancel); }
    void answerText(const QString& text) { queue_.push_back(text); }
    void answerPrinter(const ui::PrinterChoice& c) { queue_.push_back(c); }
    // Runs `happen` once, when the next question is asked and before it is answered: what
    // another user does while this one reads the question.
    void whileAsked(std::function<void()> happen) { whileAsked_ = std::move(happen); }

    const QList<Shown>& shown() const { return shown_; }
    QStringList messages() const;   // texts of the messages (not the questions)
    QStringList questions() const;  // texts of the questions
    QString lastMessage() const;
    bool queueEmpty() const { return queue_.empty(); }
    void reset();

    void message(const QString& text, ui::MessageIcon icon, const QString& title) override;
    bool question(const QString& text, const QString& title, bool defaultNo) override;
    ui::Answer questionYesNoCancel(const QString& text, const QString& title) override;
    bool confirm(const QString& text, const QString& title) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText,
                                 bool password) override;
    std::optional<ui::PrinterChoice> choosePrinter(const ui::PrinterChoice& initial, const QString& title) override;
    std::optional<QString> chooseFolder(const QString& start, const QString& title) override;
    std::optional<QString> chooseOpenFile(const QString& start, const QString& filter, const QString& title) override;
    std::optional<QString> chooseSaveFile(const QString& start, const QString& filter, const QString& title) override;

private:
    using Item = std::variant<ui::Answer, QString, ui::PrinterChoice>;
    std::optional<Item> take(const QString& kind, const QString& text);
    std::optional<QString> takeText(const QString& kind, const QString& text, const QString& title);

    std::deque<Item> queue_;
    QList<Shown> shown_;
    std::function<void()> whileAsked_;
};

// A prompter for tests that open many windows, which may say things while they open with
// little data: it shows nothing and answers every question No or Cancel.
class QuietPrompter final : public ui::Prompter {
public:
    void message(const QString&, ui::MessageIcon, const QString&) override {}
    bool question(const QString&, const QString&, bool) override { return false; }
    ui::Answer questionYesNoCancel(const QString&, const QString&) override { return ui::Answer::Cancel; }
    bool confirm(const QString&, const QString&) override { return false; }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return std::nullopt; }
    std::optional<ui::PrinterChoice> choosePrinter(const ui::PrinterChoice&, const QString&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> chooseOpenFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

// The scripted prompter that the test main installs.
ScriptedPrompter& prompter();

}  // namespace testsupport
