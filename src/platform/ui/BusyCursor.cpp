#include "platform/ui/BusyCursor.h"

#include <QApplication>
#include <QCursor>

namespace ui {

BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    active_ = true;
}

BusyCursor::~BusyCursor() { release(); }

void BusyCursor::release() {
    if (!active_) return;
    active_ = false;
    // An error boundary may already have cleared every override.
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

NormalCursor::NormalCursor() {
    if (QApplication::overrideCursor()) {
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        active_ = true;
    }
}

NormalCursor::~NormalCursor() {
    if (active_ && QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

bool isBusy() {
    const QCursor* c = QApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

}  // namespace ui
