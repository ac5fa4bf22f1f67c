#pragma once
// The same hostile texts typed into every number box of a window, as a user types them:
//
//   testsupport::expectNumberBoxesRefuseOrStoreExactly(dialog);
//
// A number box is a box bound to a number column (number inputs and text boxes alike).
// Each text reaches each box in every way a text can (typed, pasted, dropped onto the box
// or inserted by a program while it has no focus) and the box is left by Tab; then either the box said why it refuses the text
// and its field kept its value, or the field holds exactly the number the box shows (a
// percentage box: that number / 100). Never rounded, wrapped or read as 0.

#include <QList>
#include <QStringList>
#include <QWidget>

class QLineEdit;

namespace testsupport {

// The ways a text reaches a number box.
enum class NumberWay {
    Typed,
    Pasted,
    Dropped,
    Inserted
};
const QList<NumberWay>& numberWays();
const char* wayName(NumberWay way);
// Replaces the box's text by `text` in that way (typed and pasted with the focus in the box,
// dropped and inserted while it has none), then leaves the box by Tab. Returns the text the
// box held just before it was left.
QString enterNumber(QLineEdit* box, const QString& text, NumberWay way);

// "2.5", "12,50", "abc", "nan", "inf", "1e20", "2147483648", "-0".
const QStringList& hostileNumbers();

// Returns the names of the boxes it typed into, so a caller can check that its boxes were met.
QStringList expectNumberBoxesRefuseOrStoreExactly(QWidget* window);

}  // namespace testsupport
