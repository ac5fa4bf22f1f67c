#include "common/YearCalendar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace common {
namespace {

constexpr int kCellW = 26;
constexpr int kCellH = 20;
constexpr int kTitleH = 20;
constexpr int kWeekdayH = 18;
constexpr int kGapX = 14;
constexpr int kGapY = 10;
constexpr int kMargin = 6;
constexpr int kColumns = 4;
constexpr int kMonthW = 7 * kCellW;
constexpr int kMonthH = kTitleH + kWeekdayH + 6 * kCellH;

// The top left corner of a month's block (month 1 to 12).
QPoint monthOrigin(int month) {
    const int i = month - 1;
    return {kMargin + (i % kColumns) * (kMonthW + kGapX), kMargin + (i / kColumns) * (kMonthH + kGapY)};
}

// The column (0 Sunday) of the first day of a month.
int leadingDays(const QDate& first) { return first.dayOfWeek() % 7; }

}  // namespace

// The twelve painted months of the year shown.
class YearCalendarDays : public QWidget {
public:
    explicit YearCalendarDays(YearCalendar* owner) : QWidget(owner), owner_(owner) {
        setObjectName(QStringLiteral("YearCalendarDays"));
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(2 * kMargin + kColumns * kMonthW + (kColumns - 1) * kGapX, 2 * kMargin + 3 * kMonthH + 2 * kGapY);
    }

    QRect dateRect(const QDate& d) const {
        if (!d.isValid() || d.year() != owner_->year_) return {};
        const int index = leadingDays(QDate(d.year(), d.month(), 1)) + d.day() - 1;
        const QPoint o = monthOrigin(d.month());
        return {o.x() + (index % 7) * kCellW, o.y() + kTitleH + kWeekdayH + (index / 7) * kCellH, kCellW, kCellH};
    }

    QDate dateAt(const QPoint& p) const {
        for (int m = 1; m <= 12; ++m) {
            const QPoint o = monthOrigin(m);
            const QRect days(o.x(), o.y() + kTitleH + kWeekdayH, kMonthW, 6 * kCellH);
            if (!days.contains(p)) continue;
            const QDate first(owner_->year_, m, 1);
            const int index = (p.y() - days.y()) / kCellH * 7 + (p.x() - days.x()) / kCellW;
            const int day = index - leadingDays(first) + 1;
            return day >= 1 && day <= first.daysInMonth() ? QDate(owner_->year_, m, day) : QDate();
        }
        return {};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().base());
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        QFont bold = font();
        bold.setBold(true);
        for (int m = 1; m <= 12; ++m) {
            const QPoint o = monthOrigin(m);
            p.setFont(bold);
            p.setPen(palette().text().color());
            p.drawText(QRect(o.x(), o.y(), kMonthW, kTitleH), Qt::AlignCenter, english.standaloneMonthName(m));
            p.setFont(font());
            for (int c = 0; c < 7; ++c) {
                p.drawText(QRect(o.x() + c * kCellW, o.y() + kTitleH, kCellW, kWeekdayH), Qt::AlignCenter,
                           english.dayName(c == 0 ? 7 : c, QLocale::NarrowFormat));
            }
            const QDate first(owner_->year_, m, 1);
            for (QDate d = first; d.month() == m; d = d.addDays(1)) paintDay(p, d, bold);
        }
    }

    void mousePressEvent(QMouseEvent* e) override {
        const QDate d = dateAt(e->position().toPoint());
        if (d.isValid()) owner_->setValue(d);
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override {
        const QDate d = dateAt(e->position().toPoint());
        if (!d.isValid()) return;
        owner_->setValue(d);
        emit owner_->dateDoubleClicked(d);
    }

    void wheelEvent(QWheelEvent* e) override {
        const int delta = e->angleDelta().y();
        if (delta != 0) owner_->scrollToYear(owner_->year_ + (delta > 0 ? -1 : 1));
    }

    void keyPressEvent(QKeyEvent* e) override {
        const QDate v = owner_->value_;
        switch (e->key()) {
            case Qt::Key_Left: owner_->setValue(v.addDays(-1)); break;
            case Qt::Key_Right: owner_->setValue(v.addDays(1)); break;
            case Qt::Key_Up: owner_->setValue(v.addDays(-7)); break;
            case Qt::Key_Down: owner_->setValue(v.addDays(7)); break;
            case Qt::Key_PageUp: owner_->scrollToYear(owner_->year_ - 1); break;
            case Qt::Key_PageDown: owner_->scrollToYear(owner_->year_ + 1); break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (v.isValid()) emit owner_->dateDoubleClicked(v);
                break;
            default: QWidget::keyPressEvent(e);
        }
    }

private:
    void paintDay(QPainter& p, const QDate& d, const QFont& bold) {
        const QRect r = dateRect(d).adjusted(1, 1, -1, -1);
        const bool marked = owner_->marks_.contains(d);
        const bool current = d == owner_->value_;
        if (current) p.fillRect(r, palette().highlight());
        else if (marked) p.fillRect(r, QColor(255, 214, 214));
        if (d == QDate::currentDate()) {
            p.setPen(palette().text().color());
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        p.setFont(marked ? bold : font());
        p.setPen(current ? palette().highlightedText().color() : marked ? QColor(176, 0, 0) : palette().text().color());
        p.drawText(r, Qt::AlignCenter, QString::number(d.day()));
    }

    YearCalendar* owner_;
};

YearCalendar::YearCalendar(QWidget* parent) : QWidget(parent) {
    previous_ = new QToolButton(this);
    previous_->setObjectName(QStringLiteral("cmdPreviousYear"));
    previous_->setArrowType(Qt::LeftArrow);
    next_ = new QToolButton(this);
    next_->setObjectName(QStringLiteral("cmdNextYear"));
    next_->setArrowType(Qt::RightArrow);
    yearLabel_ = new QLabel(this);
    yearLabel_->setObjectName(QStringLiteral("lblYear"));
    yearLabel_->setAlignment(Qt::AlignCenter);
    QFont big = yearLabel_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    yearLabel_->setFont(big);
    days_ = new YearCalendarDays(this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(previous_);
    bar->addWidget(yearLabel_, 1);
    bar->addWidget(next_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(days_);

    connect(previous_, &QToolButton::clicked, this, [this] { scrollToYear(year_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { scrollToYear(year_ + 1); });
    setFocusProxy(days_);
    setValue(QDate::currentDate());
}

void YearCalendar::setValue(const QDate& date) {
    if (!date.isValid() || date.year() < 100 || date.year() > 9999) return;
    showYear(date.year());
    if (date == value_) return;
    value_ = date;
    days_->update();
    emit valueChanged(date);
}

void YearCalendar::scrollToYear(int year) {
    if (year < 100 || year > 9999 || year == year_) return;
    showYear(year);
    emit scrolled(QDate(year, 1, 1), QDate(year, 12, 31));
}

void YearCalendar::showYear(int year) {
    if (year == year_) return;
    year_ = year;
    yearLabel_->setText(QString::number(year));
    days_->update();
}

void YearCalendar::addMark(const QDate& date) {
    marks_.insert(date);
    days_->update();
}

void YearCalendar::removeMark(const QDate& date) {
    marks_.remove(date);
    days_->update();
}

void YearCalendar::clearMarks() {
    marks_.clear();
    days_->update();
}

QWidget* YearCalendar::daysView() const { return days_; }

QRect YearCalendar::dateRect(const QDate& date) const { return days_->dateRect(date); }

}  // namespace common
