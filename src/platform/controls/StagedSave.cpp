#include "platform/controls/StagedSave.h"

#include "platform/data/DbError.h"
#include "platform/data/Transaction.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Prompter.h"

#include <QTabWidget>

namespace controls {

ValidationList& ValidationList::add(std::function<bool()> failed, QWidget* control, const QString& message, int tab) {
    checks_.append({std::move(failed), control, message, tab});
    return *this;
}

const Validation* ValidationList::firstFailure() const {
    for (const Validation& v : checks_)
        if (v.failed && v.failed()) return &v;
    return nullptr;
}

bool ValidationList::run(QTabWidget* tabs) const {
    const Validation* v = firstFailure();
    if (!v) return true;
    ui::msg(v->message);
    if (tabs && v->tab >= 0 && v->tab < tabs->count()) tabs->setCurrentIndex(v->tab);
    if (v->control && v->control->isEnabled()) v->control->setFocus(Qt::OtherFocusReason);
    return false;
}

namespace {

QString failureMessage(const QString& lead, const data::DbError& e) {
    if (e.kind() == data::ErrorKind::Concurrency) return data::kConcurrencyMessage;
    return data::failedWriteMessage(lead, e);
}

}  // namespace

SaveOutcome StagedSave(const SaveStages& stages) {
    if (stages.checks && !stages.checks()) return SaveOutcome::Refused;
    QString failure;
    try {
        data::Transaction transaction;
        if (stages.write) stages.write(transaction);
        if (stages.afterCommit) transaction.afterCommit(stages.afterCommit);
        transaction.commit();
        return SaveOutcome::Saved;
    } catch (const data::DbError& e) {
        failure = failureMessage(stages.failureLead, e);
    } catch (const std::exception& e) {
        failure = stages.failureLead + QLatin1Char('\n') + QString::fromUtf8(e.what());
    }
    // The transaction has rolled back (its scope has ended): the user may be told now.
    trace::logError(QStringLiteral("StagedSave"), QStringLiteral("write"), failure);
    if (stages.undo) stages.undo();
    ui::msg(failure);
    return SaveOutcome::Failed;
}

}  // namespace controls
