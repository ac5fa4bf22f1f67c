#pragma once
// Driving a window as a user does: controls found by object name, typed into, left,
// clicked.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace controls {
class DataGrid;
}

namespace testsupport {

// The child of that name and type; fails the test when there is none.
template <typename T = QWidget>
T* child(QWidget* root, const QString& name) {
    T* w = root->findChild<T*>(name);
    if (!w && root->objectName() == name) w = qobject_cast<T*>(root);
    EXPECT_NE(w, nullptr) << "No control named " << name.toStdString();
    return w;
}

// Clicks a button as the user does (the button must be enabled and visible to the user).
void click(QWidget* root, const QString& name);
// Focuses a text control, replaces its text by typing, and leaves it (its focus-out
// handlers run). A one-line box is typed the text without its line ends.
void typeInto(QWidget* root, const QString& name, const QString& text);
// Moves the focus into a control and out again.
void leave(QWidget* root, const QString& name);
// Types into a grid cell as the user does: opens the cell's line editor, types, commits.
// False when no editor opened (the window refused the edit and said why).
bool typeIntoCell(QAbstractItemView* grid, int row, int column, const QString& text);
// What a data grid shows in the cell of `field` in data row `row` (below its heading rows).
QString shownCell(controls::DataGrid* grid, int row, const QString& field);
// Lets queued events run.
void settle();

}  // namespace testsupport
