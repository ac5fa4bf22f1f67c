#pragma once
// A snapshot with a known row count: fields by name (case-insensitive) with
// their metadata, a cursor, find and filter, clones that share rows, and for updatable
// recordsets add, edit, update, cancel, delete and requery. Changes are written back to the
// recordset's unique table row by row, by primary key plus the row version where the table
// has one (otherwise plus the original values of the changed columns); zero rows affected
// is the concurrency error. A recordset opened in stages (Connection::selectStaged) reads
// its first rows at once and the rest as soon as anything looks past them.

#include "platform/data/ColType.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

namespace data {

class Connection;

struct FieldInfo {
    QString name;
    ColType type = ColType::Text;
    int definedSize = 0;   // text: declared characters; 0 when unknown
    bool readOnly = false; // identity, row version, or not a column of the unique table
    bool nullable = true;
    int tableColumn = -1;  // index of the unique table's column, -1 when none
    // A value a statement computes on SQLite: each row's value is kept in the kind it was
    // stored in (a whole or a real number, text), whatever kind another row held.
    bool asStored = false;
};

// The layout of a working copy (an editor's one-row copy, a procedure's argument row) taken
// from a table's declaration: the named columns, in the order given, with their declared
// kinds and widths; no columns named means every column of the table. The names are
// written once, in the caller's list. Throws DbError (UnknownName) naming a table that is
// not declared or a column that the table does not declare.
QList<FieldInfo> workingLayout(const QString& table, const QStringList& columns = {});

enum class EditMode { None, Edit, Add };

class Recordset {
public:
    using Bookmark = qint64;
    // A predicate over the current row of the recordset it is given.
    using Predicate = std::function<bool(const Recordset&)>;

    Recordset();  // closed
    ~Recordset();
    Recordset(const Recordset&);             // another handle on the same rows and cursor
    Recordset& operator=(const Recordset&);
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;

    bool isOpen() const;
    void close();
    bool isReadOnly() const;
    QString uniqueTable() const;

    // Rows visible through the filter.
    int count() const;
    bool isEmpty() const { return count() == 0; }
    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // 0-based position among the visible rows; -1 at BOF or EOF.
    int position() const;
    void setPosition(int position);
    Bookmark bookmark() const;
    // Moves to a row by bookmark; false when that row is gone or filtered out.
    bool gotoBookmark(Bookmark b);

    int fieldCount() const;
    const FieldInfo& field(int index) const;
    // Index of a field by name without regard to case; -1 when there is none.
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    QStringList fieldNames() const;

    // The current row's value (Null as a null QVariant of the field's kind). Throws DbError
    // at BOF/EOF or for an unknown field.
    QVariant value(const QString& name) const;
    QVariant value(int index) const;
    // The value of any visible row without moving the cursor (grids).
    QVariant valueAt(int position, int index) const;
    // Changes a value of the current row (starting an edit when none is open).
    void setValue(const QString& name, const QVariant& value);
    void setValue(int index, const QVariant& value);

    EditMode editMode() const;
    // Adds a new row at the end and makes it current; written on update().
    void addNew();
    // Writes the current row's changes. Throws DbError (the concurrency error among them);
    // after a failure the edit stays open so the caller can cancel it.
    void update();
    void cancelUpdate();
    // Deletes the current row from the database and from the recordset; the cursor moves to
    // the next row (or EOF).
    void remove();
    // Reads the rows again with the same statement; the cursor goes to the first row.
    void requery();

    // A recordset over the same rows with its own cursor and filter.
    Recordset clone() const;

    // Reading in stages: the rows read so far, whether every row is read, and reading up to
    // `rows` more. Everything else that looks past the rows read (count, moving past them,
    // find, filter, changes) reads the rest first.
    int fetchedCount() const;
    bool isFetched() const;
    void fetchMore(int rows);

    void setFilter(Predicate predicate);
    void clearFilter();
    bool isFiltered() const;
    // Moves to the next row (from the current one, or from the first with fromStart) for
    // which the predicate holds; at EOF when none does.
    bool find(const Predicate& predicate, bool fromStart = false);

    // Opening (the data layer's; callers use Connection::select or the openers).
    // firstRows < 0 reads every row now.
    static Recordset open(Connection& connection, const QString& sql, const QVariantList& params,
                          const QString& uniqueTable, bool readOnly, int firstRows = -1);
    // A detached recordset built by the code (procedure results, working copies): it has
    // fields and rows but no table to write to.
    static Recordset detached(const QList<FieldInfo>& fields);
    // A detached recordset that accepts changes, new rows and deletes in memory only (the
    // working copies of editors and grids); it has no table to write to.
    static Recordset inMemory(const QList<FieldInfo>& fields);
    bool isInMemory() const;
    // Appends a row to a detached recordset.
    void appendRow(const QVariantList& values);
    // Removes every row of a detached recordset.
    void clearRows();

    // Internals, shared with the data layer's own code.
    struct Shared;
    struct Cursor;

private:
    std::shared_ptr<Shared> s_;
    std::shared_ptr<Cursor> c_;
    void requireRow() const;
    // True when no row is visible (a result still being read reads its first row for it).
    bool noRows() const;
    void updateInMemory();
};

}  // namespace data
