#include "platform/controls/WindowHelpers.h"

#include "platform/controls/DataControl.h"
#include "platform/data/Recordset.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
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

namespace {

// Filters only what arrives by a typed key: the box's key presses tell it when one does.
class NumberKeyFilter : public QRegularExpressionValidator {
public:
    NumberKeyFilter(QLineEdit* box, const QRegularExpression& keys) : QRegularExpressionValidator(keys, box) {
        box->installEventFilter(this);
    }

    State validate(QString& text, int& pos) const override {
        if (typing_) return QRegularExpressionValidator::validate(text, pos);
        qsizetype begin = 0;
        qsizetype end = text.size();
        while (begin < end && text.at(begin).isSpace()) ++begin;
        while (end > begin && text.at(end - 1).isSpace()) --end;
        if (begin > 0 || end < text.size()) {
            text = text.mid(begin, end - begin);
            pos = int(qBound(qsizetype(0), pos - begin, text.size()));
        }
        return Acceptable;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            typing_ = !key->matches(QKeySequence::Paste) && !key->text().isEmpty() && key->text().at(0).isPrint();
        } else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusOut) {
            typing_ = false;
        }
        return QRegularExpressionValidator::eventFilter(watched, event);
    }

private:
    bool typing_ = false;
};

}  // namespace

QRegularExpressionValidator* numberKeys(QLineEdit* box, const QRegularExpression& keys) { return new NumberKeyFilter(box, keys); }

QValidator* wholeNumberKeys(QLineEdit* box, int digits, bool negative) {
    const QString pattern = QStringLiteral("%1[0-9]{0,%2}").arg(negative ? QStringLiteral("-?") : QString()).arg(digits);
    return numberKeys(box, QRegularExpression(pattern));
}

}  // namespace controls
