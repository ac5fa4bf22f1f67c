#include "OrderEditFixture.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/cipher/TextCipher.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/types/Money.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QDate>
#include <QDateTime>
#include <QPushButton>

namespace editortest {

using orders::core::OrderWorkingSet;
using orders::core::setField;

void OrderEditTest::SetUp() {
    testsupport::OrderTest::SetUp();
    // The stored order falls due on a working day, as the editor's validation wants.
    data::MainConnection().exec("UPDATE \"Order Header\" SET \"DueDte\" = ? WHERE \"OrderId\" = ?",
                                {QDateTime(QDate(2024, 3, 11), QTime(0, 0)), storedOrderId()});
    // The weekends of the coming weeks are no working days, so due dates counted in business
    // days from today never fall on one, whatever day the test runs.
    for (QDate d = QDate::currentDate(); d < QDate::currentDate().addDays(90); d = d.addDays(1)) {
        if (d.dayOfWeek() >= Qt::Saturday && !data::MainConnection()
                                                    .scalar("SELECT 1 FROM \"Calendar\" WHERE \"dDate\" = ?", {d})
                                                    .isValid())
            data::MainConnection().exec("INSERT INTO \"Calendar\" (\"dDate\") VALUES (?)", {d});
    }
    cipher::installKey({QStringLiteral("k3yPhraseForTheOrderEditorTestsOnly0123456789"), 7});
    signIn();
    testsupport::prompter().reset();
}

void OrderEditTest::TearDown() {
    ui::ModalRunner::clearDrivers();
    testsupport::OrderTest::TearDown();
}

void OrderEditTest::signIn(const QStringList& rights) {
    data::Connection& c = data::MainConnection();
    c.exec(QStringLiteral("DELETE FROM \"Security\" WHERE \"UserId\" = 'CLERK'"));
    QVariantHash row{{QStringLiteral("UserId"), QStringLiteral("CLERK")}, {QStringLiteral("UserName"), QStringLiteral("Clerk")}};
    for (const QString& r : rights) row.insert(r, true);
    c.insert(QStringLiteral("Security"), row);
    Session::instance().setCurrentUserId(QStringLiteral("CLERK"));
    ResetUserRights();
}

testsupport::OwnedWindow<orders::editor::OrderEdit> OrderEditTest::openEditor(const QString& mode, qint32 orderId) {
    Session::instance().orderEdit().OrderEditMode = mode;
    testsupport::OwnedWindow<orders::editor::OrderEdit> editor(
        qobject_cast<orders::editor::OrderEdit*>(ui::WindowRegistry::create("OrderEdit")));
    EXPECT_NE(editor, nullptr);
    if (!editor) return editor;
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_TRUE(editor->openOrder(mode, {Session::instance().currentCustomer(), orderId}));
    editor->show();
    testsupport::settle();
    return editor;
}

void OrderEditTest::addLine(OrderWorkingSet& set, int seqNo, const QString& product, const QString& splitType, int qty,
                            const QString& status) {
    data::Recordset& lines = set.lines();
    lines.addNew();
    lines.setValue("SeqNo", seqNo);
    lines.setValue("PubId", product);
    lines.setValue("PubRev", "A");
    lines.setValue("Status", status);
    lines.setValue("Description", product + " it's \"boxed\"");
    lines.setValue("Qty", qty);
    lines.setValue("SplitType", splitType);
    lines.setValue("HasBOM", splitType == QLatin1String("D"));
    lines.setValue("AutoAttach", false);
    lines.setValue("Price", QVariant::fromValue(*Money::parse("4.25")));
    lines.update();
}

void OrderEditTest::addBox(OrderWorkingSet& set, double weight, const QString& tracking) {
    data::Recordset& boxes = set.boxes();
    boxes.addNew();
    boxes.setValue("Weight", weight);
    boxes.setValue("TrackingNo", tracking);
    boxes.setValue("Courier", "UPS");
    boxes.setValue("Qty", 1);
    boxes.update();
}

void OrderEditTest::addBomRow(OrderWorkingSet& set, int seqNo, const QString& product, const QString& component,
                              const QString& price) {
    data::Recordset& bom = set.bomRows();
    bom.addNew();
    bom.setValue("SeqNo", seqNo);
    bom.setValue("BOMSeq", bom.count());
    bom.setValue("ProductIdentifier", product);
    bom.setValue("ComponentId", component);
    bom.setValue("Type", "C");
    bom.setValue("Quantity", QVariant::fromValue(Money::fromWhole(2)));
    bom.setValue("Price", QVariant::fromValue(*Money::parse(price)));
    bom.setValue("ExtPrice", QVariant::fromValue(*Money::parse(price) * std::int64_t{2}));
    bom.setValue("OverridePrice", 0);
    bom.update();
}

void OrderEditTest::setHeader(orders::editor::OrderEdit& editor, const QString& column, const QVariant& value) {
    editor.workingSet().setHeaderValue(column, value);
    editor.findChild<controls::DataControl*>("datOrderHeader")->loadInputs();
}

testsupport::OwnedWindow<orders::editor::OrderEdit> OrderEditTest::newOrderReadyToSave() {
    auto editor = openEditor(orders::core::kModeAdd, 0);
    OrderWorkingSet& set = editor->workingSet();
    setHeader(*editor, "OrdTyp", database::sample::kPlainType);
    setHeader(*editor, "ShipMeth", "UPS");
    setHeader(*editor, "ShName1", "Coeur d'Alene Clinic");
    setHeader(*editor, "ShAddr1", "1 Lake \"Front\" Rd");
    setHeader(*editor, "ShCity", "Coeur d'Alene");
    addLine(set, 1, database::sample::kStockProduct, "S", 3);
    addLine(set, 2, database::sample::kDemandProduct, "D", 2);
    addBomRow(set, 2, database::sample::kDemandProduct, "CMP-1", "1.5");
    addBomRow(set, 2, database::sample::kDemandProduct, "CMP-2", "0.25");
    addBox(set, 2.5, "1Z999");
    editor->Form_Activate();
    return editor;
}

int OrderEditTest::rows(const QString& table, const QString& where, const QVariantList& params) {
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(data::q(table), where.isEmpty() ? QString() : " WHERE " + where),
                  params)
        .toInt();
}

QVariant OrderEditTest::scalar(const QString& sql, const QVariantList& params) {
    return data::MainConnection().scalar(sql, params);
}

void OrderEditTest::setStoredStatuses(int orderId, const QString& status) {
    data::MainConnection().exec("UPDATE \"Order Detail\" SET \"Status\" = ? WHERE \"OrderId\" = ?", {status, orderId});
}

int OrderEditTest::newestOrder() { return scalar("SELECT MAX(\"OrderId\") FROM \"Order Header\"").toInt(); }

void OrderEditTest::pressSave(orders::editor::OrderEdit& editor) {
    editor.findChild<QPushButton*>("cmdSave")->click();
    testsupport::settle();
}

}  // namespace editortest
