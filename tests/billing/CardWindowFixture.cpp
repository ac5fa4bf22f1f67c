#include "CardWindowFixture.h"

#include "billing/CreditCardTrans.h"
#include "common/card/CardApprovals.h"
#include "orders/desk/OrderDesk.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/data/Coordination.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Transaction.h"
#include "platform/trace/Trace.h"
#include "platform/types/MoneyValue.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <memory>
#include <utility>

namespace billingtest {

using namespace testsupport;

RealMessageBoxes::RealMessageBoxes() {
    ui::Prompter::install(std::make_shared<ui::WidgetPrompter>());
    reader_.setInterval(10);
    QObject::connect(&reader_, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        shown_.append({box->text(), label ? label->textFormat() : box->textFormat()});
        const QPointer<QWidget> front = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        box->button(QMessageBox::Ok)->click();
        if (!front) return;
        front->activateWindow();
        QApplication::setActiveWindow(front);
    });
    reader_.start();
}

RealMessageBoxes::~RealMessageBoxes() {
    ui::Prompter::install(std::shared_ptr<ui::Prompter>(&prompter(), [](ui::Prompter*) {}));
}

QList<RealMessageBoxes::Shown> RealMessageBoxes::take() { return std::exchange(shown_, {}); }

QStringList RealMessageBoxes::takeTexts() {
    QStringList texts;
    for (const Shown& s : take()) texts << s.text;
    return texts;
}

void CardWindowFixture::SetUp() {
    CardTest::SetUp();
    addOrderType(QStringLiteral("DS"), QStringLiteral("Distribution"));
    const CustomerKey k = billingCustomer();
    data::MainConnection().insert(QStringLiteral("Customer Identification"), {{QStringLiteral("CustomerId"), k.customerId},
                                                                              {QStringLiteral("Division"), k.division},
                                                                              {QStringLiteral("Department"), k.department},
                                                                              {QStringLiteral("Name"), QStringLiteral("Acme")},
                                                                              {QStringLiteral("Inactive"), false}});
}

void CardWindowFixture::TearDown() {
    closeWindows();
    other_.reset();
    CardTest::TearDown();
}

void CardWindowFixture::chargeHeld(QWidget* w, const std::function<void()>& meanwhile, const std::function<void()>& answered) {
    const qsizetype sent = peer().requests().size();
    peer().hold();
    bool ran = false;
    bool heard = false;
    const QMetaObject::Connection listed = QObject::connect(child<controls::DataControl>(w, QStringLiteral("datCreditCardTrans")),
                                                            &controls::DataControl::openDataComplete, [&] {
                                                                if (!ran || heard || !answered) return;
                                                                heard = true;
                                                                answered();
                                                            });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ran || peer().requests().size() <= sent) return;
        ran = true;
        meanwhile();
        peer().release();
    });
    poll.start(10);
    click(w, QStringLiteral("cmdCharge"));
    QObject::disconnect(listed);
    peer().release();
    EXPECT_TRUE(ran) << "the window did not answer while the gateway held the request";
    EXPECT_TRUE(heard || !answered);
}

void CardWindowFixture::closeWindows() {
    // The card window may be owned by the desk, so deleting one can delete the other.
    QList<QPointer<QWidget>> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == billing::kCreditCardTransWindow || w->objectName() == orders::desk::kOrderMaintWindow) open << w;
    for (const QPointer<QWidget>& w : open) delete w.data();
}

testsupport::WindowRef<QWidget> CardWindowFixture::openFromDesk(int order) {
    QWidget* desk = ui::WindowRegistry::create(orders::desk::kOrderMaintWindow);
    EXPECT_NE(desk, nullptr);
    if (!desk) return nullptr;
    desk->show();
    settle();
    orders::desk::showOrderOnDesk(order);
    settle();
    click(desk, QStringLiteral("cmdCC"));
    settle();
    QWidget* w = ui::WindowRegistry::find(billing::kCreditCardTransWindow);
    if (w) {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        settle();
    }
    return w;
}

void CardWindowFixture::reactivate(QWidget* w) {
    QWidget* desk = ui::WindowRegistry::find(orders::desk::kOrderMaintWindow);
    ASSERT_NE(desk, nullptr);
    desk->activateWindow();
    QApplication::setActiveWindow(desk);
    settle();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    settle();
}

void CardWindowFixture::beginOutage(Outage outage, bool sessionGoesOn) {
    data::Connection& main = data::MainConnection();
    if (engine() == data::Engine::SQLite) {
        // The folder of the database file is gone (a share no longer mounted).
        main.close();
        ASSERT_TRUE(QDir().rename(db().tempPath(), db().tempPath() + QStringLiteral("-away")));
        return;
    }
    other_ = db().otherConnection();
    if (outage == Outage::Refused) holdShareThenRecordNewerBuild(main, *other_);
    else allowConnections(other_->spec().database, false);
    if (sessionGoesOn) main.exec(QStringLiteral("SET idle_session_timeout = 2000"));
    else endSession(main, *other_);
}

void CardWindowFixture::endOutage(Outage outage) {
    if (engine() == data::Engine::SQLite) {
        ASSERT_TRUE(QDir().rename(db().tempPath() + QStringLiteral("-away"), db().tempPath()));
        return;
    }
    if (outage == Outage::Refused)
        other_->exec(QStringLiteral("UPDATE \"__schema\" SET \"value\" = ? WHERE \"name\" = 'coordination'"),
                     {QString::number(data::kCoordinationVersion)});
    else allowConnections(other_->spec().database, true);
    other_.reset();
}

testsupport::WindowRef<QWidget> CardWindowFixture::openOrderToCharge(int& order, const QString& reference, double delaySeconds) {
    order = addCardOrder();
    addCharge(order, 100, QStringLiteral("0"));
    auto w = openFromDesk(order);
    if (!w) {
        ADD_FAILURE() << "the card window did not open";
        return w;
    }
    chooseShipment(w, 1);
    peer().answer({200, QStringLiteral("RESULT=0&PNREF=%1&RESPMSG=Approved").arg(reference), delaySeconds, false});
    return w;
}

void CardWindowFixture::loseEarlierSave(int order, const std::function<void()>& followUp) {
    data::Connection& main = data::MainConnection();
    data::loseCommit(main, 1, true);
    data::refuseCommitQuestions(main, true);
    try {
        data::Transaction earlier(main);
        main.exec(QStringLiteral("UPDATE \"Order Header\" SET \"BillToName\" = ? WHERE \"OrderId\" = ?"),
                  {QStringLiteral("Ann Lee"), order});
        if (followUp) earlier.afterCommit(followUp);
        earlier.commit();
        ADD_FAILURE() << "the commit's answer was not lost";
    } catch (const data::DbError& e) {
        EXPECT_EQ(e.kind(), data::ErrorKind::CommitUnknown);
    }
}

QString CardWindowFixture::addChargeUnderWay(int order, double amount, const QString& id) {
    const CustomerKey k = billingCustomer();
    data::MainConnection().insert(QStringLiteral("CardCharges"),
                                  {{QStringLiteral("ChargeId"), id},
                                   {QStringLiteral("CustomerId"), k.customerId},
                                   {QStringLiteral("Division"), k.division},
                                   {QStringLiteral("Department"), k.department},
                                   {QStringLiteral("OrderId"), order},
                                   {QStringLiteral("ShipSeqNo"), 2},
                                   {QStringLiteral("Amount"), QVariant::fromValue(Money::fromDouble(amount))},
                                   {QStringLiteral("Started"), QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9))},
                                   {QStringLiteral("Workstation"), QStringLiteral("PACK-2")},
                                   {QStringLiteral("UserId"), QStringLiteral("ANN")},
                                   {QStringLiteral("State"), QStringLiteral("U")}});
    return id;
}

QString CardWindowFixture::chargeUnderWay(int order) {
    return data::MainConnection()
        .scalar(QStringLiteral("SELECT \"ChargeId\" FROM \"CardCharges\" WHERE \"OrderId\" = ? AND \"State\" = 'U' ORDER BY "
                               "\"Started\", \"ChargeId\""),
                {order})
        .toString();
}

void CardWindowFixture::waitForDeadlines(int order) {
    data::Connection& c = data::MainConnection();
    const QDateTime last =
        c.scalar(QStringLiteral("SELECT MAX(\"Deadline\") FROM \"CardCharges\" WHERE \"OrderId\" = ?"), {order}).toDateTime();
    if (!last.isValid()) return;
    const QDateTime deadline(last.date(), last.time(), Qt::UTC);
    QElapsedTimer waited;
    waited.start();
    while (data::DatabaseNowUtc(c) <= deadline && waited.elapsed() < 120000) QThread::msleep(20);
    ASSERT_GT(data::DatabaseNowUtc(c), deadline) << "the charge's deadline did not pass";
}

QString CardWindowFixture::approvedRows(int order) {
    const data::Recordset rows = data::MainConnection().select(
        QStringLiteral("SELECT \"Amount\", \"PNRef\", \"ChargeId\" FROM \"CreditCardTransactions\" WHERE \"OrderId\" = ? AND \"Result\" "
                       "= '0' ORDER BY \"TransId\""),
        {order});
    QStringList out;
    for (int r = 0; r < rows.count(); ++r)
        out << QStringLiteral("%1 %2%3").arg(moneyOfValue(rows.valueAt(r, 0)).toString(2), rows.valueAt(r, 1).toString(),
                                             rows.valueAt(r, 2).isNull() ? QStringLiteral(" (no charge)") : QString());
    return out.join(QStringLiteral(", "));
}

CardWindowFixture::Press CardWindowFixture::chargeDuring(Outage outage, bool sessionGoesOn, const QString& reference, double delaySeconds) {
    Press p;
    p.window = openOrderToCharge(p.order, reference, delaySeconds);
    if (!p.window) return p;
    p.sent = peer().requests().size();
    prompter().reset();
    beginOutage(outage, sessionGoesOn);
    click(p.window, QStringLiteral("cmdCharge"));
    EXPECT_EQ(prompter().messages().size(), 1) << prompter().messages().join('|').toStdString();
    if (!prompter().messages().isEmpty()) p.said = prompter().messages().first();
    return p;
}

void CardWindowFixture::expectRecordedOnce(int order, const QString& reference, const QString& charged, const QString& rest, int requests) {
    closeWindows();
    auto w = openFromDesk(order);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(text(w, "txtCharged"), charged);
    EXPECT_EQ(text(w, "txtChargeAmount"), rest);
    EXPECT_FALSE(child<QLabel>(w, QStringLiteral("lblNotRecorded"))->isVisible());
    const data::Recordset rows = transactions(order);
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.valueAt(1, rows.fieldIndex(QStringLiteral("PNRef"))).toString(), reference);
    EXPECT_EQ(rows.valueAt(1, rows.fieldIndex(QStringLiteral("Account"))).toString(), QStringLiteral("************1111"));
    EXPECT_FALSE(QFile::exists(common::card::cardApprovalsPath()));
    EXPECT_EQ(peer().requests().size(), requests);
    closeWindows();
}

QString CardWindowFixture::traceLog() {
    QFile log(trace::logFilePath());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QString CardWindowFixture::text(QWidget* w, const char* name) { return child<QLineEdit>(w, QString::fromLatin1(name))->text(); }
void CardWindowFixture::chooseShipment(QWidget* w, int index) {
    child<QComboBox>(w, QStringLiteral("cboPackShipNum"))->setCurrentIndex(index);
}
void CardWindowFixture::addCharge(int order, double amount, const QString& result) {
    const CustomerKey k = billingCustomer();
    data::MainConnection().insert(QStringLiteral("CreditCardTransactions"),
                                  {{QStringLiteral("OrderId"), order},
                                   {QStringLiteral("ShipSeqNo"), 1},
                                   {QStringLiteral("TransDate"), QDateTime::currentDateTime()},
                                   {QStringLiteral("CustomerId"), k.customerId},
                                   {QStringLiteral("Division"), k.division},
                                   {QStringLiteral("Department"), k.department},
                                   {QStringLiteral("Amount"), QVariant::fromValue(Money::fromDouble(amount))},
                                   {QStringLiteral("Result"), result}});
}

}  // namespace billingtest
