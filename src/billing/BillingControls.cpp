#include "billing/BillingControls.h"

#include "platform/controls/BoundInputs.h"
#include "platform/data/Connections.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/DateText.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QWidgetAction>
#include <algorithm>

namespace billing {

controls::DateInput* addDateField(QWidget* parent, QBoxLayout* row, const QString& name) {
    auto* field = new controls::DateInput(parent);
    field->setObjectName(name);
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    auto* drop = new QToolButton(parent);
    drop->setObjectName(name + QStringLiteral("Calendar"));
    drop->setArrowType(Qt::DownArrow);
    drop->setFocusPolicy(Qt::NoFocus);
    drop->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(drop);
    auto* calendar = new QCalendarWidget(menu);
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(calendar);
    menu->addAction(action);
    drop->setMenu(menu);
    QObject::connect(menu, &QMenu::aboutToShow, calendar, [field, calendar] {
        const QVariant v = field->value();
        calendar->setSelectedDate(v.isNull() ? QDate::currentDate() : v.toDate());
    });
    QObject::connect(calendar, &QCalendarWidget::clicked, field, [field, menu](const QDate& d) {
        field->setValue(d);
        menu->close();
        field->setFocus();
    });
    row->addWidget(field);
    row->addWidget(drop);
    return field;
}

void addButtonRow(QWidget* parent, QBoxLayout* layout, const QString& runName, const QString& runText, QPushButton*& run,
                  QPushButton*& cancel) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    run = new QPushButton(runText, parent);
    run->setObjectName(runName);
    run->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), parent);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(run);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

bool dateFieldBlank(const controls::DateInput* field) {
    QString t = field->displayText();
    t.remove(QLatin1Char('_')).remove(QLatin1Char('/')).remove(QLatin1Char(' '));
    return t.isEmpty();
}

bool dateFieldValid(const controls::DateInput* field) {
    return types::parseDate(field->displayText()).has_value();
}

QTableWidget* makeOrderTypeList(QWidget* parent, const QString& name, const QStringList& captions) {
    auto* list = new QTableWidget(0, int(captions.size()), parent);
    list->setObjectName(name);
    list->setHorizontalHeaderLabels(captions);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab go on to the window's next control; the arrows move within the list.
    list->setTabKeyNavigation(false);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}

void fillOrderTypes(QTableWidget* list, const CustomerKey& key, const QStringList& excluded) {
    QString notIn;
    QVariantList params = key.values();
    for (const QString& code : excluded) {
        notIn += notIn.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        params << code;
    }
    const data::Recordset rows = data::OpenReadOnlyRecordset(
        (QStringLiteral("SELECT \"OrdTyp\", \"Description\" FROM \"Order Types\" WHERE ") + CustomerKey::where() +
         QStringLiteral("%1 ORDER BY \"OrdTyp\""))
            .arg(notIn.isEmpty() ? QString() : QStringLiteral(" AND \"OrdTyp\" NOT IN (%1)").arg(notIn)),
        QString(), params);
    const bool withCode = list->columnCount() > 1;
    list->setRowCount(rows.count());
    for (int r = 0; r < rows.count(); ++r) {
        const QString code = rows.valueAt(r, 0).toString();
        int c = 0;
        if (withCode) list->setItem(r, c++, new QTableWidgetItem(code));
        list->setItem(r, c, new QTableWidgetItem(rows.valueAt(r, 1).toString()));
        list->item(r, 0)->setData(Qt::UserRole, code);
    }
    list->resizeColumnsToContents();
    // Sizing to the texts took the stretch from the last column (a list shown already keeps
    // the stretch flag set): it takes the list's whole width again, so every click on a row
    // selects it.
    list->horizontalHeader()->setStretchLastSection(false);
    list->horizontalHeader()->setStretchLastSection(true);
}

QStringList selectedOrderTypes(const QTableWidget* list) {
    QList<int> rows;
    for (const QModelIndex& i : list->selectionModel()->selectedRows()) rows << i.row();
    std::sort(rows.begin(), rows.end());
    QStringList codes;
    for (int r : rows) codes << list->item(r, 0)->data(Qt::UserRole).toString();
    return codes;
}

}  // namespace billing
