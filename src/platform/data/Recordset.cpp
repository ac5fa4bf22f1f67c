#include "platform/data/Recordset.h"

#include "platform/data/Connection.h"
#include "platform/data/ConnectionImpl.h"
#include "platform/data/DbError.h"
#include "platform/data/Dialect.h"
#include "platform/data/FaultHook.h"
#include "platform/data/ResultColumns.h"
#include "platform/data/RowReader.h"
#include "platform/data/Transaction.h"
#include "platform/trace/Trace.h"
#include "platform/types/Money.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_map>
#include <utility>

namespace data {
namespace {

constexpr int kBof = -1;
constexpr int kEof = -2;
constexpr int kNewRow = -3;

struct Row {
    QVector<QVariant> values;
    bool deleted = false;
};

// The single table of "SELECT ... FROM table [WHERE ...]" when the statement reads one.
QString findSingleTable(const QString& sql) {
    static const QRegularExpression fromRe(
        QStringLiteral("\\bFROM\\s+(?:\"((?:[^\"]|\"\")+)\"|\\[([^\\]]+)\\]|([A-Za-z_][A-Za-z0-9_]*))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression joinRe(QStringLiteral("\\bJOIN\\b"), QRegularExpression::CaseInsensitiveOption);
    const auto m = fromRe.match(sql);
    if (!m.hasMatch() || joinRe.match(sql).hasMatch()) return QString();
    // A comma right after the table names a second one.
    const QString rest = sql.mid(m.capturedEnd()).trimmed();
    if (rest.startsWith(QLatin1Char(','))) return QString();
    for (int i = 1; i <= 3; ++i)
        if (!m.captured(i).isEmpty()) return m.captured(i).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return QString();
}

// The same, remembered by statement: the same statements run again and again.
QString singleTableOf(const QString& sql) {
    thread_local std::unordered_map<QString, QString, SqlTextHash> known;
    if (const auto it = known.find(sql); it != known.end()) return it->second;
    if (known.size() > 512) known.clear();
    const QString table = findSingleTable(sql);
    known.emplace(sql, table);
    return table;
}

// Each field's index by its lower-cased name and by its name as given (which finds the same
// field without lower-casing on every lookup); the first of a name wins.
QHash<QString, int> fieldIndexByName(const QList<FieldInfo>& fields) {
    QHash<QString, int> byName;
    for (int i = fields.size() - 1; i >= 0; --i) byName.insert(fields[i].name.toLower(), i);
    for (const FieldInfo& f : fields) byName.insert(f.name, byName.value(f.name.toLower()));
    return byName;
}

}  // namespace

struct Recordset::Shared {
    Connection* connection = nullptr;
    QString sql;
    QVariantList params;
    QString uniqueTable;
    const Table* table = nullptr;
    bool readOnly = true;
    bool open = false;
    bool inMemory = false;  // changes stay in the rows; nothing is written anywhere
    QList<FieldInfo> fields;
    QHash<QString, int> byName;  // lower-cased name (and the name as given) -> index
    std::deque<Row> rows;
    std::unique_ptr<RowReader> reader;  // the rest of a result read in stages
    // A read in stages that failed while the connection finished it before another
    // statement: thrown by the next read of this recordset.
    std::optional<DbError> failure;
    int deletedCount = 0;
    quint64 generation = 0;  // raised when rows are added or deleted

    void setFields(QList<FieldInfo> f) {
        fields = std::move(f);
        byName = fieldIndexByName(fields);
        updatePlan.reset();
        nullRow.clear();
    }

    // Every field's Null of its kind, as a new row starts: made once for the fields (rows
    // added one after the other share it until they are changed).
    QVariantList nullRow;
    const QVariantList& nulls() {
        if (nullRow.isEmpty() && !fields.isEmpty()) {
            nullRow.reserve(fields.size());
            for (const FieldInfo& f : fields) nullRow << Connection::fromStorage(QVariant(), f.type);
        }
        return nullRow;
    }

    // The last edit's statement: built once for a set of changed fields, reused while the
    // rows edited change the same fields.
    struct UpdatePlan {
        QVector<bool> changed;
        QString sql;
        QList<int> sets;                       // fields whose new values are bound, in order
        QList<int> where;                      // key and row-version fields whose read values are bound
        int rowVersion = -1;                   // the row version's field, raised after the write
        // Without a row version: the changed fields' stored values, read by key and locked
        // before the write, must still equal the values read.
        QString check;
        QList<int> checked;
    };
    std::optional<UpdatePlan> updatePlan;
};

struct Recordset::Cursor {
    int row = kBof;  // index into rows, or kBof / kEof / kNewRow
    Predicate filter;
    // Visible rows (indices into rows) when a filter is set or rows were deleted.
    std::vector<int> visible;
    quint64 visibleGeneration = ~0ull;
    EditMode mode = EditMode::None;
    int beforeAdd = kEof;  // the current row when addNew began
    QVector<QVariant> edit;
    QVector<bool> changed;
};

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(const Recordset&) = default;
Recordset& Recordset::operator=(const Recordset&) = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

namespace {

// Visible indices of a cursor; empty with allVisible=true when every row is visible.
struct Visible {
    const std::vector<int>* list = nullptr;
    int count = 0;
};

}  // namespace

static bool directIndex(const std::shared_ptr<Recordset::Shared>&, const std::shared_ptr<Recordset::Cursor>&);

bool Recordset::isOpen() const { return s_ && s_->open; }

void Recordset::close() {
    s_.reset();
    c_.reset();
}

bool Recordset::isReadOnly() const { return !s_ || s_->readOnly; }

QString Recordset::uniqueTable() const { return s_ ? (s_->table ? s_->table->name : s_->uniqueTable) : QString(); }

// --- visibility ---------------------------------------------------------------------------

static bool directIndex(const std::shared_ptr<Recordset::Shared>& s, const std::shared_ptr<Recordset::Cursor>& c) {
    return !c->filter && s->deletedCount == 0;
}

namespace {
template <typename S, typename C, typename Self>
const std::vector<int>& visibleRows(const S& s, const C& c, const Self& self) {
    if (c->visibleGeneration != s->generation) {
        c->visible.clear();
        c->visible.reserve(s->rows.size());
        const int saved = c->row;
        for (int i = 0; i < static_cast<int>(s->rows.size()); ++i) {
            if (s->rows[i].deleted) continue;
            if (c->filter) {
                c->row = i;
                if (!c->filter(self)) continue;
            }
            c->visible.push_back(i);
        }
        c->row = saved;
        c->visibleGeneration = s->generation;
    }
    return c->visible;
}
}  // namespace

namespace {

// Reads up to `limit` more rows of a result read in stages (every row when negative).
void readRows(Recordset::Shared& s, int limit);

// Whether rows of a result read in stages are still to come (or its failure to be told).
bool unread(const Recordset::Shared& s) { return s.reader || s.failure; }

void readAll(Recordset::Shared& s) {
    if (unread(s)) readRows(s, -1);
}

}  // namespace

int Recordset::count() const {
    if (!s_) return 0;
    readAll(*s_);
    if (directIndex(s_, c_)) return static_cast<int>(s_->rows.size());
    return static_cast<int>(visibleRows(s_, c_, *this).size());
}

bool Recordset::noRows() const {
    if (!s_) return true;
    // A result still being read has rows once it has read one.
    if (unread(*s_) && s_->rows.empty()) readRows(*s_, 1);
    if (s_->reader) return false;
    return count() == 0;
}

bool Recordset::bof() const { return !s_ || c_->row == kBof || (c_->row != kNewRow && noRows()); }
bool Recordset::eof() const { return !s_ || c_->row == kEof || (c_->row != kNewRow && noRows()); }

int Recordset::position() const {
    if (!s_ || c_->row < 0) return -1;
    if (directIndex(s_, c_)) return c_->row;
    const auto& v = visibleRows(s_, c_, *this);
    auto it = std::lower_bound(v.begin(), v.end(), c_->row);
    if (it == v.end() || *it != c_->row) return -1;
    return static_cast<int>(it - v.begin());
}

void Recordset::setPosition(int pos) {
    if (!s_) return;
    cancelUpdate();
    if (pos < 0) {
        c_->row = noRows() ? kEof : kBof;
        return;
    }
    if (unread(*s_) && pos >= static_cast<int>(s_->rows.size())) readRows(*s_, pos + 1 - static_cast<int>(s_->rows.size()));
    // Still being read: the rows up to pos are in.
    if (!s_->reader && pos >= count()) {
        c_->row = kEof;
        return;
    }
    c_->row = directIndex(s_, c_) ? pos : visibleRows(s_, c_, *this)[static_cast<size_t>(pos)];
}

void Recordset::moveFirst() { setPosition(noRows() ? -1 : 0); }
void Recordset::moveLast() { setPosition(count() - 1); }

void Recordset::moveNext() {
    if (!s_ || c_->row == kEof) return;
    if (c_->row == kBof) {
        setPosition(0);
        return;
    }
    const int p = position();
    setPosition(p < 0 ? count() : p + 1);
}

void Recordset::movePrevious() {
    if (!s_ || c_->row == kBof) return;
    if (c_->row == kEof) {
        setPosition(count() - 1);
        if (count() == 0) c_->row = kBof;
        return;
    }
    const int p = position();
    if (p <= 0) {
        cancelUpdate();
        c_->row = kBof;
    } else {
        setPosition(p - 1);
    }
}

Recordset::Bookmark Recordset::bookmark() const { return s_ ? c_->row : kBof; }

bool Recordset::gotoBookmark(Bookmark b) {
    if (s_ && b >= static_cast<Bookmark>(s_->rows.size())) readAll(*s_);
    if (!s_ || b < 0 || b >= static_cast<Bookmark>(s_->rows.size()) || s_->rows[static_cast<size_t>(b)].deleted) return false;
    const int saved = c_->row;
    c_->row = static_cast<int>(b);
    if (position() < 0) {
        c_->row = saved;
        return false;
    }
    return true;
}

// --- fields -------------------------------------------------------------------------------

int Recordset::fieldCount() const { return s_ ? static_cast<int>(s_->fields.size()) : 0; }

const FieldInfo& Recordset::field(int index) const { return s_->fields.at(index); }

int Recordset::fieldIndex(const QString& name) const {
    if (!s_) return -1;
    if (const auto it = s_->byName.constFind(name); it != s_->byName.cend()) return it.value();
    return s_->byName.value(name.toLower(), -1);
}

QStringList Recordset::fieldNames() const {
    QStringList out;
    if (s_)
        for (const FieldInfo& f : s_->fields) out << f.name;
    return out;
}

void Recordset::requireRow() const {
    if (!s_ || !s_->open) throw DbError(ErrorKind::NoCurrentRecord, QStringLiteral("The recordset is closed"));
    if (c_->row == kNewRow) return;
    if (c_->row < 0 || s_->rows[static_cast<size_t>(c_->row)].deleted)
        throw DbError(ErrorKind::NoCurrentRecord,
                      QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
}

QVariant Recordset::value(int index) const {
    requireRow();
    if (index < 0 || index >= fieldCount())
        throw DbError(ErrorKind::Statement, QStringLiteral("Item cannot be found in the collection (field %1)").arg(index));
    if (c_->mode != EditMode::None) return c_->edit.at(index);
    return s_->rows[static_cast<size_t>(c_->row)].values.at(index);
}

QVariant Recordset::value(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(ErrorKind::Statement,
                      QStringLiteral("Item cannot be found in the collection corresponding to the requested name: %1").arg(name));
    return value(i);
}

QVariant Recordset::valueAt(int pos, int index) const {
    if (!s_ || pos < 0) return QVariant();
    if (unread(*s_) && pos >= static_cast<int>(s_->rows.size())) readRows(*s_, pos + 1 - static_cast<int>(s_->rows.size()));
    if (s_->reader ? pos >= static_cast<int>(s_->rows.size()) : pos >= count()) return QVariant();
    const int row = directIndex(s_, c_) ? pos : visibleRows(s_, c_, *this)[static_cast<size_t>(pos)];
    if (row == c_->row && c_->mode == EditMode::Edit) return c_->edit.at(index);
    return s_->rows[static_cast<size_t>(row)].values.at(index);
}

void Recordset::setValue(const QString& name, const QVariant& v) {
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(ErrorKind::Statement,
                      QStringLiteral("Item cannot be found in the collection corresponding to the requested name: %1").arg(name));
    setValue(i, v);
}

void Recordset::setValue(int index, const QVariant& v) {
    requireRow();
    if (s_->readOnly) throw DbError(ErrorKind::ReadOnly, QStringLiteral("Current Recordset does not support updating."));
    const FieldInfo& f = s_->fields.at(index);
    if (f.readOnly && !(c_->mode == EditMode::Add && f.tableColumn >= 0 && f.type != ColType::RowVersion))
        throw DbError(ErrorKind::ReadOnly, QStringLiteral("Field '%1' cannot be updated.").arg(f.name));
    if (c_->mode == EditMode::None) {
        c_->mode = EditMode::Edit;
        c_->edit = s_->rows[static_cast<size_t>(c_->row)].values;
        c_->changed = QVector<bool>(s_->fields.size(), false);
    }
    c_->edit[index] = (!v.isValid() || v.isNull()) ? Connection::fromStorage(QVariant(), f.type) : v;
    c_->changed[index] = true;
}

EditMode Recordset::editMode() const { return s_ ? c_->mode : EditMode::None; }

void Recordset::addNew() {
    if (!s_ || !s_->open) throw DbError(ErrorKind::NoCurrentRecord, QStringLiteral("The recordset is closed"));
    readAll(*s_);
    if (s_->readOnly) throw DbError(ErrorKind::ReadOnly, QStringLiteral("Current Recordset does not support updating."));
    cancelUpdate();
    c_->beforeAdd = c_->row;
    c_->mode = EditMode::Add;
    c_->row = kNewRow;
    c_->edit = s_->nulls();
    c_->changed = QVector<bool>(s_->fields.size(), false);
}

void Recordset::cancelUpdate() {
    if (!s_ || c_->mode == EditMode::None) return;
    const bool adding = c_->mode == EditMode::Add;
    c_->mode = EditMode::None;
    c_->edit.clear();
    c_->changed.clear();
    if (adding) c_->row = c_->beforeAdd;
}

Recordset Recordset::clone() const {
    Recordset r;
    if (!s_) return r;
    r.s_ = s_;
    r.c_ = std::make_shared<Cursor>();
    r.c_->row = s_->rows.empty() ? kEof : 0;
    if (!s_->rows.empty() && s_->rows[0].deleted) r.moveFirst();
    return r;
}

void Recordset::setFilter(Predicate predicate) {
    if (!s_) return;
    readAll(*s_);
    cancelUpdate();
    c_->filter = std::move(predicate);
    c_->visibleGeneration = ~0ull;
    moveFirst();
}

void Recordset::clearFilter() { setFilter(nullptr); }

bool Recordset::isFiltered() const { return s_ && static_cast<bool>(c_->filter); }

bool Recordset::find(const Predicate& predicate, bool fromStart) {
    if (!s_) return false;
    if (fromStart || c_->row == kBof) moveFirst();
    while (!eof()) {
        if (predicate(*this)) return true;
        moveNext();
    }
    return false;
}

// --- opening and reading ------------------------------------------------------------------

namespace {

void fetch(Recordset::Shared& s, int firstRows, StatementCache& kept);

}  // namespace

Recordset Recordset::open(Connection& connection, const QString& sql, const QVariantList& params,
                          const QString& uniqueTable, bool readOnly, int firstRows) {
    Recordset r;
    r.s_ = std::make_shared<Shared>();
    r.c_ = std::make_shared<Cursor>();
    Shared& s = *r.s_;
    s.connection = &connection;
    s.sql = sql;
    s.params = params;
    s.readOnly = readOnly;
    s.uniqueTable = uniqueTable.trimmed();
    const QString tableName = s.uniqueTable.isEmpty() ? singleTableOf(sql) : s.uniqueTable;
    s.table = tableName.isEmpty() ? nullptr : Schema::table(tableName);
    fetch(s, firstRows, connection.d_->prepared);
    r.c_->row = s.rows.empty() ? kEof : 0;
    if (s.reader) {
        // The connection reads the rest before it runs anything else through exec.
        connection.addPendingFetch(r.s_, [weak = std::weak_ptr<Shared>(r.s_)] {
            auto shared = weak.lock();
            if (!shared) return;
            try {
                readAll(*shared);
            } catch (const DbError& e) {
                // The statement about to run is not this read's: the recordset tells it.
                shared->failure = e;
            }
        });
    }
    return r;
}

int Recordset::fetchedCount() const { return s_ ? static_cast<int>(s_->rows.size()) : 0; }

bool Recordset::isFetched() const { return !s_ || !unread(*s_); }

void Recordset::fetchMore(int rows) {
    if (s_ && unread(*s_) && rows > 0) readRows(*s_, rows);
}

void Recordset::requery() {
    if (!s_ || !s_->connection) return;
    cancelUpdate();
    fetch(*s_, -1, s_->connection->d_->prepared);
    c_->visibleGeneration = ~0ull;
    moveFirst();
}

namespace {

// The fields of a result as a recordset sees them: each column of the unique table (when
// there is one, and the driver says the column reads it) with its declared kind, the others
// as the driver reads them (dates that it reads as text as the date kind of their own table).
std::shared_ptr<SelectLayout> layoutOf(const QSqlRecord& rec, const QVector<ColumnOrigin>& origins, const Table* table, Engine engine) {
    auto layout = std::make_shared<SelectLayout>();
    layout->record = rec;
    layout->table = table;
    layout->tableColumns = table ? table->columns.size() : 0;
    QList<FieldInfo>& fields = layout->fields;
    QVector<bool> asStored, decimals;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        FieldInfo info;
        info.name = f.name();
        const ColumnOrigin& origin = origins.at(i);
        const int tc = table && readsTableColumn(origin, *table, info.name) ? table->columnIndex(info.name) : -1;
        const ColumnRead read = columnRead(f, origin, engine, tc >= 0 ? &table->columns.at(tc) : nullptr);
        info.type = read.type;
        info.readOnly = true;
        info.asStored = read.asStored;
        asStored << read.asStored;
        decimals << read.decimal;
        if (tc >= 0) {
            const Column& col = table->columns.at(tc);
            info.definedSize = col.type == ColType::Text ? col.size : 0;
            info.nullable = col.nullable;
            info.tableColumn = tc;
            info.readOnly = col.type == ColType::Identity || col.type == ColType::RowVersion;
        }
        fields << info;
    }
    // A column named twice (a join) belongs to the unique table only once: the first.
    QSet<int> seen;
    for (FieldInfo& f : fields) {
        if (f.tableColumn < 0) continue;
        if (seen.contains(f.tableColumn)) {
            f.tableColumn = -1;
            f.readOnly = true;
        }
        seen.insert(f.tableColumn);
    }
    for (const FieldInfo& f : fields) layout->types << f.type;
    layout->byName = fieldIndexByName(fields);
    layout->plan = RowReader::planFor(layout->types, asStored, decimals);
    return layout;
}

// Whether a layout worked out before still holds: the driver describes the same columns and
// the table (which a later declaration may have replaced in place) still has the same ones
// where the fields found them.
bool layoutHolds(const SelectLayout& layout, const QSqlRecord& rec, const Table* table) {
    if (layout.table != table || !(layout.record == rec)) return false;
    if (!table) return true;
    if (table->columns.size() != layout.tableColumns) return false;
    for (const FieldInfo& f : layout.fields) {
        if (f.tableColumn < 0) continue;
        const Column& col = table->columns.at(f.tableColumn);
        const bool sameName = col.name == f.name || col.name.compare(f.name, Qt::CaseInsensitive) == 0;
        if (!sameName || col.type != f.type || col.nullable != f.nullable ||
            (col.type == ColType::Text ? col.size : 0) != f.definedSize)
            return false;
    }
    return true;
}

void fetch(Recordset::Shared& s, int firstRows, StatementCache& statements) {
    Connection& c = *s.connection;
    c.open();
    s.reader.reset();
    s.failure.reset();
    faulthook::countStatement(c, s.sql);
    // A select with values read whole is prepared once per connection and kept, with the
    // layout of its fields.
    const bool kept = firstRows < 0 && !s.params.isEmpty();
    std::optional<QSqlQuery> fresh;
    KeptSelect* keptSelect = nullptr;
    if (kept) keptSelect = &statements.select(c.database(), s.sql);
    else fresh.emplace(c.database());
    QSqlQuery& query = kept ? keptSelect->query : *fresh;
    // The names of the columns the result may read, known before it runs (see columnOrigins).
    const bool named = c.engine() == Engine::PostgreSQL && !c.readsNoTables();
    const PgColumnNames* pgNames = named ? &c.pgColumnNames() : nullptr;
    if (!kept) {
        // Read in stages on PostgreSQL, the result is taken whole by the driver (a forward-only
        // one would be cut short by the next statement on the connection); only converting
        // its rows waits.
        query.setForwardOnly(firstRows < 0 || c.engine() != Engine::PostgreSQL);
        if (c.engine() == Engine::PostgreSQL) query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    }
    bool ok = true;
    if (s.params.isEmpty()) {
        ok = query.exec(s.sql);
    } else if (kept) {
        if (query.lastQuery() != s.sql) {
            ok = query.prepare(s.sql);
            keptSelect->bound.clear();
        }
        if (ok) {
            bindChanged(c, query, keptSelect->bound, s.params);
            ok = query.exec();
        }
    } else {
        ok = query.prepare(s.sql);
        if (ok) {
            for (int i = 0; i < s.params.size(); ++i) query.bindValue(i, c.boundValue(s.params.at(i)));
            ok = query.exec();
        }
    }
    if (!ok) {
        DbError err = c.dialect().translate(query.lastError(), s.sql);
        query.finish();
        // (The statements of a lost connection all go with it.)
        if (kept && err.kind() != ErrorKind::ConnectionLost) statements.selects.erase(s.sql);
        // A plain read outside a transaction runs once more on the connection opened again.
        if (c.reopenLost(err, s.sql)) {
            c.runAgain(err, s.sql, [&] { fetch(s, firstRows, statements); });
            return;
        }
        trace::logError(QStringLiteral("Recordset.cpp"), QStringLiteral("open"), err.traceText() + QStringLiteral(" | ") + s.sql);
        throw err;
    }

    const QSqlRecord rec = query.record();
    // The layout worked out when the same select ran before, while it still holds.
    std::shared_ptr<const SelectLayout>& known = kept ? keptSelect->layout : statements.stagedLayout(s.sql);
    if (!known || !layoutHolds(*known, rec, s.table))
        known = layoutOf(rec, columnOrigins(query, rec, isCompoundSelect(s.sql), named ? &c : nullptr, pgNames), s.table, c.engine());
    const std::shared_ptr<const SelectLayout> layout = known;
    s.fields = layout->fields;
    s.byName = layout->byName;
    s.updatePlan.reset();
    s.nullRow.clear();
    s.rows.clear();
    s.deletedCount = 0;
    ++s.generation;
    s.reader = kept ? std::make_unique<RowReader>(&query, layout->plan) : std::make_unique<RowReader>(std::move(query), layout->plan);
    s.open = true;
    try {
        readRows(s, firstRows);
    } catch (const DbError& e) {
        // No reader is left on a kept statement that the next use may prepare again.
        if (kept) {
            s.reader.reset();
            query.finish();
        }
        if (e.kind() == ErrorKind::ConnectionLost) c.dropLost();  // the next use opens it again
        throw;
    } catch (...) {
        if (kept) {
            s.reader.reset();
            query.finish();
        }
        throw;
    }
}

void readRows(Recordset::Shared& s, int limit) {
    if (s.failure) throw *std::exchange(s.failure, std::nullopt);
    if (!s.reader) return;
    try {
        for (int n = 0; limit < 0 || n < limit; ++n) {
            Row row;
            if (!s.reader->next(row.values)) {
                s.reader.reset();
                break;
            }
            s.rows.push_back(std::move(row));
        }
    } catch (const DbError&) {
        // The rows read so far are no whole result: nothing more is read.
        s.reader.reset();
        ++s.generation;
        throw;
    }
    ++s.generation;
}

}  // namespace

// --- writing ------------------------------------------------------------------------------

namespace {

const Table& writableTable(const Recordset::Shared& s) {
    if (!s.table || !s.connection)
        throw DbError(ErrorKind::ReadOnly,
                      QStringLiteral("Insufficient base table information for updating or refreshing."));
    return *s.table;
}

}  // namespace

namespace {

int fieldIndexIn(const Recordset::Shared& s, const QString& name) {
    if (const auto it = s.byName.constFind(name); it != s.byName.cend()) return it.value();
    return s.byName.value(name.toLower(), -1);
}

// The statements of an edit that changes the `changed` fields; none when no table column
// changed.
std::optional<Recordset::Shared::UpdatePlan> updatePlanFor(const Recordset::Shared& s, const Table& t, const QVector<bool>& changed,
                                                           const Dialect& dialect) {
    Recordset::Shared::UpdatePlan plan;
    plan.changed = changed;
    QStringList sets, checked;
    for (int i = 0; i < s.fields.size(); ++i) {
        const FieldInfo& f = s.fields[i];
        if (!changed[i] || f.tableColumn < 0) continue;
        sets << q(t.columns.at(f.tableColumn).name) + QStringLiteral(" = ?");
        checked << q(t.columns.at(f.tableColumn).name);
        plan.sets << i;
    }
    if (sets.isEmpty()) return std::nullopt;
    QStringList where;
    for (const QString& k : t.primaryKey) {
        const int fi = fieldIndexIn(s, k);
        if (fi < 0 || s.fields[fi].tableColumn < 0)
            throw DbError(ErrorKind::ReadOnly,
                          QStringLiteral("Insufficient key column information for updating or refreshing (%1).").arg(k));
        where << q(k) + QStringLiteral(" = ?");
        plan.where << fi;
    }
    if (where.isEmpty())
        throw DbError(ErrorKind::ReadOnly, QStringLiteral("Insufficient key column information for updating or refreshing."));
    const QString keyWhere = where.join(QStringLiteral(" AND "));
    const Column* rv = t.rowVersion();
    plan.rowVersion = rv ? fieldIndexIn(s, rv->name) : -1;
    if (plan.rowVersion >= 0) {
        where << q(rv->name) + QStringLiteral(" = ?");
        plan.where << plan.rowVersion;
    } else {
        plan.check = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(checked.join(QStringLiteral(", ")), q(t.name), keyWhere) +
                     dialect.lockRowsSuffix();
        plan.checked = plan.sets;
    }
    plan.sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(q(t.name), sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
    return plan;
}

// True when the row of `keys` still holds the values read in its checked fields. Text
// compares exactly: a change of letter case alone by another user is a change.
bool storedValuesUnchanged(Connection& c, const Recordset::Shared::UpdatePlan& plan, const QVariantList& keys,
                           const QList<FieldInfo>& fields, const QVariantList& read) {
    Recordset stored = c.select(plan.check, keys, QString(), true);
    if (stored.isEmpty()) return false;
    stored.moveFirst();
    for (int n = 0; n < plan.checked.size(); ++n) {
        const int i = plan.checked.at(n);
        const QVariant now = Connection::fromStorage(stored.value(n), fields.at(i).type);
        const QVariant before = Connection::fromStorage(read.at(i), fields.at(i).type);
        if (now.isNull() != before.isNull()) return false;
        if (now.isNull()) continue;
        const bool same = now.metaType() == QMetaType::fromType<Money>() && before.metaType() == QMetaType::fromType<Money>()
                              ? now.value<Money>() == before.value<Money>()
                              : now == before;
        if (!same) return false;
    }
    return true;
}

}  // namespace

void Recordset::update() {
    if (!s_ || c_->mode == EditMode::None) return;
    Shared& s = *s_;
    readAll(s);
    if (s.inMemory) {
        updateInMemory();
        return;
    }
    const Table& t = writableTable(s);
    Connection& c = *s.connection;
    const Dialect& dialect = c.dialect();

    // Text longer than its column is refused before anything is written.
    for (int i = 0; i < s.fields.size(); ++i) {
        const FieldInfo& f = s.fields[i];
        if (!c_->changed[i] || f.definedSize <= 0) continue;
        const QString text = c.toStorage(c_->edit[i]).toString();
        if (text.size() > f.definedSize)
            throw DbError(ErrorKind::Parameter,
                          QStringLiteral("String or binary data would be truncated (%1: %2 characters, at most %3).")
                              .arg(f.name)
                              .arg(text.size())
                              .arg(f.definedSize));
    }

    if (c_->mode == EditMode::Add) {
        QVariantHash values;
        for (int i = 0; i < s.fields.size(); ++i) {
            const FieldInfo& f = s.fields[i];
            if (f.tableColumn < 0 || f.type == ColType::RowVersion) continue;
            if (!c_->changed[i]) continue;
            values.insert(t.columns.at(f.tableColumn).name, c_->edit[i]);
        }
        const QVariant id = c.insert(t.name, values);
        // Read the row back: defaults, identity and row version as the database gave them.
        QStringList where;
        QVariantList keys;
        if (const Column* idc = t.identity(); idc && id.isValid()) {
            where << q(idc->name) + QStringLiteral(" = ?");
            keys << id;
        } else {
            for (const QString& k : t.primaryKey) {
                where << q(k) + QStringLiteral(" = ?");
                keys << values.value(t.column(k)->name);
            }
        }
        Row row;
        row.values = c_->edit;
        if (!where.isEmpty()) {
            QStringList cols;
            QList<int> idx;
            for (int i = 0; i < s.fields.size(); ++i)
                if (s.fields[i].tableColumn >= 0) {
                    cols << q(t.columns.at(s.fields[i].tableColumn).name);
                    idx << i;
                }
            if (!cols.isEmpty()) {
                Recordset back = c.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                              .arg(cols.join(QStringLiteral(", ")), q(t.name),
                                                   where.join(QStringLiteral(" AND "))),
                                          keys, QString(), true);
                if (!back.isEmpty()) {
                    back.moveFirst();
                    for (int k = 0; k < idx.size(); ++k)
                        row.values[idx[k]] = Connection::fromStorage(back.value(k), s.fields[idx[k]].type);
                }
            }
        }
        s.rows.push_back(std::move(row));
        ++s.generation;
        c_->mode = EditMode::None;
        c_->edit.clear();
        c_->changed.clear();
        c_->row = static_cast<int>(s.rows.size()) - 1;
        return;
    }

    // Edit: the changed columns of the row found by its primary key, plus its row version
    // where the table has one. Without one, the stored values of the changed columns are read
    // by key and compared with the values read, as values of their kind: a stored form the
    // program would not write itself (a date with a time of day, a longer fraction of a
    // second) still locates its row.
    Row& row = s.rows[static_cast<size_t>(c_->row)];
    if (!s.updatePlan || s.updatePlan->changed != c_->changed) {
        s.updatePlan.reset();
        std::optional<Shared::UpdatePlan> plan = updatePlanFor(s, t, c_->changed, dialect);
        if (!plan) {
            cancelUpdate();
            return;
        }
        s.updatePlan = std::move(plan);
    }
    const Shared::UpdatePlan& plan = *s.updatePlan;
    // Values of secret columns are bound as secrets, so a failing statement never logs them.
    auto bound = [&](int i, const QVariant& v) {
        return t.columns.at(s.fields[i].tableColumn).secret ? trace::secretValue(v) : v;
    };
    QVariantList params;
    params.reserve(plan.sets.size() + plan.where.size());
    for (int i : plan.sets) params << bound(i, c_->edit[i]);
    QVariantList keys;
    for (int i : plan.where) keys << row.values.at(i);
    params << keys;
    const QString sql = plan.sql;
    const int rvField = plan.rowVersion;
    const QString notFound =
        QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read.");
    std::optional<Transaction> own;
    if (!plan.check.isEmpty()) {
        if (!c.inTransaction()) own.emplace(c);
        if (!storedValuesUnchanged(c, plan, keys, s.fields, row.values)) throw DbError(ErrorKind::Concurrency, notFound, plan.check);
    }
    const ExecResult r = c.exec(sql, params);
    if (r.rowsAffected == 0) throw DbError(ErrorKind::Concurrency, notFound, sql);
    if (own) own->commit();
    for (int i = 0; i < s.fields.size(); ++i)
        if (c_->changed[i]) row.values[i] = Connection::fromStorage(c.toStorage(c_->edit[i]), s.fields[i].type);
    if (rvField >= 0) row.values[rvField] = row.values.at(rvField).toInt() + 1;
    c_->mode = EditMode::None;
    c_->edit.clear();
    c_->changed.clear();
}

void Recordset::remove() {
    requireRow();
    readAll(*s_);
    if (s_->readOnly) throw DbError(ErrorKind::ReadOnly, QStringLiteral("Current Recordset does not support updating."));
    if (c_->mode == EditMode::Add) {
        cancelUpdate();
        return;
    }
    cancelUpdate();
    Shared& s = *s_;
    if (s.inMemory) {
        const int pos = position();
        s.rows[static_cast<size_t>(c_->row)].deleted = true;
        ++s.deletedCount;
        ++s.generation;
        setPosition(pos);
        return;
    }
    const Table& t = writableTable(s);
    Row& row = s.rows[static_cast<size_t>(c_->row)];
    QStringList where;
    QVariantList params;
    for (const QString& k : t.primaryKey) {
        const int fi = fieldIndex(k);
        if (fi < 0 || s.fields[fi].tableColumn < 0)
            throw DbError(ErrorKind::ReadOnly,
                          QStringLiteral("Insufficient key column information for updating or refreshing (%1).").arg(k));
        where << q(k) + QStringLiteral(" = ?");
        params << row.values.at(fi);
    }
    if (const Column* rv = t.rowVersion(); rv && fieldIndex(rv->name) >= 0) {
        where << q(rv->name) + QStringLiteral(" = ?");
        params << row.values.at(fieldIndex(rv->name));
    }
    if (where.isEmpty())
        throw DbError(ErrorKind::ReadOnly, QStringLiteral("Insufficient key column information for updating or refreshing."));
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(q(t.name), where.join(QStringLiteral(" AND ")));
    const ExecResult r = s.connection->exec(sql, params);
    if (r.rowsAffected == 0)
        throw DbError(ErrorKind::Concurrency,
                      QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."),
                      sql);
    const int pos = position();
    row.deleted = true;
    ++s.deletedCount;
    ++s.generation;
    setPosition(pos);  // the next row moves into this place
}

// --- detached recordsets ------------------------------------------------------------------

Recordset Recordset::detached(const QList<FieldInfo>& fields) {
    Recordset r;
    r.s_ = std::make_shared<Shared>();
    r.c_ = std::make_shared<Cursor>();
    r.s_->setFields(fields);
    r.s_->readOnly = true;
    r.s_->open = true;
    r.c_->row = kEof;
    return r;
}

Recordset Recordset::inMemory(const QList<FieldInfo>& fields) {
    Recordset r = detached(fields);
    r.s_->readOnly = false;
    r.s_->inMemory = true;
    return r;
}

bool Recordset::isInMemory() const { return s_ && s_->inMemory; }

void Recordset::updateInMemory() {
    Shared& s = *s_;
    if (c_->mode == EditMode::Add) {
        Row row;
        row.values = c_->edit;
        s.rows.push_back(std::move(row));
        ++s.generation;
        c_->row = static_cast<int>(s.rows.size()) - 1;
    } else {
        s.rows[static_cast<size_t>(c_->row)].values = c_->edit;
    }
    c_->mode = EditMode::None;
    c_->edit.clear();
    c_->changed.clear();
}

void Recordset::clearRows() {
    if (!s_) return;
    cancelUpdate();
    s_->rows.clear();
    s_->deletedCount = 0;
    ++s_->generation;
    c_->visibleGeneration = ~0ull;
    c_->row = kEof;
}

void Recordset::appendRow(const QVariantList& values) {
    if (!s_) return;
    Row row;
    if (values.isEmpty()) {
        row.values = s_->nulls();
    } else {
        row.values.resize(s_->fields.size());
        for (int i = 0; i < s_->fields.size(); ++i) {
            const QVariant v = i < values.size() ? values.at(i) : QVariant();
            // A computed value copied from a read keeps the kind its row stored it in.
            const bool kept = s_->fields[i].asStored && v.isValid() && !v.isNull();
            row.values[i] = kept ? v : Connection::fromStorage(v, s_->fields[i].type);
        }
    }
    s_->rows.push_back(std::move(row));
    ++s_->generation;
    if (c_->row == kEof && s_->rows.size() == 1) c_->row = 0;
}

}  // namespace data
