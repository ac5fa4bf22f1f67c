#pragma once
// "Calendar Maintenance": the business calendar window, a child of the main window. It
// marks every non-working date of the "Calendar" table, switches a date between working
// and non-working on a double-click, and adds a year's weekends or national holidays.

#include <QDate>
#include <QWidget>

class QMdiSubWindow;
class QPushButton;

namespace common {

class YearCalendar;

// Hand-over between the window and the main window that opens it. After an Add the window
// keeps the date it showed here, and while CalendarBusy is True every activation returns
// to it; Close (and the main window right after showing the window) set it False.
struct CalendarHandOver {
    bool CalendarBusy = false;
    QDate CalendarSavedDate;
};
CalendarHandOver& calendarHandOver();

class CalendarMaintenance : public QWidget {
    Q_OBJECT
public:
    explicit CalendarMaintenance(QWidget* parent = nullptr);
    ~CalendarMaintenance() override;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Form_Activate();
    void TDBCalendar1_DateDblClick(const QDate& date);
    void TDBCalendar1_Scroll(const QDate& startDate, const QDate& endDate);
    void cmdAddWeekends_Click();
    void cmdAddNationalHolidays_Click();
    void cmdClose_Click();

    // Loads the marks from the table and sets the control's date.
    void loadMarks();
    // Adds the dates to the table, then reloads the marks and returns to the date shown.
    void addYear(const QList<QDate>& dates);

    YearCalendar* TDBCalendar1 = nullptr;
    QPushButton* cmdAddWeekends = nullptr;
    QPushButton* cmdAddNationalHolidays = nullptr;
    QPushButton* cmdClose = nullptr;
    QMdiSubWindow* frame_ = nullptr;
};

}  // namespace common
