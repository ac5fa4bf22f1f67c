#pragma once
// `DateSelect`: a start date and an end date on two month calendars. The caller sets the
// dates to show and the two fields that receive the choice, opens the dialog by name
// (modally), and finds the chosen dates in its own fields after OK.

#include <QDate>
#include <QDialog>
#include <QPointer>

class QCalendarWidget;

// A field of the calling window that receives a date: a date box, a text box (given the
// date as "MM/DD/YYYY"), a calendar, or any widget with a "date" property.
struct DateTarget {
    QPointer<QWidget> field;
    bool isSet() const { return !field.isNull(); }
    void set(const QDate& date) const;
};

// What the caller hands to `DateSelect` and where the choice goes.
struct DateRangeHandOver {
    QDate DateRangeStart;  // shown in the start calendar (today when not set)
    QDate DateRangeEnd;    // shown in the end calendar (today when not set)
    DateTarget DateRangeStartTarget;
    DateTarget DateRangeEndTarget;
};

DateRangeHandOver& dateRangeHandOver();

class DateSelect : public QDialog {
    Q_OBJECT
public:
    explicit DateSelect(QWidget* parent = nullptr);

private:
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

    QCalendarWidget* calDateStart_ = nullptr;
    QCalendarWidget* calDateEnd_ = nullptr;
};
