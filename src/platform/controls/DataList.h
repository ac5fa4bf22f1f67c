#pragma once
// Lists over a data control: each row shows its display field (ListField) and stands for
// the value of its value field (BoundColumn). DataList is a list box; DataCombo a combo box
// that is also bound, by field name, to a field of another data control (its DataSource),
// like the bound inputs. FillList fills a plain combo box from a pick-list text.

#include "platform/controls/DataControl.h"
#include "platform/controls/BoundInputs.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QListView>
#include <QPointer>

namespace controls {

class FieldListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FieldListModel(QObject* parent = nullptr);
    void setRowSource(DataControl* control, const QString& listField, const QString& boundColumn);
    DataControl* rowSource() const { return dc_; }
    // A field shown after the list field in the list ("PO - Purchase order"), so a bare code
    // says what it stands for; an editable combo's own text stays the list field.
    void setDescriptionField(const QString& field);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The value of the bound column at a row.
    QVariant boundValue(int row) const;
    // The first row whose bound value equals the value (text compared without regard to
    // case and trailing blanks); -1 when none.
    int rowOf(const QVariant& value) const;
    void reset();

private:
    QPointer<DataControl> dc_;
    QString listField_, boundColumn_, descriptionField_;
    int listIndex_ = -1, boundIndex_ = -1, descriptionIndex_ = -1;
};

class DataList : public QListView {
    Q_OBJECT
public:
    explicit DataList(QWidget* parent = nullptr);
    void setRowSource(DataControl* control, const QString& listField, const QString& boundColumn);
    // The bound value of the selected row (Null when none).
    QVariant boundText() const;
    // Selects the row of a bound value; false when there is none.
    bool setBoundText(const QVariant& value);
    FieldListModel* listModel() const { return model_; }

private:
    FieldListModel* model_;
};

class DataCombo : public QComboBox, public FieldBinding {
    Q_OBJECT
public:
    explicit DataCombo(QWidget* parent = nullptr);
    void setRowSource(DataControl* control, const QString& listField, const QString& boundColumn);
    void setDescriptionField(const QString& field) { model_->setDescriptionField(field); }
    // Binds the chosen value to a field of a data control.
    void bind(DataControl* dc, const QString& field);
    // The bound value of the chosen row; an editable combo's typed text when it matches no row.
    QVariant boundText() const;
    // A value that no row carries is kept (and shown as the combo's placeholder) until the
    // user chooses a row: a combo never changes a stored value it cannot show.
    bool setBoundText(const QVariant& value);
    void loadFromField() override;
    void commitToField() override;
    // The list opens at least as wide as its widest entry, so that no entry shows cut.
    void showPopup() override;

signals:
    void lostFocus();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    FieldListModel* model_;
    QVariant unlisted_;  // the stored value that no row carries
};

// Fills a combo box from a pick-list text ("N|Y~B|Block~E|Each"): each item shows its text
// and carries its code as item data.
void FillList(QComboBox* list, const QString& spec);

// Chooses the item whose data is the value (trimmed, any letter case). A value that no
// item carries is added as an item of its own and chosen, so that it shows and is kept.
void chooseOrKeep(QComboBox* list, const QVariant& value);

// The data control opens its rows on the main connection (left alone when it already has a
// connection of its own).
void SetSourceConnection(DataControl* dataControl);

}  // namespace controls
