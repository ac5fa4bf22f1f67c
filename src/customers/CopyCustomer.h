#pragma once
// The copy dialog "Copy Customer": seeds the account open in the account editor with
// set-up rows of another account. The user picks the source in the list of every account,
// ticks the tables to copy (boxes tied together by the coupling rules below) and confirms;
// the copy then runs as one transaction (customers/SetupCopy.h) and the dialog closes.

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QString>

class QCheckBox;

namespace controls {
class DataControl;
}

namespace customers {

// The ticks of the nineteen boxes, by box name (absent: unticked).
using CopyBoxes = QHash<QString, bool>;

// Sets one box as a click (or a rule) does and runs the coupling rules that its change
// sets off, to their end: Component Vendors and the hidden Component Definitions move
// together; Customer Product Detail carries both and Customer Product Identification;
// Customer Components carries Customer Component Pricing, Customer Contacts carries
// Contact Types, Stockroom Detail carries Stockrooms; unticking the second of such a pair
// unticks the first. Setting a box to the value it holds runs nothing.
void setCopyBox(CopyBoxes& boxes, const QString& box, bool ticked);

// The step numbers of the ticked boxes.
QSet<int> tickedSteps(const CopyBoxes& boxes);

class CopyCustomer : public QDialog {
    Q_OBJECT
public:
    // `editor` is the account editor whose key fields name the target account.
    explicit CopyCustomer(QWidget* editor, QWidget* parent = nullptr);

    const CopyBoxes& boxes() const { return boxes_; }
    void copy();

private:
    void boxClicked(const QString& box, bool ticked);
    QString editorText(const char* name) const;

    QWidget* editor_;
    controls::DataControl* source_;
    QHash<QString, QCheckBox*> checks_;
    CopyBoxes boxes_;
};

}  // namespace customers
