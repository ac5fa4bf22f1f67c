#pragma once
// The dialogs around the order histories: frmComments (the reason and comment of a changed
// modify date), OrderSetModDate (a new modify date with reason on the chosen lines; also
// reachable as frmSetModDate) and LineStatHist (the stored status history of one line).

#include "orders/editor/OrderEditorEntry.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace orders::editor {

// A dialog with the modify-date reason list and a comment box.
class ReasonDialog : public QDialog {
public:
    explicit ReasonDialog(const QString& name, const QString& caption, QWidget* parent = nullptr);

protected:
    // The reason is chosen, and an "OTHER" reason has a comment; else says which is missing.
    bool reasonComplete() const;
    int reasonId() const;
    void selectReason(int id);
    QComboBox* cboReason_;
    QLineEdit* txtComment_;
};

class frmComments : public ReasonDialog {
public:
    explicit frmComments(QWidget* parent = nullptr);
    void done(int result) override;  // refuses to close while the reason is incomplete
};

class OrderSetModDate : public ReasonDialog, public OrderWorkingSetDialog {
public:
    explicit OrderSetModDate(QWidget* parent = nullptr);
    void takeWorkingSet(core::OrderWorkingSet& set, const OrderDialogContext& context) override;

private:
    void cmdSave_Click();
    core::OrderWorkingSet* set_ = nullptr;
    OrderDialogContext context_;
    QLineEdit* txtModifyDate_;
};

class LineStatHist : public QDialog {
public:
    explicit LineStatHist(QWidget* parent = nullptr);

private:
    QTableWidget* tgHist_;
};

}  // namespace orders::editor
