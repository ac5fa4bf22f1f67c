#pragma once
// "Reprint Pack List": one ship sequence of the order desk's current order is chosen and
// its pick and pack list printed again.

#include <QDialog>

class QComboBox;
namespace controls {
class DataControl;
}

namespace orders::documents {

// The order and its type come from Session::currentOrder(), set by the order desk.
class ReprintPackPickList : public QDialog {
    Q_OBJECT
public:
    explicit ReprintPackPickList(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void datShipments_WillOpenData();
    void cmdPrint_Click();

    controls::DataControl* datShipments_;
    QComboBox* cboPackShipNum_;
};

}  // namespace orders::documents
