#pragma once
// Bar charts drawn with Qt Charts: the categories and series a chart element takes from its
// data set, drawn into a rectangle of a page as vector shapes and text, so a chart prints,
// previews and goes to PDF like the rest of the report.

#include "platform/report/Definition.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

class QPainter;

namespace report {

struct ChartShape {
    struct Series {
        QString name;
        std::vector<double> values;  // one a category
    };
    QString title;
    QString valueTitle;
    QStringList categories;
    std::vector<Series> series;
    FontSpec font;

    // Draws the chart into a rectangle in points (the painter's units).
    void paint(QPainter& p, const QRectF& target) const;
};

}  // namespace report
