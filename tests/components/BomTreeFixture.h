#pragma once
// The tree editor tests' fixture: the order world with a user holding (or lacking)
// ProductBOMS, the tree editor opened by name on a catalogue product or on a line of the
// stored order's working set, and readers of its tree, grid and total.

#include "common/Session.h"
#include "common/UserRights.h"
#include "components/BomTreeEditor.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/types/Money.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/OrderFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace bomtreetest {

using namespace testsupport;
namespace sample = database::sample;


struct TreeNodeSeen {
    QString key;
    QString parentKey;
    QString text;
    bool operator==(const TreeNodeSeen&) const = default;
};

inline void PrintTo(const TreeNodeSeen& n, std::ostream* os) {
    *os << n.key.toStdString() << "<" << n.parentKey.toStdString() << "> " << n.text.toStdString();
}

class BomTreeFixture : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        prompter().reset();
        signIn(true);
    }
    void TearDown() override {
        delete tree_.data();
        ui::ModalRunner::clearDrivers();
        Session::instance().reset();
        OrderTest::TearDown();
    }
    void signIn(bool productBoms) {
        data::Connection& c = data::MainConnection();
        c.exec("DELETE FROM \"Security\" WHERE \"UserId\" = ?", {"BOMUS"});
        c.insert("Security", {{"UserId", "BOMUS"}, {"UserName", "Bom user"}, {"ProductBOMS", productBoms}});
        Session::instance().setCurrentUserId("BOMUS");
        ResetUserRights();
    }
    // Opens the tree editor as the product list does: the catalogue BOM of the product.
    WindowRef<components::CustBOMTree> openCatalogue(const QString& product = sample::kDemandProduct) {
        BomTreeHandOver& h = Session::instance().bomTree();
        h.BomOrderId = 0;
        h.BomProductId = product;
        h.BomProductRev = "A";
        return open(nullptr);
    }
    // Opens it as the order editor does, on line `seq` of the stored order's working set.
    WindowRef<components::CustBOMTree> openOrderLine(int seq) {
        if (!order_) order_ = orders::core::OrderWorkingSet::open(orders::core::kModeEdit, orderKey(), storedOrderId());
        data::Recordset lines = order_->lines().clone();
        EXPECT_TRUE(lines.find([seq](const data::Recordset& r) { return r.value("SeqNo").toInt() == seq; }, true));
        BomTreeHandOver& h = Session::instance().bomTree();
        h.BomOrderId = storedOrderId();
        h.BomOrderLineSeq = seq;
        h.BomOrderType = sample::kRerouteType;
        h.BomProductId = lines.value("PubId").toString();
        h.BomProductRev = lines.value("PubRev").toString();
        return open(order_.get());
    }
    WindowRef<components::CustBOMTree> open(orders::core::OrderWorkingSet* set) {
        delete tree_.data();
        tree_ = qobject_cast<components::CustBOMTree*>(ui::WindowRegistry::create(components::kBomTreeWindowName));
        EXPECT_NE(tree_.data(), nullptr);
        result_ = -1;
        QObject::connect(tree_, &QDialog::finished, [this](int r) { result_ = r; });
        if (set) tree_->takeWorkingSet(*set, {});
        tree_->show();
        settle();
        return tree_;
    }
    QList<TreeNodeSeen> nodes() const {
        QList<TreeNodeSeen> out;
        for (QTreeWidgetItemIterator it(child<QTreeWidget>(tree_, "tvProducts")); *it; ++it)
            out << TreeNodeSeen{(*it)->data(0, Qt::UserRole).toString(),
                                (*it)->parent() ? (*it)->parent()->data(0, Qt::UserRole).toString() : QString(),
                                (*it)->text(0)};
        return out;
    }
    // The grid's rows as "KeyNo ComponentId".
    QStringList gridRows() const {
        auto* grid = child<controls::DataControl>(tree_, "datBOM");
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r) {
            grid->setPosition(r);
            out << grid->value("KeyNo").toString() + " " + grid->value("ComponentId").toString().trimmed();
        }
        return out;
    }
    void selectGridRow(const QString& componentId) {
        auto* grid = child<controls::DataControl>(tree_, "datBOM");
        ASSERT_TRUE(grid->find([&](const data::Recordset& r) { return r.value("ComponentId").toString().trimmed() == componentId; }, true));
    }
    void addStoredLine(const QString& product, const QString& component, const char* type) {
        data::MainConnection().insert("Customer Product Detail",
                                      {{"CustomerId", orderKey().customerId}, {"Division", orderKey().division},
                                       {"Department", orderKey().department}, {"ProductIdentifier", product},
                                       {"RevisionNumber", "A"}, {"ComponentId", component}, {"Type", type},
                                       {"Quantity", 1.0}, {"BOMSeq", 90}});
    }
    QString total() const { return child<QLabel>(tree_, "lblRollupPrice")->text(); }

    WindowRef<components::CustBOMTree> tree_;
    std::unique_ptr<orders::core::OrderWorkingSet> order_;
    int result_ = -1;
};

}  // namespace bomtreetest
