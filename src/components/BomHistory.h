#pragma once
// The bill-of-materials history viewer: `BOMHistory` lists the recorded changes of the
// bill of materials of the product on the current row of the product list, and
// `BOMHistoryDescription` shows the whole description of the chosen change. Read-only.

#include <QDialog>

class QPlainTextEdit;

namespace controls {
class DataControl;
class DataGrid;
}  // namespace controls

namespace components {

inline const QString kBomHistoryWindow = QStringLiteral("BOMHistory");
inline const QString kBomHistoryDescriptionWindow = QStringLiteral("BOMHistoryDescription");

class BOMHistory : public QDialog {
public:
    explicit BOMHistory(QWidget* parent = nullptr);
    controls::DataControl* TData1 = nullptr;
    controls::DataGrid* tgMain = nullptr;
    void cmdViewDescription_Click();

private:
    void TData1_OpenData();
};

class BOMHistoryDescription : public QDialog {
public:
    explicit BOMHistoryDescription(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* txtDescription_;
};

}  // namespace components
