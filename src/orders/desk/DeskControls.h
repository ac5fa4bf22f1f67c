#pragma once
// The named labels and buttons of the desk's small windows (tests and other windows find
// controls by their names).

#include <QLabel>
#include <QPushButton>
#include <QString>

namespace orders::desk {

inline QLabel* deskLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);  // some show what was typed or stored
    return l;
}

// A button that Enter in another control does not press.
inline QPushButton* deskButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace orders::desk
