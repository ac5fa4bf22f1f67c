#include "platform/report/Chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Fonts in pixels of the painter's units (points): the painter's scale to the device then
// sizes them, as it sizes the rest of the page.
QFont chartFont(const FontSpec& spec, double scale, bool bold) {
    QFont f(spec.family);
    f.setPixelSize(std::max(1, int(std::lround(spec.size * scale))));
    f.setBold(bold || spec.bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

}  // namespace

void ChartShape::paint(QPainter& p, const QRectF& target) const {
    if (target.width() < 1 || target.height() < 1) return;
    QGraphicsScene scene;
    auto* chart = new QChart;
    scene.addItem(chart);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundVisible(false);
    chart->setTitle(title);
    chart->setTitleFont(chartFont(font, 1.2, true));
    chart->legend()->setFont(chartFont(font, 1, false));
    chart->legend()->setVisible(series.size() > 1 || !series.front().name.isEmpty());
    chart->legend()->setAlignment(Qt::AlignBottom);

    double top = 0;
    bool whole = true;
    for (const Series& s : series)
        for (double v : s.values) {
            top = std::max(top, v);
            whole = whole && v == std::floor(v);
        }

    auto* xAxis = new QBarCategoryAxis;
    xAxis->append(categories);
    xAxis->setLabelsFont(chartFont(font, 1, false));
    xAxis->setLabelsAngle(categories.size() > 14 ? -90 : 0);
    auto* yAxis = new QValueAxis;
    yAxis->setLabelsFont(chartFont(font, 1, false));
    yAxis->setTitleFont(chartFont(font, 1, false));
    yAxis->setTitleText(valueTitle);
    yAxis->setRange(std::min(0.0, top), top > 0 ? top : 1);
    yAxis->applyNiceNumbers();
    yAxis->setLabelFormat(whole && yAxis->max() >= 4 ? QStringLiteral("%i") : QStringLiteral("%.2f"));
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);

    auto* bars = new QBarSeries;
    for (const Series& s : series) {
        auto* set = new QBarSet(s.name);
        for (double v : s.values) set->append(v);
        bars->append(set);
    }
    chart->addSeries(bars);
    bars->attachAxis(xAxis);
    bars->attachAxis(yAxis);

    const QRectF box(0, 0, target.width(), target.height());
    chart->setGeometry(box);
    if (chart->layout()) chart->layout()->activate();
    scene.setSceneRect(box);
    scene.render(&p, target, box);
}

}  // namespace report
