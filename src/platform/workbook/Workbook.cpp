#include "platform/workbook/Workbook.h"
#include "platform/workbook/StreamedWorkbook.h"

#include "platform/files/WholeFile.h"
#include "platform/types/DateText.h"
#include "platform/types/Money.h"

#include <xlsxwriter.h>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringEncoder>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <unordered_map>

namespace workbook {

namespace {

constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1048576;
constexpr int kMaxCellText = 32767;

enum class Kind : quint8 { Blank, Text, Number, Money, Date, DateTime, Bool };

struct Cell {
    Kind kind = Kind::Blank;
    bool present = false;
    int format = -1;  // index into the sheet's cell formats
    double number = 0;
    QString text;
};

// A format whose every attribute remembers when it was set (the epoch), so that the
// setting made last wins when column, row and cell formats meet.
struct Stamped {
    Format f;
    std::array<quint32, 7> at{};

    void apply(const Format& g, quint32 epoch) {
        if (g.numberFormat) { f.numberFormat = g.numberFormat; at[0] = epoch; }
        if (g.bold) { f.bold = g.bold; at[1] = epoch; }
        if (g.italic) { f.italic = g.italic; at[2] = epoch; }
        if (g.wrap) { f.wrap = g.wrap; at[3] = epoch; }
        if (g.align) { f.align = g.align; at[4] = epoch; }
        if (g.fontName) { f.fontName = g.fontName; at[5] = epoch; }
        if (g.fontSize) { f.fontSize = g.fontSize; at[6] = epoch; }
    }
};

template <typename T>
void pick(std::optional<T>& out, quint32& outAt, const std::optional<T>& in, quint32 inAt) {
    if (in && (!out || inAt >= outAt)) {
        out = in;
        outAt = inAt;
    }
}

// The format in force: column, then row, then cell; a later epoch wins, and on a tie the
// more specific setting wins.
Format merge(const Stamped* col, const Stamped* row, const Stamped* cell) {
    Format r;
    std::array<quint32, 7> at{};
    for (const Stamped* s : {col, row, cell}) {
        if (!s) continue;
        pick(r.numberFormat, at[0], s->f.numberFormat, s->at[0]);
        pick(r.bold, at[1], s->f.bold, s->at[1]);
        pick(r.italic, at[2], s->f.italic, s->at[2]);
        pick(r.wrap, at[3], s->f.wrap, s->at[3]);
        pick(r.align, at[4], s->f.align, s->at[4]);
        pick(r.fontName, at[5], s->f.fontName, s->at[5]);
        pick(r.fontSize, at[6], s->f.fontSize, s->at[6]);
    }
    return r;
}

QString formatKey(const Format& f) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(f.numberFormat.value_or(QString()))
        .arg(f.bold.value_or(false))
        .arg(f.italic.value_or(false))
        .arg(f.wrap.value_or(false))
        .arg(f.align ? int(*f.align) + 1 : 0)
        .arg(f.fontName.value_or(QString()))
        .arg(f.fontSize.value_or(0));
}

double excelSerial(const QDate& d) { return double(QDate(1899, 12, 30).daysTo(d)); }

double excelSerial(const QDateTime& dt) {
    return excelSerial(dt.date()) + double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
}

QString numberText(double v) { return QString::number(v, 'g', 15); }

// Characters of a number as numberText shows it, or with two decimals.
int numberLength(double v, bool twoDecimals) {
    char buf[64];
    const auto r = twoDecimals ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2)
                               : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return r.ec == std::errc() ? int(r.ptr - buf) : int(numberText(v).size());
}

// The text a cell shows when its format is "@".
QString asText(const Cell& c) {
    switch (c.kind) {
    case Kind::Text: return c.text;
    case Kind::Number: return numberText(c.number);
    case Kind::Money: return Money::fromDouble(c.number).toString(2);
    case Kind::Date: return types::mdy(QDate(1899, 12, 30).addDays(qint64(c.number)));
    case Kind::DateTime: return c.text;
    case Kind::Bool: return c.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Kind::Blank: break;
    }
    return QString();
}

// What fitting a column needs of a cell's format, worked out once per format.
struct FitRule {
    bool text = false;        // "@": every value counts as its text
    bool wrap = false;        // wrapped text counts its longest word
    bool twoDecimals = false; // a "0.00" format
    bool dollar = false;      // a "$" format
    bool unformatted = false; // no number format
    double scale = 1;         // font size and boldness

    explicit FitRule(const Format& f) {
        const QString fmt = f.numberFormat.value_or(QString());
        text = fmt == kTextFormat;
        wrap = f.wrap.value_or(false);
        twoDecimals = fmt.contains(QLatin1String("0.00"));
        dollar = fmt.contains(QLatin1Char('$'));
        unformatted = fmt.isEmpty();
        scale = f.fontSize.value_or(11) / 11.0 * (f.bold.value_or(false) ? 1.1 : 1.0);
    }
};

// Roughly how many characters a cell shows (for fitting columns).
int shownLength(const Cell& c, const FitRule& rule) {
    if (rule.text || c.kind == Kind::Text) {
        const QString t = asText(c);
        if (!rule.wrap) return int(t.size());
        int longest = 0;
        for (const QString& w : t.split(QRegularExpression(QStringLiteral("\\s+")))) longest = std::max(longest, int(w.size()));
        return longest;
    }
    switch (c.kind) {
    case Kind::Date: return 10;
    case Kind::DateTime: return 19;
    case Kind::Bool: return 5;
    case Kind::Money:
    case Kind::Number: {
        const bool money = c.kind == Kind::Money && rule.unformatted;
        if (money || rule.twoDecimals) return numberLength(c.number, true) + (money || rule.dollar ? 1 : 0);
        return numberLength(c.number, false);
    }
    default: return 0;
    }
}

lxw_format_alignments lxwAlign(Align a) {
    switch (a) {
    case Align::Left: return LXW_ALIGN_LEFT;
    case Align::Center: return LXW_ALIGN_CENTER;
    case Align::Right: return LXW_ALIGN_RIGHT;
    }
    return LXW_ALIGN_NONE;
}

// A value as a typed cell (see Sheet::write). A date-time keeps its text only when asked:
// it is shown only in a text cell or read back.
void setCell(Cell& c, const QVariant& value, bool dateTimeText) {
    if (!value.isValid() || value.isNull()) return;
    const int type = value.userType();
    if (type == qMetaTypeId<Money>()) {
        c.kind = Kind::Money;
        c.number = value.value<Money>().toDouble();
        return;
    }
    switch (type) {
    case QMetaType::QString:
        c.kind = Kind::Text;
        c.text = static_cast<const QString*>(value.constData())->left(kMaxCellText);
        break;
    case QMetaType::Bool:
        c.kind = Kind::Bool;
        c.number = value.toBool() ? 1 : 0;
        break;
    case QMetaType::QDate:
        c.kind = Kind::Date;
        c.number = excelSerial(value.toDate());
        break;
    case QMetaType::QDateTime:
        c.kind = Kind::DateTime;
        c.number = excelSerial(*static_cast<const QDateTime*>(value.constData()));
        if (dateTimeText) c.text = types::general(value.toDateTime());
        break;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::UChar:
    case QMetaType::SChar:
        c.kind = Kind::Number;
        c.number = value.toDouble();
        break;
    default:
        c.kind = Kind::Text;
        c.text = value.toString().left(kMaxCellText);
    }
}

// A name a spreadsheet program takes for a sheet: not empty, at most 31 characters, none of
// []:*?/\ and no apostrophe at either end.
bool usableSheetName(const QString& name) {
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    if (name.trimmed().isEmpty() || name.size() > 31 || name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return false;
    for (QChar ch : name)
        if (forbidden.contains(ch)) return false;
    return true;
}

// A sheet's column settings: formats, widths (< 0: not set) and which columns are fitted.
struct Columns {
    std::vector<std::optional<Stamped>> formats;
    std::vector<double> widths;
    std::vector<bool> autofit;

    void grow(int col) {
        if (col < 0 || col >= kMaxColumns) throw WorkbookError(QStringLiteral("Column %1 is outside the sheet.").arg(col + 1));
        if (size_t(col) >= formats.size()) {
            formats.resize(size_t(col) + 1);
            widths.resize(size_t(col) + 1, -1);
            autofit.resize(size_t(col) + 1, false);
        }
    }
    void setFormat(int col, const Format& format, quint32 epoch) {
        grow(col);
        auto& slot = formats[size_t(col)];
        if (!slot) slot = Stamped();
        slot->apply(format, epoch);
    }
    void setWidth(int col, double width) {
        grow(col);
        widths[size_t(col)] = width;
    }
    void fit(int col) {
        grow(col);
        autofit[size_t(col)] = true;
    }
    const Stamped* format(size_t col) const { return col < formats.size() && formats[col] ? &*formats[col] : nullptr; }
    bool fitted(size_t col) const { return col < autofit.size() && autofit[col]; }
};

}  // namespace

bool Format::isEmpty() const {
    return !numberFormat && !bold && !italic && !wrap && !align && !fontName && !fontSize;
}

struct Sheet::Data {
    QString name;
    quint32* epoch = nullptr;  // the workbook's counter
    std::vector<std::vector<Cell>> rows;
    size_t widest = 0;  // cells in the widest row
    Columns columns;
    std::unordered_map<int, Stamped> rowFormats;
    std::vector<Stamped> cellFormats;
    QHash<QString, int> cellFormatIds;

    Cell& cellAt(int row, int col) {
        if (row < 0 || row >= kMaxRows || col < 0 || col >= kMaxColumns)
            throw WorkbookError(QStringLiteral("Cell (%1, %2) is outside the sheet '%3'.").arg(row + 1).arg(col + 1).arg(name));
        if (size_t(row) >= rows.size()) rows.resize(size_t(row) + 1);
        auto& r = rows[size_t(row)];
        if (size_t(col) >= r.size()) {
            // A new row is as wide as the widest so far, so it is not grown cell by cell.
            if (r.empty()) r.reserve(std::max(widest, size_t(col) + 1));
            r.resize(size_t(col) + 1);
            widest = std::max(widest, r.size());
        }
        return r[size_t(col)];
    }
    int cellFormatId(const Format& f) {
        if (f.isEmpty()) return -1;
        const QString key = formatKey(f) + QLatin1Char('#') + QString::number(*epoch);
        auto it = cellFormatIds.constFind(key);
        if (it != cellFormatIds.constEnd()) return *it;
        Stamped s;
        s.apply(f, *epoch);
        cellFormats.push_back(s);
        const int id = int(cellFormats.size()) - 1;
        cellFormatIds.insert(key, id);
        return id;
    }
    const Stamped* rowFormat(int row) const {
        auto it = rowFormats.find(row);
        return it == rowFormats.end() ? nullptr : &it->second;
    }
    Format effective(int row, int col, const Cell& c) const {
        return merge(columns.format(size_t(col)), rowFormat(row), c.format >= 0 ? &cellFormats[size_t(c.format)] : nullptr);
    }
};

Sheet::Sheet(Data* d) : d_(d) {}

QString Sheet::name() const { return d_->name; }

void Sheet::write(int row, int col, const QVariant& value, const Format& format) {
    Cell& c = d_->cellAt(row, col);
    c = Cell();
    c.present = true;
    c.format = d_->cellFormatId(format);
    setCell(c, value, true);
}

void Sheet::writeRow(int row, int firstCol, const QVariantList& values, const Format& format) {
    for (int i = 0; i < values.size(); ++i) write(row, firstCol + i, values[i], format);
}

void Sheet::writeTitle(int row, const QString& text, const Format& format) { write(row, 0, text, format); }

void Sheet::setColumnFormat(int col, const Format& format) { d_->columns.setFormat(col, format, ++*d_->epoch); }

void Sheet::setRowFormat(int row, const Format& format) {
    if (row < 0 || row >= kMaxRows) throw WorkbookError(QStringLiteral("Row %1 is outside the sheet.").arg(row + 1));
    d_->rowFormats[row].apply(format, ++*d_->epoch);
}

void Sheet::setColumnWidth(int col, double width) { d_->columns.setWidth(col, width); }

void Sheet::autofitColumn(int col) { d_->columns.fit(col); }

int Sheet::rowCount() const { return int(d_->rows.size()); }

QVariant Sheet::value(int row, int col) const {
    if (row < 0 || size_t(row) >= d_->rows.size()) return {};
    const auto& r = d_->rows[size_t(row)];
    if (col < 0 || size_t(col) >= r.size()) return {};
    const Cell& c = r[size_t(col)];
    switch (c.kind) {
    case Kind::Text: return c.text;
    case Kind::Number: return c.number;
    case Kind::Money: return QVariant::fromValue(Money::fromDouble(c.number));
    case Kind::Date: return QDate(1899, 12, 30).addDays(qint64(c.number));
    case Kind::DateTime: return types::parseDateTime(c.text).value_or(QDateTime());
    case Kind::Bool: return c.number != 0;
    case Kind::Blank: break;
    }
    return {};
}

struct Workbook::Impl {
    QString path;
    quint32 epoch = 0;
    std::vector<std::unique_ptr<Sheet::Data>> data;
    std::vector<std::unique_ptr<Sheet>> sheets;
};

Workbook::Workbook(const QString& path) : d_(std::make_unique<Impl>()) { d_->path = path; }

Workbook::~Workbook() = default;

QString Workbook::path() const { return d_->path; }

int Workbook::sheetCount() const { return int(d_->sheets.size()); }

Sheet& Workbook::sheet(int index) {
    if (index < 0 || index >= sheetCount()) throw WorkbookError(QStringLiteral("The workbook has no sheet %1.").arg(index + 1));
    return *d_->sheets[size_t(index)];
}

Sheet& Workbook::addSheet(const QString& name) {
    bool bad = !usableSheetName(name);
    for (const auto& s : d_->data) bad = bad || s->name.compare(name, Qt::CaseInsensitive) == 0;
    if (bad) throw WorkbookError(QStringLiteral("The sheet name '%1' cannot be used in a workbook.").arg(name));
    auto data = std::make_unique<Sheet::Data>();
    data->name = name;
    data->epoch = &d_->epoch;
    d_->sheets.push_back(std::unique_ptr<Sheet>(new Sheet(data.get())));
    d_->data.push_back(std::move(data));
    return *d_->sheets.back();
}

QString Workbook::sheetNameFrom(const QString& text) {
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    QString r;
    for (QChar ch : text)
        if (!forbidden.contains(ch)) r += ch;
    r = r.trimmed().left(31);
    while (r.startsWith(QLatin1Char('\''))) r.remove(0, 1);
    while (r.endsWith(QLatin1Char('\''))) r.chop(1);
    return r.isEmpty() ? QStringLiteral("Sheet1") : r;
}

namespace {

// The format a cell key stands for: the same column, row format, cell format and kind give
// the same format.
quint64 cellKey(size_t row, bool rowFormat, size_t col, const Cell& cell) {
    return (quint64(rowFormat ? row + 1 : 0) << 42) | (quint64(col + 1) << 27) | (quint64(cell.format + 1) << 3) |
           quint64(cell.kind);
}

// Writes cells into one libxlsxwriter workbook: the formats made once each, and each
// sheet's columns fitted from the cells written.
class Writer {
public:
    explicit Writer(lxw_workbook* wb) : wb_(wb) {}

    lxw_format* format(const Format& f) {
        if (f.isEmpty()) return nullptr;
        const QString key = formatKey(f);
        auto it = cache_.constFind(key);
        if (it != cache_.constEnd()) return *it;
        lxw_format* x = workbook_add_format(wb_);
        if (f.numberFormat) format_set_num_format(x, f.numberFormat->toUtf8().constData());
        if (f.bold.value_or(false)) format_set_bold(x);
        if (f.italic.value_or(false)) format_set_italic(x);
        if (f.wrap.value_or(false)) format_set_text_wrap(x);
        if (f.align) format_set_align(x, uint8_t(lxwAlign(*f.align)));
        if (f.fontName) format_set_font_name(x, f.fontName->toUtf8().constData());
        if (f.fontSize) format_set_font_size(x, *f.fontSize);
        cache_.insert(key, x);
        return x;
    }

    lxw_worksheet* addSheet(const QString& name) {
        lxw_worksheet* ws = workbook_add_worksheet(wb_, name.toUtf8().constData());
        if (!ws) throw WorkbookError(QStringLiteral("The sheet '%1' could not be added.").arg(name));
        resolved_.clear();
        byColumn_.clear();
        fit_.clear();
        return ws;
    }

    // A cell format in force, with what writing and fitting its cells needs.
    struct Resolved {
        Resolved(const Format& f, Kind kind, Writer& w) : fit(f) {
            text = fit.text;
            Format g = f;
            if (!g.numberFormat && kind == Kind::Money) g.numberFormat = kMoneyFormat;
            if (!g.numberFormat && kind == Kind::Date) g.numberFormat = kDateFormat;
            if (!g.numberFormat && kind == Kind::DateTime) g.numberFormat = kDateTimeFormat;
            format = w.format(g);
        }
        FitRule fit;
        bool text = false;
        lxw_format* format = nullptr;
    };

    // The format of a cell by its key; `effective` works it out the first time.
    template <typename Effective>
    const Resolved& resolve(size_t col, quint64 key, Kind kind, const Effective& effective) {
        // Most cells have the format of the cell above them.
        if (col >= byColumn_.size()) byColumn_.resize(col + 1, {~0ull, nullptr});
        auto& [lastKey, f] = byColumn_[col];
        if (key != lastKey) {
            auto it = resolved_.find(key);
            if (it == resolved_.end()) it = resolved_.emplace(key, Resolved(effective(), kind, *this)).first;
            f = &it->second;
            lastKey = key;
        }
        return *f;
    }

    // Writes a cell and, when its column is fitted, counts its length.
    void cellOut(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const Cell& cell, const Resolved& f, bool fitted) {
        lxw_format* x = f.format;
        lxw_error err = LXW_NO_ERROR;
        if (cell.kind == Kind::Blank) {
            if (x) err = worksheet_write_blank(ws, r, c, x);
        } else if (f.text || cell.kind == Kind::Text) {
            err = worksheet_write_string(ws, r, c, utf8(f.text ? asText(cell) : cell.text), x);
        } else if (cell.kind == Kind::Bool) {
            err = worksheet_write_boolean(ws, r, c, cell.number != 0, x);
        } else {
            err = worksheet_write_number(ws, r, c, cell.number, x);
        }
        if (err != LXW_NO_ERROR)
            throw WorkbookError(QStringLiteral("Cell (%1, %2) could not be written: %3").arg(r + 1).arg(c + 1).arg(QString::fromUtf8(lxw_strerror(err))));
        if (fitted) {
            if (c >= fit_.size()) fit_.resize(size_t(c) + 1, 0);
            fit_[c] = std::max(fit_[c], int(shownLength(cell, f.fit) * f.fit.scale + 0.999));
        }
    }

    // The columns' formats and widths, the fitted ones to their longest cell.
    void columns(lxw_worksheet* ws, const Columns& cols) {
        for (size_t c = 0; c < cols.formats.size(); ++c) {
            double width = cols.widths[c] >= 0 ? cols.widths[c] : kDefaultColumnWidth;
            if (cols.autofit[c] && c < fit_.size() && fit_[c] > 0) width = fit_[c] + 1.0;
            lxw_format* cf = cols.formats[c] ? format(cols.formats[c]->f) : nullptr;
            if (cf || width != kDefaultColumnWidth) worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), width, cf);
        }
    }

    void sheet(const Sheet::Data& s) {
        lxw_worksheet* ws = addSheet(s.name);
        for (size_t r = 0; r < s.rows.size(); ++r) {
            const auto& row = s.rows[r];
            const bool rowFmt = !s.rowFormats.empty() && s.rowFormats.count(int(r)) > 0;
            for (size_t c = 0; c < row.size(); ++c) {
                const Cell& cell = row[c];
                if (!cell.present) continue;
                const Resolved& f = resolve(c, cellKey(r, rowFmt, c, cell), cell.kind,
                                            [&] { return s.effective(int(r), int(c), cell); });
                cellOut(ws, lxw_row_t(r), lxw_col_t(c), cell, f, s.columns.fitted(c));
            }
        }
        for (const auto& [row, st] : s.rowFormats)
            worksheet_set_row(ws, lxw_row_t(row), LXW_DEF_ROW_HEIGHT, format(st.f));
        columns(ws, s.columns);
    }

private:
    // A text as UTF-8 in a buffer kept for the next cell (libxlsxwriter copies it).
    const char* utf8(QStringView text) {
        utf8_.resize(encoder_.requiredSpace(text.size()) + 1);
        char* end = encoder_.appendToBuffer(utf8_.data(), text);
        *end = '\0';
        return utf8_.constData();
    }

    lxw_workbook* wb_;
    QHash<QString, lxw_format*> cache_;
    std::unordered_map<quint64, Resolved> resolved_;
    std::vector<std::pair<quint64, const Resolved*>> byColumn_;  // the last key and format of each column
    std::vector<int> fit_;  // the longest length in each column fitted
    QByteArray utf8_;
    QStringEncoder encoder_{QStringEncoder::Utf8};
};

// A workbook file written beside its target and put in its place only when the writer
// reported success, so that a failed save leaves any earlier file whole.
class TargetFile {
public:
    explicit TargetFile(const QString& path, bool constantMemory) : path_(path), file_(path) {
        if (!QFileInfo(path).absoluteDir().exists())
            throw WorkbookError(QStringLiteral("The workbook '%1' could not be saved: the folder does not exist.").arg(path));
        if (!file_.open(QIODevice::WriteOnly))
            throw WorkbookError(QStringLiteral("The workbook '%1' could not be created: %2").arg(path, file_.errorString()));
        lxw_workbook_options options{};
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        wb_ = workbook_new_opt(QFile::encodeName(file_.tempPath()).constData(), &options);
        if (!wb_) throw WorkbookError(QStringLiteral("The workbook '%1' could not be created.").arg(path));
    }
    ~TargetFile() {
        if (wb_) workbook_close(wb_);
        file_.discard();
    }
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;
    lxw_workbook* workbook() const { return wb_; }

    // Closes the workbook and puts it in the target's place.
    void commit() {
        errno = 0;
        const lxw_error err = workbook_close(wb_);
        const int systemError = errno;
        wb_ = nullptr;
        if (err != LXW_NO_ERROR) {
            file_.discard();
            QString why = QString::fromUtf8(lxw_strerror(err));
            // The writer's file errors leave the system's reason (a full disk) in errno.
            if (systemError != 0) why += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError)));
            throw WorkbookError(QStringLiteral("The workbook '%1' could not be saved: %2").arg(path_, why));
        }
        if (!file_.commit())
            throw WorkbookError(QStringLiteral("The workbook '%1' could not be saved: %2").arg(path_, file_.errorString()));
    }

private:
    QString path_;
    files::WholeFile file_;
    lxw_workbook* wb_ = nullptr;
};

}  // namespace

void Workbook::save() {
    if (d_->sheets.empty()) addSheet(QStringLiteral("Sheet1"));
    TargetFile file(d_->path, false);
    {
        Writer w(file.workbook());
        for (const auto& s : d_->data) w.sheet(*s);
    }
    file.commit();
}

// --- a sheet written as its rows come ------------------------------------------------------

namespace {
// In a streamed sheet the cell's own format wins over the row's and the row's over the column's.
constexpr quint32 kColumnEpoch = 1, kRowEpoch = 2, kCellEpoch = 3;
}  // namespace

struct StreamedWorkbook::Impl {
    Impl(const QString& path, const QString& sheetName) : file(path, true), writer(file.workbook()) {
        ws = writer.addSheet(sheetName);
        name = sheetName;
    }
    TargetFile file;
    Writer writer;
    lxw_worksheet* ws = nullptr;
    QString name;
    bool started = false;  // a cell has been written: the columns are settled
    int row = 0;           // the row being written
    Columns columns;
    std::optional<Stamped> rowFormat;  // of the row being written
    int rowFormatRow = -1;
    std::vector<Stamped> cellFormats;
    bool saved = false;

    Columns& settle() {
        if (started) throw WorkbookError(QStringLiteral("The columns of the sheet '%1' are set after its cells.").arg(name));
        return columns;
    }
    void moveTo(int r) {
        if (r < row || r >= kMaxRows)
            throw WorkbookError(QStringLiteral("Row %1 of the sheet '%2' comes after a later row.").arg(r + 1).arg(name));
        row = r;
    }
};

StreamedWorkbook::StreamedWorkbook(const QString& path, const QString& sheetName) {
    if (!usableSheetName(sheetName)) throw WorkbookError(QStringLiteral("The sheet name '%1' cannot be used in a workbook.").arg(sheetName));
    d_ = std::make_unique<Impl>(path, sheetName);
}

StreamedWorkbook::~StreamedWorkbook() = default;

void StreamedWorkbook::setColumnFormat(int col, const Format& format) { d_->settle().setFormat(col, format, kColumnEpoch); }

void StreamedWorkbook::setColumnWidth(int col, double width) { d_->settle().setWidth(col, width); }

void StreamedWorkbook::autofitColumn(int col) { d_->settle().fit(col); }

void StreamedWorkbook::setRowFormat(int row, const Format& format) {
    d_->moveTo(row);
    if (d_->rowFormatRow != row) d_->rowFormat = Stamped();
    d_->rowFormat->apply(format, kRowEpoch);
    d_->rowFormatRow = row;
    worksheet_set_row(d_->ws, lxw_row_t(row), LXW_DEF_ROW_HEIGHT, d_->writer.format(d_->rowFormat->f));
}

int StreamedWorkbook::cellFormat(const Format& format) {
    if (format.isEmpty()) return -1;
    Stamped s;
    s.apply(format, kCellEpoch);
    d_->cellFormats.push_back(s);
    return int(d_->cellFormats.size()) - 1;
}

void StreamedWorkbook::write(int row, int col, const QVariant& value, int cellFormat) {
    Impl& d = *d_;
    if (col < 0 || col >= kMaxColumns) throw WorkbookError(QStringLiteral("Column %1 is outside the sheet.").arg(col + 1));
    if (cellFormat < -1 || cellFormat >= int(d.cellFormats.size()))
        throw WorkbookError(QStringLiteral("The sheet '%1' has no cell format %2.").arg(d.name).arg(cellFormat));
    d.moveTo(row);
    d.started = true;
    Cell c;
    c.present = true;
    c.format = cellFormat;
    setCell(c, value, false);
    const bool rowFmt = d.rowFormatRow == row;
    const size_t at = size_t(col);
    const Stamped* colFmt = d.columns.format(at);
    const Writer::Resolved& f = d.writer.resolve(at, cellKey(size_t(row), rowFmt, at, c), c.kind, [&] {
        return merge(colFmt, rowFmt ? &*d.rowFormat : nullptr, cellFormat >= 0 ? &d.cellFormats[size_t(cellFormat)] : nullptr);
    });
    if (c.kind == Kind::DateTime && f.text) c.text = types::general(value.toDateTime());
    d.writer.cellOut(d.ws, lxw_row_t(row), lxw_col_t(col), c, f, d.columns.fitted(at));
}

void StreamedWorkbook::save() {
    Impl& d = *d_;
    if (d.saved) return;
    d.writer.columns(d.ws, d.columns);
    d.file.commit();
    d.saved = true;
}

}  // namespace workbook
