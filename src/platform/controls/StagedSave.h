#pragma once
// The save seam of the editors: a validation list that reports the first failed check,
// and a save run in stages (checks, then every write in one transaction, then the work
// that belongs after the commit).
//
//   controls::ValidationList checks;
//   checks.add([&] { return IsBlank(txtName->text()); }, txtName, "Name is required", 0)
//         .add([&] { return qty() < 1; }, txtQty, "Quantity must be at least 1", 1);
//
//   controls::SaveStages save;
//   save.checks = [&] { return checks.run(SSTab1); };
//   save.write = [&](data::Transaction& t) { writeHeader(); writeLines(); };
//   save.afterCommit = [&] { RouteOrder(id); SendOrderMail(id); };
//   if (controls::StagedSave(save) == controls::SaveOutcome::Saved) accept();
//
// After any failure the editor stays open with what the user entered: the helper never
// closes a window or reloads an input, rolls the transaction back, runs `undo` for the
// working state that the write had changed, and then reports the failure through the
// prompter (no message is shown while the transaction is open).

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QTabWidget;

namespace data {
class Transaction;
}

namespace controls {

// One check of a validation list: `failed` returns true when the check fails; then
// `message` is shown, the editor's tab control turns to page `tab` (when 0 or more) and
// `control` takes the focus.
struct Validation {
    std::function<bool()> failed;
    QPointer<QWidget> control;
    QString message;
    int tab = -1;
};

class ValidationList {
public:
    ValidationList& add(std::function<bool()> failed, QWidget* control, const QString& message, int tab = -1);
    // The first check that fails, or nullptr when all pass; reports nothing.
    const Validation* firstFailure() const;
    // True when every check passes; otherwise reports the first failure (message, tab,
    // focus) and returns false. The checks after it do not run.
    bool run(QTabWidget* tabs = nullptr) const;
    bool isEmpty() const { return checks_.isEmpty(); }

private:
    QList<Validation> checks_;
};

struct SaveStages {
    // False stops the save before anything is written (the checks have said why).
    std::function<bool()> checks;
    // Every write of the save, in one transaction on the main connection. Throwing fails
    // the save: the transaction rolls back. Outside effects added here with
    // transaction.afterCommit(...) run after the commit.
    std::function<void(data::Transaction& transaction)> write;
    // Outside effects of a committed save (mail, printing, routing, refreshes), after the
    // write's own after-commit actions. A failure of theirs is reported without undoing or
    // misreporting the save.
    std::function<void()> afterCommit;
    // After a failed write: puts back the working state the write had changed (a working
    // copy's pending edit, a new key), so that the editor shows what the user entered.
    std::function<void()> undo;
    // First line of the message of a failed write.
    QString failureLead = QStringLiteral("Unable to save record.");
};

enum class SaveOutcome { Saved, Refused, Failed };

// Runs a save in its stages: Refused when the checks stop it, Failed after a failed write
// (reported: the concurrency message for a conflict, else the lead, "Error Number" and the
// description), Saved once committed and the after-commit work has run.
SaveOutcome StagedSave(const SaveStages& stages);

}  // namespace controls
