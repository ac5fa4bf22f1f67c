#pragma once
// The adjustment window "Adjustment Transaction": the stock frame with a reason and a
// comment; Save posts the signed quantity at the picked place (StockMovements.h).

#include "stock/movements/StockFrame.h"

namespace stock::movements {

inline const QString kAdjustmentWindow = QStringLiteral("ProdAdjustments");

class ProdAdjustments : public StockFrame {
    Q_OBJECT
public:
    explicit ProdAdjustments(QWidget* parent = nullptr);

    controls::DataCombo* cboReason;
    QLineEdit* txtDesc;
    controls::DataControl* tdReasonCodes;

    void cmdSave_Click() override;

protected:
    void beforeActivate() override;
    QString loadErrorTitle() const override { return QStringLiteral("Error trying to load Product Adjustment Page"); }
};

}  // namespace stock::movements
