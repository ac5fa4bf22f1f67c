#pragma once
// The component price window `frmComponentPrice` ("Component Pricing"): the current
// customer's prices of one component by quantity range, edited on a working copy. Before
// it saves, CheckPriceChanges reports what other users changed meanwhile and asks, under
// "Price Change Warning", whether to go on; the save then writes every change in one
// transaction.

#include "platform/data/Recordset.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QLabel;

namespace controls {
class DataControl;
class DataGrid;
}  // namespace controls

namespace components {

inline const QString kComponentPriceWindow = QStringLiteral("frmComponentPrice");

class frmComponentPrice : public QDialog {
public:
    explicit frmComponentPrice(QWidget* parent = nullptr);
    // Loads the prices of the component (of the current customer).
    void setComponent(const QString& componentId);

    controls::DataControl* datPricing = nullptr;
    controls::DataGrid* tgPricing = nullptr;

    // Writes the changes that other users made since the prices were loaded into a
    // temporary file and, when there are any, asks whether to go on. True: go on.
    bool CheckPriceChanges();
    void cmdSave_Click();
    // Writes the working copy over the stored prices in one transaction (no question).
    void save();

private:
    data::Recordset storedRows() const;
    // Also notes the version of every stored row it saw: the versions the user accepts.
    QStringList changesByOthers();

    QString componentId_;
    QLabel* lblComponent_ = nullptr;
    QHash<qint64, QVariant> loaded_;            // AutoId -> LastTimestamp as loaded
    QHash<qint64, QVariantList> loadedValues_;  // AutoId -> BeginQty ... CustomerMarkup as loaded
    QHash<qint64, QVariant> accepted_;          // AutoId -> LastTimestamp the save compares
};

}  // namespace components
