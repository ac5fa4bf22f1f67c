#include "common/CalendarMaintenance.h"
#include "platform/ui/WindowManners.h"

#include "common/BusinessCalendar.h"
#include "common/YearCalendar.h"
#include "platform/trace/Trace.h"
#include "platform/types/DateText.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace common {
namespace {

const QString kCalendarMaintenanceSource = QStringLiteral("Qv2301");

// Runs a handler inside the error boundary, its entry and exit in the trace.
void handler(const QString& signature, const std::function<void()>& body, const QString& args = QStringLiteral("()")) {
    trace::guard(kCalendarMaintenanceSource, signature, [&] {
        trace::logEntry(kCalendarMaintenanceSource, signature, args);
        body();
        trace::logExit(kCalendarMaintenanceSource, signature);
    });
}

const ui::WindowRegistration calendarMaintenanceRegistration({QStringLiteral("CalendarMaintenance"), ui::WindowKind::Child,
                                           [] { return new CalendarMaintenance; }, QStringLiteral("Calendar")});

}  // namespace

CalendarHandOver& calendarHandOver() {
    static CalendarHandOver h;
    return h;
}

CalendarMaintenance::CalendarMaintenance(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CalendarMaintenance"));
    setWindowTitle(QStringLiteral("Calendar Maintenance"));

    TDBCalendar1 = new YearCalendar(this);
    TDBCalendar1->setObjectName(QStringLiteral("TDBCalendar1"));
    cmdAddWeekends = new QPushButton(QStringLiteral("Add Weekends"), this);
    cmdAddWeekends->setObjectName(QStringLiteral("cmdAddWeekends"));
    cmdAddNationalHolidays = new QPushButton(QStringLiteral("Add National Holidays"), this);
    cmdAddNationalHolidays->setObjectName(QStringLiteral("cmdAddNationalHolidays"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAddWeekends);
    buttons->addWidget(cmdAddNationalHolidays);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TDBCalendar1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(TDBCalendar1, &YearCalendar::dateDoubleClicked, this, &CalendarMaintenance::TDBCalendar1_DateDblClick);
    connect(TDBCalendar1, &YearCalendar::scrolled, this, &CalendarMaintenance::TDBCalendar1_Scroll);
    connect(cmdAddWeekends, &QPushButton::clicked, this, &CalendarMaintenance::cmdAddWeekends_Click);
    connect(cmdAddNationalHolidays, &QPushButton::clicked, this, &CalendarMaintenance::cmdAddNationalHolidays_Click);
    connect(cmdClose, &QPushButton::clicked, this, &CalendarMaintenance::cmdClose_Click);
}

CalendarMaintenance::~CalendarMaintenance() {
    // Form_Terminate: the default pointer.
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void CalendarMaintenance::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    QMdiSubWindow* sub = ui::fixChildFrame(this, frame_, [this] { Form_Activate(); });
    if (!sub) return;
    frame_ = sub;
    sub->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

bool CalendarMaintenance::event(QEvent* e) {
    // A free window (no main window around it) is activated by the window system.
    if (e->type() == QEvent::WindowActivate && isWindow()) Form_Activate();
    return QWidget::event(e);
}

void CalendarMaintenance::Form_Activate() {
    handler(QStringLiteral("Sub Form_Activate"), [this] { loadMarks(); });
}

void CalendarMaintenance::loadMarks() {
    TDBCalendar1->clearMarks();
    for (const QDate& d : BusinessCalendar::nonWorkingDates()) TDBCalendar1->addMark(d);
    const CalendarHandOver& h = calendarHandOver();
    TDBCalendar1->setValue(h.CalendarBusy && h.CalendarSavedDate.isValid() ? h.CalendarSavedDate
                                                                            : QDate::currentDate());
}

void CalendarMaintenance::TDBCalendar1_DateDblClick(const QDate& date) {
    handler(QStringLiteral("Sub TDBCalendar1_DateDblClick"), [this, date] {
        if (BusinessCalendar::toggleDate(date))
            TDBCalendar1->addMark(date);
        else
            TDBCalendar1->removeMark(date);
    });
}

void CalendarMaintenance::TDBCalendar1_Scroll(const QDate& startDate, const QDate& endDate) {
    const QString args = trace::formatArgs({{"StartDate", types::mdy(startDate)}, {"EndDate", types::mdy(endDate)}});
    handler(
        QStringLiteral("Sub TDBCalendar1_Scroll"),
        [this, startDate] { TDBCalendar1->setValue(QDate(startDate.year(), 1, 1)); }, args);
}

void CalendarMaintenance::cmdAddWeekends_Click() {
    handler(QStringLiteral("Sub cmdAddWeekends_Click"), [this] {
        ui::BusyCursor busy;
        addYear(BusinessCalendar::weekendsOf(TDBCalendar1->value().year()));
    });
}

void CalendarMaintenance::cmdAddNationalHolidays_Click() {
    handler(QStringLiteral("Sub cmdAddNationalHolidays_Click"), [this] {
        ui::BusyCursor busy;
        // A failure of the holiday rules has been shown by them; nothing is added then.
        if (const auto holidays = BusinessCalendar::nationalHolidaysOf(TDBCalendar1->value().year())) addYear(*holidays);
    });
}

void CalendarMaintenance::addYear(const QList<QDate>& dates) {
    BusinessCalendar::addDates(dates);
    CalendarHandOver& h = calendarHandOver();
    h.CalendarSavedDate = TDBCalendar1->value();
    h.CalendarBusy = true;
    loadMarks();
}

void CalendarMaintenance::cmdClose_Click() {
    handler(QStringLiteral("Sub cmdClose_Click"), [this] {
        ui::BusyCursor busy;
        calendarHandOver().CalendarBusy = false;
        if (frame_)
            frame_->close();
        else
            close();
    });
}

}  // namespace common
