#include "platform/report/Definition.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSizeF>

namespace report {

QFont FontSpec::font() const {
    QFont f(family);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

int Definition::parameterIndex(const QString& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name.compare(n, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

int Definition::dataSetIndex(const QString& n) const {
    for (size_t i = 0; i < dataSets.size(); ++i)
        if (dataSets[i].name.compare(n, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

namespace {

class Parser {
public:
    explicit Parser(const QString& name) : name_(name) {}

    [[noreturn]] void fail(const QString& what) const {
        throw ReportError(QStringLiteral("The report file \"%1\" is not valid: %2").arg(name_, what));
    }

    FontSpec font(const QJsonValue& v, FontSpec base) const {
        if (v.isUndefined()) return base;
        const QJsonObject o = v.toObject();
        if (o.contains("family")) base.family = o.value("family").toString();
        if (o.contains("size")) base.size = o.value("size").toDouble(base.size);
        if (o.contains("bold")) base.bold = o.value("bold").toBool();
        if (o.contains("italic")) base.italic = o.value("italic").toBool();
        if (base.size <= 0 || base.size > 200) fail(QStringLiteral("font size %1").arg(base.size));
        return base;
    }

    Qt::Alignment align(const QJsonValue& v) const {
        const QString a = v.toString(QStringLiteral("left")).toLower();
        if (a == "left") return Qt::AlignLeft;
        if (a == "right") return Qt::AlignRight;
        if (a == "center") return Qt::AlignHCenter;
        fail(QStringLiteral("alignment \"%1\"").arg(a));
    }

    ParamType paramType(const QString& t) const {
        const QString s = t.toLower();
        if (s.isEmpty() || s == "text") return ParamType::Text;
        if (s == "int") return ParamType::Int;
        if (s == "number") return ParamType::Number;
        if (s == "money") return ParamType::Money;
        if (s == "date") return ParamType::Date;
        if (s == "bool") return ParamType::Bool;
        fail(QStringLiteral("parameter type \"%1\"").arg(t));
    }

    void parameters(const QJsonArray& a, Definition& d) const {
        for (const QJsonValue& v : a) {
            const QJsonObject o = v.toObject();
            ParamDef p{o.value("name").toString(), paramType(o.value("type").toString())};
            if (p.name.isEmpty()) fail(QStringLiteral("a parameter without a name"));
            if (d.parameterIndex(p.name) >= 0) fail(QStringLiteral("parameter \"%1\" twice").arg(p.name));
            d.parameters.push_back(p);
        }
    }

    void dataSets(const QJsonArray& a, Definition& d) const {
        for (const QJsonValue& v : a) {
            const QJsonObject o = v.toObject();
            DataSetDef s;
            s.name = o.value("name").toString();
            if (s.name.isEmpty()) fail(QStringLiteral("a data set without a name"));
            if (o.contains("sql")) {
                s.kind = DataSetDef::Kind::Sql;
                s.sql = o.value("sql").toString();
                for (const QJsonValue& p : o.value("params").toArray()) {
                    const int i = p.isDouble() ? p.toInt() - 1 : d.parameterIndex(p.toString());
                    if (i < 0 || i >= int(d.parameters.size()))
                        fail(QStringLiteral("data set \"%1\" uses an unknown parameter %2").arg(s.name, p.toVariant().toString()));
                    s.params.append(i);
                }
                for (const QJsonValue& c : o.value("tenThousandths").toArray()) s.tenThousandths << c.toString();
                if (s.sql.count(QLatin1Char('?')) != s.params.size())
                    fail(QStringLiteral("data set \"%1\" has %2 ? marks for %3 parameters")
                             .arg(s.name).arg(s.sql.count(QLatin1Char('?'))).arg(s.params.size()));
            } else if (o.contains("provider")) {
                s.kind = DataSetDef::Kind::Provider;
                s.provider = o.value("provider").toString();
            }
            d.dataSets.push_back(s);
        }
    }

    void checkData(const QString& set, const Definition& d) const {
        if (!set.isEmpty() && d.dataSetIndex(set) < 0) fail(QStringLiteral("unknown data set \"%1\"").arg(set));
    }

    Total total(const QString& t) const {
        if (t.isEmpty()) return Total::None;
        if (t.compare("sum", Qt::CaseInsensitive) == 0) return Total::Sum;
        if (t.compare("count", Qt::CaseInsensitive) == 0) return Total::Count;
        fail(QStringLiteral("total \"%1\"").arg(t));
    }

    void table(const QJsonObject& o, Element& e, const Definition& d) const {
        e.kind = Element::Kind::Table;
        e.data = o.value("table").toString();
        checkData(e.data, d);
        for (const QJsonValue& v : o.value("columns").toArray()) {
            const QJsonObject c = v.toObject();
            ColumnDef col;
            col.field = c.value("field").toString();
            col.caption = c.value("caption").toString(col.field);
            col.width = c.value("width").toDouble(1);
            col.align = align(c.value("align"));
            col.format = c.value("format").toString();
            col.total = total(c.value("total").toString());
            col.wrap = c.value("wrap").toBool();
            if (col.width <= 0) fail(QStringLiteral("column \"%1\" has no width").arg(col.field));
            e.columns.push_back(col);
        }
        if (e.columns.empty()) fail(QStringLiteral("table \"%1\" has no columns").arg(e.data));
        for (const QJsonValue& v : o.value("groups").toArray()) {
            const QJsonObject g = v.toObject();
            GroupDef grp{g.value("field").toString(), g.value("header").toString(), g.value("footer").toString(),
                         g.value("pageBreakAfter").toBool()};
            if (grp.field.isEmpty()) fail(QStringLiteral("a group without a field"));
            e.groups.push_back(grp);
        }
        e.grandTotal = o.contains("totalCaption");
        e.totalCaption = o.value("totalCaption").toString();
        FontSpec bold = e.font;
        bold.bold = true;
        e.captionFont = font(o.value("captionFont"), bold);
    }

    void chart(const QJsonObject& o, Element& e) const {
        e.kind = Element::Kind::Chart;
        const QString type = o.value("chart").toString(QStringLiteral("bar")).toLower();
        if (type != "bar") fail(QStringLiteral("chart type \"%1\"").arg(type));
        if (e.data.isEmpty()) fail(QStringLiteral("a chart without a data set"));
        e.chart.category = o.value("category").toString();
        if (e.chart.category.isEmpty()) fail(QStringLiteral("a chart without a category field"));
        for (const QJsonValue& v : o.value("series").toArray()) {
            const QJsonObject s = v.toObject();
            ChartDef::Series series{s.value("field").toString(), QString()};
            series.caption = s.value("caption").toString(series.field);
            if (series.field.isEmpty()) fail(QStringLiteral("a chart series without a field"));
            e.chart.series.push_back(series);
        }
        if (e.chart.series.empty()) fail(QStringLiteral("a chart without a series"));
        e.text = o.value("title").toString();
        e.chart.valueTitle = o.value("valueTitle").toString();
        e.height = o.value("height").toDouble(288);
        if (e.height < 72) fail(QStringLiteral("a chart lower than 72 points"));
    }

    Element element(const QJsonValue& v, const Definition& d, const FontSpec& base) const {
        const QJsonObject o = v.toObject();
        Element e;
        e.font = font(o.value("font"), base);
        e.align = align(o.value("align"));
        e.data = o.value("data").toString();
        checkData(e.data, d);
        if (o.contains("text")) {
            e.kind = Element::Kind::Text;
            e.text = o.value("text").toString();
        } else if (o.contains("barcode")) {
            e.kind = Element::Kind::Barcode;
            e.text = o.value("barcode").toString();
            e.symbology = o.value("symbology").toString(QStringLiteral("code128"));
            e.width = o.value("width").toDouble(180);
            e.height = o.value("height").toDouble(48);
            e.showText = o.value("showText").toBool(true);
        } else if (o.contains("table")) {
            table(o, e, d);
        } else if (o.contains("repeat")) {
            e.kind = Element::Kind::Repeat;
            e.data = o.value("repeat").toString();
            checkData(e.data, d);
            e.pageBreakAfter = o.value("pageBreakAfter").toBool();
            for (const QJsonValue& c : o.value("body").toArray()) e.children.push_back(element(c, d, e.font));
        } else if (o.contains("chart")) {
            chart(o, e);
        } else if (o.contains("space")) {
            e.kind = Element::Kind::Space;
            e.height = o.value("space").toDouble();
        } else if (o.contains("line")) {
            e.kind = Element::Kind::Line;
        } else if (o.contains("pageBreak")) {
            e.kind = Element::Kind::PageBreak;
        } else {
            fail(QStringLiteral("an element of no known kind: %1")
                     .arg(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))));
        }
        return e;
    }

    void page(const QJsonObject& o, Definition& d) const {
        const QString size = o.value("size").toString(QStringLiteral("Letter")).toLower();
        if (size == "letter") d.pageSize = QPageSize(QPageSize::Letter);
        else if (size == "legal") d.pageSize = QPageSize(QPageSize::Legal);
        else if (size == "a4") d.pageSize = QPageSize(QPageSize::A4);
        else if (o.value("width").isDouble() && o.value("height").isDouble())
            d.pageSize = QPageSize(QSizeF(o.value("width").toDouble(), o.value("height").toDouble()), QPageSize::Point,
                                   QStringLiteral("Custom"), QPageSize::ExactMatch);
        else fail(QStringLiteral("page size \"%1\"").arg(size));
        const QString orient = o.value("orientation").toString(QStringLiteral("portrait")).toLower();
        d.orientation = orient == "landscape" ? QPageLayout::Landscape : QPageLayout::Portrait;
        const QJsonArray m = o.value("margins").toArray();
        if (m.size() == 4) d.margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    }

    std::shared_ptr<const Definition> parse(const QByteArray& json) const {
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
        if (err.error != QJsonParseError::NoError)
            fail(QStringLiteral("%1 at character %2").arg(err.errorString()).arg(err.offset));
        if (!doc.isObject()) fail(QStringLiteral("the file does not hold one object"));
        const QJsonObject o = doc.object();
        auto d = std::make_shared<Definition>();
        d->name = name_;
        d->title = o.value("title").toString();
        d->copies = std::max(1, o.value("copies").toInt(1));
        d->font = font(o.value("font"), FontSpec());
        page(o.value("page").toObject(), *d);
        parameters(o.value("parameters").toArray(), *d);
        dataSets(o.value("data").toArray(), *d);
        for (const QJsonValue& v : o.value("pageHeader").toArray()) d->pageHeader.push_back(element(v, *d, d->font));
        for (const QJsonValue& v : o.value("pageFooter").toArray()) d->pageFooter.push_back(element(v, *d, d->font));
        for (const QJsonValue& v : o.value("body").toArray()) d->body.push_back(element(v, *d, d->font));
        return d;
    }

private:
    QString name_;
};

}  // namespace

std::shared_ptr<const Definition> parseDefinition(const QByteArray& json, const QString& name) {
    return Parser(name).parse(json);
}

std::shared_ptr<const Definition> loadDefinition(const QString& path) {
    QFile f(path);
    const QString name = QFileInfo(path).fileName();
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("The report file \"%1\" cannot be read: %2").arg(path, f.errorString()));
    return parseDefinition(f.readAll(), name);
}

}  // namespace report
