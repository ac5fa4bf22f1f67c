#include "common/lists/CodeListWindow.h"
#include "common/Session.h"

#include "common/lists/CodeListPane.h"
#include "common/UserRights.h"
#include "platform/trace/Trace.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace common::lists {

CodeListWindow::CodeListWindow(const CodeTable& table, QWidget* parent) : QWidget(parent), table_(table) {
    setObjectName(table_.listName);
    setWindowTitle(table_.listCaption);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    if (table_.listSize.isValid()) resize(table_.listSize);

    layout_ = new QGridLayout(this);
    main_ = new CodeListPane(table_, this);
    layout_->addWidget(main_, 0, 0);
    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setObjectName(table_.closeListName);
    close_->setAutoDefault(false);
    layout_->addWidget(close_, 1, 0, 1, -1, Qt::AlignRight);
    connect(close_, &QPushButton::clicked, this, [this] {
        trace::guard(table_.listSource, QStringLiteral("Sub %1_Click").arg(table_.closeListName), [this] { closeWindow(); });
    });
    panes_ << main_;
    main_->refresh();
}

void CodeListWindow::addPane(CodeListPane* pane) { panes_ << pane; }

QWidget* CodeListWindow::openChecked(const CodeTable& table, const ListFactory& factory) {
    if (!table.right.isEmpty() && !UserHasRight(table.right)) {
        ui::msg(kNoRightMessage, ui::MessageIcon::Warning);
        return nullptr;
    }
    return factory ? factory(table) : new CodeListWindow(table);
}

void CodeListWindow::formActivate() {
    trace::guard(table_.listSource, QStringLiteral("Sub Form_Activate"), [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->move(0, 0);
        Session::instance().codeLists().ListFilter.clear();
    });
}

void CodeListWindow::closeWindow() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

void CodeListWindow::requeryCustomerRows() {
    // Rows of customer scope (and the detail lists that follow them) open again for the
    // customer current now; a global table's rows do not depend on the customer.
    for (CodeListPane* p : panes_)
        if (p->table().scope == Scope::Customer && !p->master()) p->refresh();
}

bool CodeListWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && isWindow()) formActivate();
    return QWidget::event(event);
}

void CodeListWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (connectedToArea_) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (QMdiArea* area = sub->mdiArea()) {
            connectedToArea_ = true;
            connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
                if (active == sub) formActivate();
            });
            if (area->activeSubWindow() == sub) formActivate();
        }
    }
}

}  // namespace common::lists
