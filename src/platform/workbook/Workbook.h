#pragma once
// Workbooks (.xlsx) written through libxlsxwriter. A sheet keeps its cells and formats
// until the workbook is saved, so formats set on whole columns or rows after the cells were
// written still apply to them, as they would in a spreadsheet program: for each attribute
// the setting made last wins. Values are written as typed cells: numbers as numbers, Money
// as a number in "$#,##0.00" (unless a number format applies), dates as real dates, text as
// text; in a cell whose number format is "@" every value is stored as text.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace data {
class Recordset;
}

namespace workbook {

class WorkbookError : public std::runtime_error {
public:
    explicit WorkbookError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

enum class Align { Left, Center, Right };

// A set of cell attributes; attributes left unset do not change what is in force.
struct Format {
    std::optional<QString> numberFormat;  // "@", "$#,##0.00", "m/d/yyyy", "General" ...
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> wrap;
    std::optional<Align> align;
    std::optional<QString> fontName;
    std::optional<double> fontSize;

    Format& withNumberFormat(const QString& f) { numberFormat = f; return *this; }
    Format& withBold(bool b = true) { bold = b; return *this; }
    Format& withItalic(bool b = true) { italic = b; return *this; }
    Format& withWrap(bool b = true) { wrap = b; return *this; }
    Format& withAlign(Align a) { align = a; return *this; }
    Format& withFont(const QString& name, double size) { fontName = name; fontSize = size; return *this; }
    bool isEmpty() const;
};

inline const QString kTextFormat = QStringLiteral("@");
inline const QString kMoneyFormat = QStringLiteral("$#,##0.00");
inline const QString kDateFormat = QStringLiteral("m/d/yyyy");
inline const QString kDateTimeFormat = QStringLiteral("m/d/yyyy h:mm:ss");
inline constexpr double kDefaultColumnWidth = 8.43;

class Workbook;

// One worksheet. Rows and columns count from 0.
class Sheet {
public:
    QString name() const;

    // A value as a typed cell (see the file comment); a null value gives an empty cell that
    // still carries its format.
    void write(int row, int col, const QVariant& value, const Format& format = {});
    // Writes a row of values from a column on.
    void writeRow(int row, int firstCol, const QVariantList& values, const Format& format = {});
    // Text in the first cell of a row, e.g. a bold 18-point title.
    void writeTitle(int row, const QString& text, const Format& format);

    // Formats of whole columns and rows (also for the cells already written).
    void setColumnFormat(int col, const Format& format);
    void setRowFormat(int row, const Format& format);
    // Width in characters of the default font.
    void setColumnWidth(int col, double width);
    // Fits a column to the longest text shown in it (wrapped cells count their longest
    // word); done when the workbook is saved, so later cells count too.
    void autofitColumn(int col);

    // The whole recordset from a row on: one caption row (the field names, or the given
    // captions; bold) and one typed row per record; the recordset's cursor is left as it
    // was. Returns the row after the last one written.
    int writeRecordset(const data::Recordset& rs, int firstRow, const QStringList& captions = {},
                       const Format& captionFormat = Format().withBold());

    // Reading back what was written (tests of callers, and the report export).
    int rowCount() const;
    QVariant value(int row, int col) const;

    // The sheet's contents (the workbook's own).
    struct Data;

private:
    friend class Workbook;
    explicit Sheet(Data* d);
    Data* d_;
};

class Workbook {
public:
    // Nothing is written before save().
    explicit Workbook(const QString& path);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Adds a sheet; throws WorkbookError for a name a spreadsheet program refuses (empty,
    // longer than 31 characters, one of []:*?/\ in it, or a name already used).
    Sheet& addSheet(const QString& name);
    Sheet& sheet(int index);
    int sheetCount() const;
    QString path() const;

    // Writes the file, replacing one that is there; throws WorkbookError with the path and
    // the reason when it cannot be written. A workbook without a sheet gets "Sheet1".
    void save();

    // A valid sheet name made from any text: forbidden characters dropped, cut to 31.
    static QString sheetNameFrom(const QString& text);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace workbook
