#pragma once
// A calendar that shows one whole year, twelve months at once, with marked dates drawn in
// bold on a tinted background. It has a current date (its value): a click or the arrow
// keys move it; a double-click (or Enter) on a date reports that date. The year shown
// moves with the buttons beside the year, the wheel or Page Up / Page Down, which report
// the first and last date now shown.

#include <QDate>
#include <QSet>
#include <QWidget>

class QLabel;
class QToolButton;

namespace common {

class YearCalendarDays;

class YearCalendar : public QWidget {
    Q_OBJECT
public:
    explicit YearCalendar(QWidget* parent = nullptr);

    QDate value() const { return value_; }
    // Sets the current date and shows its year.
    void setValue(const QDate& date);
    int yearShown() const { return year_; }
    // Shows another year, as the user's scrolling does (reports scrolled).
    void scrollToYear(int year);

    void addMark(const QDate& date);
    void removeMark(const QDate& date);
    void clearMarks();
    bool isMarked(const QDate& date) const { return marks_.contains(date); }
    const QSet<QDate>& marks() const { return marks_; }

    // The painted days (for a double-click at dateRect).
    QWidget* daysView() const;
    // Where a date of the year shown is drawn in daysView(); empty for other years.
    QRect dateRect(const QDate& date) const;

signals:
    void valueChanged(const QDate& date);
    void dateDoubleClicked(const QDate& date);
    void scrolled(const QDate& firstShown, const QDate& lastShown);

private:
    friend class YearCalendarDays;
    void showYear(int year);

    QDate value_;
    int year_ = 0;
    QSet<QDate> marks_;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QLabel* yearLabel_ = nullptr;
    YearCalendarDays* days_ = nullptr;
};

}  // namespace common
