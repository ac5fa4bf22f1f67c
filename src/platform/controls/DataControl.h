#pragma once
// The data control: the data source of a list or an editor. It owns a recordset, which it
// opens itself from a record source (SQL text or a registered procedure, with named
// parameters), is handed by its window (typically in openData), or holds in memory (an
// editor's working copy, a grid's row array). It raises the events the windows handle as
// signals, carries the navigator bar (first, previous, next, last, add, delete, filter)
// whose presses a window may cancel, and keeps its bound inputs and views in step.
//
// Opening (refresh): willOpenData -> openData -> (own open, unless a recordset was handed
// over during openData) -> openDataComplete -> recordsetChangeComplete(Open).
//
// Navigator object names, for a data control named N: N_btnFirst, N_btnPrevious,
// N_btnNext, N_btnLast, N_btnAdd, N_btnDelete, N_btnFilter, and the caption label
// N_lblCaption.

#include "platform/controls/WorkField.h"
#include "platform/data/Recordset.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QToolButton;

namespace data {
class Connection;
}

namespace controls {

// Navigator buttons with the codes the windows test for.
enum class NavButton { First = 0, Previous = 1, Next = 2, Last = 3, Add = 6, Delete = 7, Filter = 12 };

// Why recordsetChangeComplete was raised.
enum class ChangeReason { Open, Requery, Add, Update, Delete, Filter, Close };

// An error the data control reports through its error event.
struct DataError {
    int number = 0;
    QString description;
    QString fieldName;
    QString source;
};

// An input bound to a field of a data control (see BoundInputs.h).
class BoundInput {
public:
    virtual ~BoundInput() = default;
    // Shows the field's value of the current row.
    virtual void loadFromField() = 0;
    // Hands what the user entered to the field.
    virtual void commitToField() = 0;
    virtual QString boundField() const = 0;
    // True while what the user typed is refused (the field keeps its value).
    virtual bool refusesInput() const { return false; }
};

class DataControl : public QWidget {
    Q_OBJECT
public:
    explicit DataControl(QWidget* parent = nullptr);
    ~DataControl() override;

    // Caption on the bar (ShowRecordPosition writes "Record n of m" into it).
    void setCaption(const QString& caption);
    QString caption() const;
    // Title of the control's own prompts (its error display).
    void setTitle(const QString& title) { title_ = title; }
    QString title() const { return title_; }
    void setNavigatorVisible(bool visible);
    // Makes one navigator button unavailable or available again.
    void setButtonEnabled(NavButton button, bool enabled);
    bool isButtonEnabled(NavButton button) const;
    QToolButton* button(NavButton button) const;

    // --- sources -----------------------------------------------------------------------
    // SQL text with ? placeholders, bound from the parameters in their declared order.
    void setRecordSource(const QString& sql);
    // A registered procedure, called with the parameters by position in declared order.
    void setProcedureSource(const QString& procedureName);
    QString recordSource() const { return source_; }
    // Parameters by name (pCustomerId, ...), in the order the source takes them.
    void declareParameters(const QStringList& names);
    void setParameter(const QString& name, const QVariant& value);
    QVariant parameter(const QString& name) const;
    // Connect values of an own open (windows copy them from ConnectionSettings in
    // willOpenData; empty values fall back to ConnectionSettings). An own open reads on the
    // main connection (inside its open transaction, if any) unless these values name
    // another database or user, or a source connection is set.
    void setConnectString(const QString& connectString) { connectString_ = connectString; }
    void setUserName(const QString& userName) { userName_ = userName; }
    void setPassword(const QString& password) { password_ = password; }
    QString connectString() const { return connectString_; }
    // A shared connection for the own open (SetSourceConnection sets the main connection).
    void setSourceConnection(data::Connection* connection) { sourceConnection_ = connection; }
    data::Connection* sourceConnection() const { return sourceConnection_; }
    // A recordset handed over; it becomes the control's rows (the handle shares rows and
    // cursor with the caller's).
    void setRecordset(const data::Recordset& recordset);
    // Array-backed: an in-memory recordset of this layout with `rows` blank rows.
    void setWorkingLayout(const QList<data::FieldInfo>& fields, int rows = 0);
    // Array-backed: replaces the row array (FillGridArray).
    void setRowArray(const QList<data::FieldInfo>& fields, const QList<QVariantList>& rows);
    bool isArrayBacked() const { return rs_.isInMemory(); }
    // A master data control: whenever its current row changes (its opening and requery
    // included), this control opens again (its openData reads the master's current row).
    void setMasterDataControl(DataControl* master);
    DataControl* masterDataControl() const { return master_; }

    // The rows (a handle on the control's recordset). After changing it directly, call
    // rowsChanged() so views and inputs follow.
    data::Recordset& recordset() { return rs_; }
    const data::Recordset& recordset() const { return rs_; }
    bool isOpen() const { return rs_.isOpen(); }
    void close();

    // --- opening -----------------------------------------------------------------------
    // Opens (again) through the events. Failures of the own open are reported through the
    // error event; returns false then.
    bool refresh();
    // Reads the rows again with the same statement and tells the views.
    void requery();
    void rowsChanged(ChangeReason reason = ChangeReason::Requery);
    // True while the control opens, fetches or carries out an action.
    bool isBusy() const { return busy_ > 0; }
    // How many times rows were fetched from the database (own opens and requeries).
    int fetchCount() const { return fetches_; }
    // Rows read so far. A large result of an own open is read in stages: its first rows at
    // once, the rest in steps while the application is idle (rowsFetched after each), or at
    // once when something needs them.
    int loadedRowCount() const;

    // --- rows and values ---------------------------------------------------------------
    int rowCount() const { return rs_.count(); }
    // 0-based position of the current row, -1 when there is none.
    int position() const { return rs_.position(); }
    void setPosition(int position);
    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();
    bool find(const data::Recordset::Predicate& predicate, bool fromStart = false);
    // The current row's value; Null (invalid) when there is no current row or field.
    QVariant value(const QString& field) const;
    // Changes a value of the current row. Array-backed controls keep it at once; a
    // database row is written by update() (or when the current row is left).
    void setValue(const QString& field, const QVariant& value);
    void addNew();
    // Writes the pending change; throws data::DbError.
    void update();
    void cancelUpdate();
    // Deletes the current row; throws data::DbError.
    void remove();

    // --- bound inputs ------------------------------------------------------------------
    void bindInput(QWidget* widget, BoundInput* input);
    void unbindInput(QWidget* widget);
    // Every bound input hands what was entered to its field. False when an input refused
    // what was typed (it has said why); the caller then stops.
    bool commitInputs();
    // Every bound input (or those bound to one field) shows its field again.
    void loadInputs(const QString& field = QString());
    // Every bound input shows its field of the same row again, except a box still holding
    // what it refused (a number or date that is none): that text stays, to be refused again
    // when the window saves, never replaced by the stored value without a word.
    void reloadInputsKeepingRefused();

    // --- navigator and filter ------------------------------------------------------------
    // Presses a navigator button as the user does: buttonPressed first, then the control's
    // own action unless the handler cancelled it.
    void press(NavButton button);
    bool isFilterEntry() const { return filterEntry_; }
    void setFilterEntry(bool on);
    // Criteria typed in filter entry, by field; a criterion matches values whose text
    // starts with it (case-insensitive; * and ? are wildcards).
    void setFilterCriterion(const QString& field, const QString& text);
    QString filterCriterion(const QString& field) const;
    // Applies criteria typed since the last apply.
    void applyFilter();
    void clearFilter();
    // The filter applied to the rows as text (empty when none).
    QString filterText() const;

    // Reports an error through the error event and, unless the handler cancels it, the
    // control's own message.
    void reportError(const DataError& error);

signals:
    void willOpenData();
    void openData();
    void openDataComplete();
    void buttonPressed(controls::NavButton button, bool* cancel);
    void error(const controls::DataError& error, bool* cancelDisplay);
    void fieldChangeComplete(const QString& field);
    void recordsetChangeComplete(controls::ChangeReason reason);
    // The current row changed.
    void moveComplete();
    void filterEntryChanged(bool on);
    // More rows of a result read in stages are in (loadedRowCount grew).
    void rowsFetched();

private:
    class BusyScope;
    void buildBar();
    void nameChildren();
    void openOwn();
    data::Connection& sourceForOwnOpen();
    void ownAction(NavButton button);
    bool leaveRow();
    void afterMove();
    void rebuildFilter();
    void followMaster();
    void fetchRest();

    data::Recordset rs_;
    QString source_;
    bool procedure_ = false;
    QStringList paramNames_;
    QHash<QString, QVariant> params_;  // lower-cased name -> value
    QString connectString_, userName_, password_;
    data::Connection* sourceConnection_ = nullptr;
    std::unique_ptr<data::Connection> ownConnection_;
    QString ownConnectionKey_;
    bool handedOver_ = false;
    int busy_ = 0;
    int fetches_ = 0;
    bool fetchScheduled_ = false;
    QString title_;
    QPointer<DataControl> master_;
    int masterRow_ = -2;

    QLabel* caption_ = nullptr;
    QHash<int, QToolButton*> buttons_;
    QList<QPair<QPointer<QWidget>, BoundInput*>> inputs_;

    bool filterEntry_ = false;
    QList<QPair<QString, QString>> criteria_;  // field, text, in the order typed
    bool filterPending_ = false;
    QString filterText_;
};

}  // namespace controls

Q_DECLARE_METATYPE(controls::DataError)
