#pragma once
// A report definition as read from its file (the format is described in
// report-files/README.md): parameters by position, data sets, page header and footer, and
// the body's elements.

#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <vector>

namespace report {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9;
    bool bold = false;
    bool italic = false;
    QFont font() const;
};

enum class ParamType { Text, Int, Number, Money, Date, Bool };

struct ParamDef {
    QString name;
    ParamType type = ParamType::Text;
};

struct DataSetDef {
    enum class Kind { Sql, Provider, Caller };
    QString name;
    Kind kind = Kind::Caller;
    QString sql;
    QList<int> params;  // 0-based parameter indexes for the statement's ? marks
    QStringList tenThousandths;  // columns holding amounts as whole ten-thousandths
    QString provider;
};

enum class Total { None, Sum, Count };

struct ColumnDef {
    QString field;
    QString caption;
    double width = 1;        // share of the table's width
    Qt::Alignment align = Qt::AlignLeft;
    QString format;          // "", "text", "money", "currency", "date", "datetime", "int", "number:N"
    Total total = Total::None;
    bool wrap = false;
};

struct GroupDef {
    QString field;
    QString header;          // template over the group's first row
    QString footer;          // template, shown with the group's totals
    bool pageBreakAfter = false;
};

// A bar chart of a data set: one category a record, one series a numeric field.
struct ChartDef {
    struct Series {
        QString field;
        QString caption;
    };
    QString category;        // the field whose text names each record's category
    std::vector<Series> series;
    QString valueTitle;      // the value axis's title
};

struct Element {
    enum class Kind { Text, Barcode, Table, Repeat, Space, Line, PageBreak, Chart };
    Kind kind = Kind::Text;
    QString text;            // Text: template; Barcode: the value's template; Chart: its title's template
    QString data;            // data set: the row context (Text, Barcode), the rows (Table, Repeat)
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft;
    double height = 0;       // Space, Barcode, Chart: points
    double width = 0;        // Barcode: points
    QString symbology;       // Barcode
    bool showText = true;    // Barcode: the value printed under the bars
    // Table
    std::vector<ColumnDef> columns;
    std::vector<GroupDef> groups;
    QString totalCaption;
    bool grandTotal = false;
    FontSpec captionFont;
    // Chart
    ChartDef chart;
    // Repeat
    std::vector<Element> children;
    bool pageBreakAfter = false;
};

struct Definition {
    QString name;            // the file name it came from
    QString title;
    QPageSize pageSize = QPageSize(QPageSize::Letter);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{36, 36, 36, 36};
    FontSpec font;
    int copies = 1;
    std::vector<ParamDef> parameters;
    std::vector<DataSetDef> dataSets;
    std::vector<Element> pageHeader;
    std::vector<Element> pageFooter;
    std::vector<Element> body;

    int parameterIndex(const QString& name) const;  // -1 when none
    int dataSetIndex(const QString& name) const;    // -1 when none
};

// Reads a definition; throws ReportError naming the file and what is wrong.
std::shared_ptr<const Definition> parseDefinition(const QByteArray& json, const QString& name);
std::shared_ptr<const Definition> loadDefinition(const QString& path);

}  // namespace report
