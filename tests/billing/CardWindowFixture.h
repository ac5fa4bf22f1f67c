#pragma once
// The card sale window as a user meets it, over the card world of CardFixture: the desk opened
// on an order and its CC button pressed, the window made active again, an outage of the main
// database while the window is open, and the window opened again after an approval.

#include "CardFixture.h"
#include "support/WindowRef.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace billingtest {

// While it lives, the program's own message boxes stand in place of the scripted prompter, each
// read and closed with its OK button as the clerk does; the window they stood in front of
// becomes active again, as the desktop makes it (the offscreen platform leaves no window active).
class RealMessageBoxes {
public:
    struct Shown {
        QString text;
        Qt::TextFormat format;  // the format its label shows the text in
    };
    RealMessageBoxes();
    ~RealMessageBoxes();
    RealMessageBoxes(const RealMessageBoxes&) = delete;
    RealMessageBoxes& operator=(const RealMessageBoxes&) = delete;
    // The boxes shown since the last take, oldest first.
    QList<Shown> take();
    QStringList takeTexts();

private:
    QTimer reader_;
    QList<Shown> shown_;
};

class CardWindowFixture : public CardTest {
public:
    // What a user does, also in a workstation process of its own (Workstations.h).
    static void closeWindows();
    // Opens the desk on the order and presses CC, as the user does.
    static testsupport::WindowRef<QWidget> openFromDesk(int order);
    // The window becomes active again (it reads the gateway settings anew).
    static void reactivate(QWidget* w);
    static QString text(QWidget* w, const char* name);
    static void chooseShipment(QWidget* w, int index);
    // Presses Charge with the gateway holding its answer: `meanwhile` runs once the request has
    // reached the gateway, in the window's wait, and the gateway answers after it. `answered`
    // runs once the answer is in, as the window reads its list of transactions again, before
    // the press has ended.
    static void chargeHeld(QWidget* w, const std::function<void()>& meanwhile, const std::function<void()>& answered = {});

protected:
    void SetUp() override;
    void TearDown() override;

    // What keeps the main database from this workstation: it cannot be opened, or it refuses
    // this workstation (a newer build has recorded a newer coordination version).
    enum class Outage {
        Unreachable,
        Refused
    };
    // Starts the outage. The main connection's session ends now, or (sessionGoesOn) it goes on
    // and the server ends it once it has been idle for two seconds.
    void beginOutage(Outage outage, bool sessionGoesOn = false);
    void endOutage(Outage outage);

    // A new order of $150.00 charged $100.00 before, its window open with ship sequence 2
    // chosen, and the gateway approving under `reference` after `delaySeconds`.
    testsupport::WindowRef<QWidget> openOrderToCharge(int& order, const QString& reference, double delaySeconds = 0);
    // PostgreSQL: an earlier save of the order whose commit's answer is lost, and that the server
    // cannot yet say what became of (until data::clearFault); `followUp` is the work that follows
    // it.
    static void loseEarlierSave(int order, const std::function<void()>& followUp = {});

    // A press of Charge during an outage, on a new order of $150.00 charged $100.00 before,
    // for ship sequence 2; the gateway approves with `reference` after `delaySeconds`.
    struct Press {
        int order = 0;
        int sent = 0;  // the requests the gateway had before the press
        testsupport::WindowRef<QWidget> window;
        QString said;  // the message shown, which must be the only one
    };
    Press chargeDuring(Outage outage, bool sessionGoesOn, const QString& reference, double delaySeconds);
    // The window opened again on the order after an approval: the one row of its reference is
    // stored and nothing is kept on disk; the window counts it once, says nothing of it, and
    // offers the rest; the gateway had no second request.
    void expectRecordedOnce(int order, const QString& reference, const QString& charged, const QString& rest, int requests);

    static QString traceLog();
    // An approved (result "0") or declined row of ship sequence 1.
    void addCharge(int order, double amount, const QString& result);
    // The order's approved rows, oldest first: "amount reference", marked " (no charge)" when
    // the row names no charge.
    static QString approvedRows(int order);
    // A charge under way of ship sequence 2 that workstation PACK-2 started for ANN on
    // 03/02/2026 2:05:09 PM.
    static QString addChargeUnderWay(int order, double amount, const QString& id);

    // The identifier of the order's charge under way (the oldest); empty when none is.
    static QString chargeUnderWay(int order);
    // Waits, polling, until the database's clock has passed the deadline of every charge of the
    // order that records one.
    static void waitForDeadlines(int order);

    std::unique_ptr<data::Connection> other_;
};

}  // namespace billingtest
