#pragma once
// `OrderTypeDays`: the current customer's order types with their number of days, opened
// from the customer account editor; and `OrderTypeDaysEdit`, which changes the days of the
// chosen type. The list itself writes nothing.

#include <QDialog>

namespace controls {
class DataControl;
class DataGrid;
class NumberInput;
}

class QPushButton;

namespace codes::order {

class OrderTypeDays : public QDialog {
    Q_OBJECT
public:
    explicit OrderTypeDays(QWidget* parent = nullptr);
    controls::DataControl* dataControl() const { return data_; }
    controls::DataGrid* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void openData();
    void edit();
    controls::DataControl* data_;
    controls::DataGrid* grid_;
    QPushButton* edit_;
};

class OrderTypeDaysEdit : public QDialog {
    Q_OBJECT
public:
    OrderTypeDaysEdit(controls::DataControl* list, QWidget* parent = nullptr);

private:
    void save();
    controls::DataControl* list_;
    controls::DataControl* work_;
    controls::NumberInput* days_;
};

}  // namespace codes::order
