#pragma once
// The order editor as a user meets it: opened by name offscreen on the order world of
// support/OrderFixture.h, driven through its controls, read back from the database.

#include "orders/editor/OrderEdit.h"

#include "support/OrderFixture.h"
#include "support/WindowRef.h"

#include <QStringList>
#include <QVariantHash>
#include <memory>

namespace editortest {

class OrderEditTest : public testsupport::OrderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Signs in a user with these rights (columns of Security set to yes).
    void signIn(const QStringList& rights = {});
    // Opens the editor by name in the mode on the order and shows it.
    testsupport::OwnedWindow<orders::editor::OrderEdit> openEditor(const QString& mode, qint32 orderId);
    // Appends a working line (and, for a product with a bill of materials, its rows).
    static void addLine(orders::core::OrderWorkingSet& set, int seqNo, const QString& product, const QString& splitType,
                        int qty, const QString& status = QStringLiteral("ENTR"));
    static void addBox(orders::core::OrderWorkingSet& set, double weight, const QString& tracking);
    static void addBomRow(orders::core::OrderWorkingSet& set, int seqNo, const QString& product, const QString& component,
                          const QString& price);
    // A new order ready to save: type, ship method, ship-to, two lines (stock, and the
    // demand product with its BOM rows), one box.
    testsupport::OwnedWindow<orders::editor::OrderEdit> newOrderReadyToSave();
    // Sets a header column of the editor's working set and shows it.
    static void setHeader(orders::editor::OrderEdit& editor, const QString& column, const QVariant& value);
    static int rows(const QString& table, const QString& where = QString(), const QVariantList& params = {});
    static QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Sets the status of every stored line of the order.
    static void setStoredStatuses(int orderId, const QString& status);
    // The highest order number stored.
    static int newestOrder();
    // A press of Save as the user does, also when the editor already closed.
    static void pressSave(orders::editor::OrderEdit& editor);
};

}  // namespace editortest
