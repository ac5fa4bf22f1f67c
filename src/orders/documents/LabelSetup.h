#pragma once
// "Label Setup" (`frmLabelSetup`): the total quantity of an order spread over a number of
// shipping boxes, one box label each, printed on the label printer.

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace orders::documents {

class frmLabelSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmLabelSetup(QWidget* parent = nullptr);

    // Set by the opener before the window is shown.
    qint32 OrderID = 0;
    qint16 NumberOfLabels = 1;
    qint16 ManualOrderQty = 0;

    // The quantity not yet given to a box, as shown.
    qint64 remaining() const { return remaining_; }
    bool complete() const { return complete_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void CheckLabelQuantities();
    void moveToBox(int box);
    void cmdPrint_Click();
    bool keyInGrid(int key, const QString& text);
    QString boxText(int box) const;
    void setBoxText(int box, const QString& text);

    QTableWidget* TDBGrid1_;
    QList<QLineEdit*> Text1_;
    QLabel* lblQtyCountDown_;
    bool loaded_ = false;
    qint64 total_ = 0;
    qint64 remaining_ = 0;
    bool complete_ = false;
    bool guard_ = false;
    bool typing_ = false;
};

}  // namespace orders::documents
