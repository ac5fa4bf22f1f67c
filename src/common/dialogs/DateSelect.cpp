#include "common/dialogs/DateSelect.h"

#include "common/dialogs/DialogSupport.h"
#include "platform/types/DateText.h"
#include "platform/ui/WindowRegistry.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kDateSelectSource = QStringLiteral("DateSelect");

ui::WindowRegistration dateSelectRegistration({QStringLiteral("DateSelect"), ui::WindowKind::Dialog,
                                     [] { return new DateSelect; }});

}  // namespace

void DateTarget::set(const QDate& date) const {
    QWidget* w = field.data();
    if (!w) return;
    if (auto* edit = qobject_cast<QDateTimeEdit*>(w)) {
        edit->setDate(date);
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->setText(types::mdy(date));
    } else if (auto* calendar = qobject_cast<QCalendarWidget*>(w)) {
        calendar->setSelectedDate(date);
    } else {
        w->setProperty("date", date);
    }
}

DateRangeHandOver& dateRangeHandOver() {
    static DateRangeHandOver handOver;
    return handOver;
}

DateSelect::DateSelect(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DateSelect"));
    setWindowTitle(QStringLiteral("Select Date Range"));
    // A fixed tool window: no minimise or maximise button, not in the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* label1 = new QLabel(QStringLiteral("Start Date"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    calDateStart_ = new QCalendarWidget(this);
    calDateStart_->setObjectName(QStringLiteral("calDateStart"));
    auto* label2 = new QLabel(QStringLiteral("End Date"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    calDateEnd_ = new QCalendarWidget(this);
    calDateEnd_->setObjectName(QStringLiteral("calDateEnd"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(label2, 0, 1);
    grid->addWidget(calDateStart_, 1, 0);
    grid->addWidget(calDateEnd_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, [this] { common::dialogs::handler(kDateSelectSource, QStringLiteral("Sub cmdOK_Click"), [this] { cmdOK_Click(); }); });
    connect(cancel, &QPushButton::clicked, this,
            [this] { common::dialogs::handler(kDateSelectSource, QStringLiteral("Sub cmdCancel_Click"), [this] { cmdCancel_Click(); }); });

    common::dialogs::handler(kDateSelectSource, QStringLiteral("Sub Form_Load"), [this] { Form_Load(); });
    common::dialogs::centreOnScreen(this);
}

void DateSelect::Form_Load() {
    // Dates the caller has not set show as today.
    const DateRangeHandOver& h = dateRangeHandOver();
    calDateStart_->setSelectedDate(h.DateRangeStart.isValid() ? h.DateRangeStart : QDate::currentDate());
    calDateEnd_->setSelectedDate(h.DateRangeEnd.isValid() ? h.DateRangeEnd : QDate::currentDate());
}

void DateSelect::cmdOK_Click() {
    // The start first, then the end; a target the caller has not set receives nothing.
    const DateRangeHandOver& h = dateRangeHandOver();
    h.DateRangeStartTarget.set(calDateStart_->selectedDate());
    h.DateRangeEndTarget.set(calDateEnd_->selectedDate());
    accept();
}

void DateSelect::cmdCancel_Click() { reject(); }
