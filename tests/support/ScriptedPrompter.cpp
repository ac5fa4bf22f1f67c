#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <utility>

namespace testsupport {

QStringList ScriptedPrompter::messages() const {
    QStringList out;
    for (const Shown& s : shown_)
        if (s.kind == QLatin1String("message")) out << s.text;
    return out;
}

QStringList ScriptedPrompter::questions() const {
    QStringList out;
    for (const Shown& s : shown_)
        if (s.kind == QLatin1String("question")) out << s.text;
    return out;
}

QString ScriptedPrompter::lastMessage() const {
    const QStringList m = messages();
    return m.isEmpty() ? QString() : m.last();
}

void ScriptedPrompter::reset() {
    queue_.clear();
    shown_.clear();
    whileAsked_ = nullptr;
}

std::optional<ScriptedPrompter::Item> ScriptedPrompter::take(const QString& kind, const QString& text) {
    if (queue_.empty()) {
        ADD_FAILURE() << "Unexpected " << kind.toStdString() << " with no scripted answer: " << text.toStdString();
        return std::nullopt;
    }
    Item item = queue_.front();
    queue_.pop_front();
    return item;
}

void ScriptedPrompter::message(const QString& text, ui::MessageIcon icon, const QString& title) {
    shown_.push_back({QStringLiteral("message"), text, title, icon});
}

bool ScriptedPrompter::question(const QString& text, const QString& title, bool) {
    return questionYesNoCancel(text, title) == ui::Answer::Yes;
}

ui::Answer ScriptedPrompter::questionYesNoCancel(const QString& text, const QString& title) {
    shown_.push_back({QStringLiteral("question"), text, title, ui::MessageIcon::Question});
    if (const std::function<void()> happen = std::exchange(whileAsked_, nullptr)) happen();
    auto item = take(QStringLiteral("question"), text);
    if (!item) return ui::Answer::Cancel;
    if (auto* a = std::get_if<ui::Answer>(&*item)) return *a;
    ADD_FAILURE() << "Question answered with a text: " << text.toStdString();
    return ui::Answer::Cancel;
}

bool ScriptedPrompter::confirm(const QString& text, const QString& title) {
    const ui::Answer a = questionYesNoCancel(text, title);
    return a == ui::Answer::Ok || a == ui::Answer::Yes;
}

std::optional<QString> ScriptedPrompter::takeText(const QString& kind, const QString& text, const QString& title) {
    shown_.push_back({kind, text, title, ui::MessageIcon::None});
    auto item = take(kind, text);
    if (!item) return std::nullopt;
    if (auto* s = std::get_if<QString>(&*item)) return *s;
    return std::nullopt;  // Cancel
}

std::optional<QString> ScriptedPrompter::input(const QString& prompt, const QString& title, const QString&, bool) {
    return takeText(QStringLiteral("input"), prompt, title);
}

std::optional<ui::PrinterChoice> ScriptedPrompter::choosePrinter(const ui::PrinterChoice& initial, const QString& title) {
    shown_.push_back({QStringLiteral("printer"), initial.printerName, title, ui::MessageIcon::None});
    auto item = take(QStringLiteral("printer"), initial.printerName);
    if (!item) return std::nullopt;
    if (auto* c = std::get_if<ui::PrinterChoice>(&*item)) return *c;
    if (auto* a = std::get_if<ui::Answer>(&*item); a && (*a == ui::Answer::Ok || *a == ui::Answer::Yes)) return initial;
    return std::nullopt;
}

std::optional<QString> ScriptedPrompter::chooseFolder(const QString& start, const QString& title) {
    return takeText(QStringLiteral("folder"), start, title);
}

std::optional<QString> ScriptedPrompter::chooseOpenFile(const QString& start, const QString&, const QString& title) {
    return takeText(QStringLiteral("open"), start, title);
}

std::optional<QString> ScriptedPrompter::chooseSaveFile(const QString& start, const QString&, const QString& title) {
    return takeText(QStringLiteral("save"), start, title);
}

}  // namespace testsupport
