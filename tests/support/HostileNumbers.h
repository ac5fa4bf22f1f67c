#pragma once
// The same hostile texts typed into every number box of a window, as a user types them:
//
//   testsupport::expectNumberBoxesRefuseOrStoreExactly(dialog);
//
// A number box is a box bound to a number column (number inputs and text boxes alike).
// Each text is typed and the box left; then either the box said why it refuses the text
// and its field kept its value, or the field holds exactly the number the box shows (a
// percentage box: that number / 100). Never rounded, wrapped or read as 0.

#include <QStringList>
#include <QWidget>

namespace testsupport {

// "2.5", "12,50", "abc", "nan", "inf", "1e20", "2147483648", "-0".
const QStringList& hostileNumbers();

// Returns the names of the boxes it typed into, so a caller can check that its boxes were met.
QStringList expectNumberBoxesRefuseOrStoreExactly(QWidget* window);

}  // namespace testsupport
