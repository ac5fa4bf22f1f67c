// The card window's settling again of a settle that a gateway's approval for another charge
// contradicts.

#include "billing/CreditCardTrans.h"
#include "common/AfterSave.h"
#include "common/UserRights.h"
#include "common/card/CardResettle.h"
#include "platform/data/Connections.h"
#include "platform/types/DateText.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

namespace billing {

namespace card = common::card;

// Settles again the order's oldest settle that a gateway's approval contradicts, after the user
// has checked at the gateway: charged, under the charge's own reference, or not charged.
void CreditCardTrans::settleAgain() {
    if (!UserHasRight(QStringLiteral("CCProcessing"))) {
        ui::msg(ui::kNoRightMessage);
        return;
    }
    const QList<card::ContradictedSettle> found = card::contradictedSettles(data::MainConnection(), order_);
    if (found.isEmpty()) {
        // Those the window showed were settled again elsewhere meanwhile (or are no longer in
        // doubt): the clerk is told how, as the database holds them now.
        QStringList meanwhile;
        for (const card::ContradictedSettle& shown : contradicted_) meanwhile << card::settledMeanwhileText(data::MainConnection(), shown);
        rereadTransactions(Typed::Keep);
        if (!meanwhile.isEmpty()) ui::msg(meanwhile.join(QStringLiteral("\n\n")));
        return;
    }
    const card::ContradictedSettle& s = found.first();
    const std::optional<SettledAs> as = askSettledAs(
        QStringLiteral("Settle again the charge of %1 for ship sequence %2, settled as charged under the reference %3 by %4 on %5?\n\n"
                       "The card gateway gave that reference to %6, so this settle is in doubt. Check this charge at the card "
                       "gateway first. Yes: it was charged (its own reference is asked next). No: it was not charged. Cancel: it "
                       "stays as it is.")
            .arg(card::cardAmountText(s.amount), QString::number(s.shipSeqNo), s.reference, s.endedBy, types::general(s.ended),
                 s.approval));
    if (!as) return;
    const bool charged = as->charged;
    const QString reference = as->reference;
    const card::CardRecord settled = card::settleContradictedAgain(s.chargeId, charged, reference);
    AfterSave(QStringLiteral("The charge was settled again, but the list of transactions or the amount charged could not be read again."),
              [this, settledNot = !charged && settled.outcome == card::CardRecording::Stored ? s.chargeId : QString()] {
                  rereadTransactions(Typed::Keep, settledNot);
              });
    if (settled.outcome == card::CardRecording::Stored) return;
    // Refused because it was settled again elsewhere while the clerk answered: told how.
    if (settled.outcome == card::CardRecording::Failed && !stillContradicted(s.chargeId)) {
        ui::msg(QStringLiteral("The charge could not be settled again. ") + card::settledMeanwhileText(data::MainConnection(), s),
                ui::MessageIcon::Warning);
        return;
    }
    ui::msg(settled.outcome == card::CardRecording::Unknown
                ? QStringLiteral("The connection to the database was lost while the charge was being settled again: it is not known "
                                 "whether it was. The window shows what the database holds now.")
                : QStringLiteral("The charge could not be settled again (%1).").arg(settled.error),
            ui::MessageIcon::Warning);
}

// Whether an approval still contradicts the charge's settle, as the database holds it now; true
// when that cannot be read.
bool CreditCardTrans::stillContradicted(const QString& chargeId) {
    try {
        for (const card::ContradictedSettle& s : card::contradictedSettles(data::MainConnection(), order_))
            if (s.chargeId == chargeId) return true;
        return false;
    } catch (...) {
        return true;
    }
}

std::optional<CreditCardTrans::SettledAs> CreditCardTrans::askSettledAs(const QString& question) {
    const ui::Answer answer = ui::Prompter::instance().questionYesNoCancel(question);
    if (answer == ui::Answer::Cancel) return std::nullopt;
    SettledAs as{answer == ui::Answer::Yes, QString()};
    if (as.charged) {
        as.reference = card::cardReferenceText(
            ui::Prompter::instance().input(QStringLiteral("The gateway's reference of the charge:")).value_or(QString()));
        if (as.reference.isEmpty()) {
            ui::msg(kNoReferenceMessage);
            return std::nullopt;
        }
    }
    return as;
}

}  // namespace billing
