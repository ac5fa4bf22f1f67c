#include "platform/controls/WindowHelpers.h"

#include "platform/controls/DataControl.h"
#include "platform/data/Recordset.h"

#include <QFrame>
#include <QGroupBox>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>

namespace controls {

namespace {

bool isNamed(const QWidget* w) {
    const QString n = w->objectName();
    return !n.isEmpty() && !n.startsWith(QLatin1String("qt_"));
}

// Widgets whose children are controls of the window rather than parts of one control.
bool isPlainContainer(const QWidget* w) {
    const QMetaObject* m = w->metaObject();
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject || m == &QGroupBox::staticMetaObject ||
           m == &QTabWidget::staticMetaObject || m == &QStackedWidget::staticMetaObject ||
           m == &QScrollArea::staticMetaObject || m == &QSplitter::staticMetaObject;
}

void collectNamedControls(QWidget* parent, QList<QWidget*>& out) {
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        if (isNamed(w)) out << w;
        if (isPlainContainer(w) || !isNamed(w)) collectNamedControls(w, out);
    }
}

}  // namespace

QList<QWidget*> windowControls(QWidget* window) {
    QList<QWidget*> out;
    if (window) collectNamedControls(window, out);
    return out;
}

QWidget* controlContainer(QWidget* window, QWidget* control) {
    for (QWidget* p = control->parentWidget(); p && p != window; p = p->parentWidget())
        if (isNamed(p)) return p;
    return nullptr;
}

void DisableVisibleControls(QWidget* window) {
    for (QWidget* c : windowControls(window))
        if (!c->isHidden()) c->setEnabled(false);
}

void EnableFrameControls(QWidget* window, QWidget* frame) {
    frame->setEnabled(true);
    for (QWidget* c : windowControls(window)) {
        QWidget* container = controlContainer(window, c);
        if (container && container->objectName() == frame->objectName()) c->setEnabled(true);
    }
}

void DisableFrameControls(QWidget* window, QWidget* frame) {
    frame->setEnabled(false);
    for (QWidget* c : windowControls(window)) {
        QWidget* container = controlContainer(window, c);
        if (container && container->objectName() == frame->objectName() && !c->isHidden()) c->setEnabled(false);
    }
}

void ShowRecordPosition(DataControl* dataControl) {
    int position = 0, count = 0;
    const data::Recordset& r = dataControl->recordset();
    if (r.isOpen() && !r.bof() && !r.eof()) {
        count = r.count();
        position = std::max(0, r.position() + 1);
    }
    dataControl->setCaption(QStringLiteral("Record %1 of %2").arg(position).arg(count));
}

QValidator* wholeNumberKeys(QObject* parent, int digits, bool negative) {
    const QString pattern = QStringLiteral("%1[0-9]{0,%2}").arg(negative ? QStringLiteral("-?") : QString()).arg(digits);
    return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
}

}  // namespace controls
