#pragma once
// The same hostile texts typed into every number box of a window, as a user types them:
//
//   testsupport::expectNumberBoxesRefuseOrStoreExactly(dialog);
//
// A number box is a box bound to a number column (number inputs and text boxes alike).
// Each text reaches each box in every way a text can (typed, pasted, dropped onto the box
// or inserted by a program while it has no focus) and the box is left by Tab; then either the box said why it refuses the text
// and its field kept its value, or the field holds exactly the number the box shows (a
// percentage box: that number / 100). Never rounded, wrapped or read as 0. Keys are filtered
// as they are typed, but a text that arrives whole (pasted, dropped, inserted) stays whole
// but for the blanks and line ends around it: the box never throws it away or cuts it.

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

// "2.5", "12,50", "abc", "nan", "inf", "1e20", "2147483648", "-0", blanks or a "$" inside a
// number ("12 50", "13 2", "1$2", "$1 2"), and a copied spreadsheet
// cell: "12.50 ", "12.50" with a line feed, " 7" with a carriage return and line feed. A
// typed text is typed without its line ends (Enter is no key typed into a box).
const QStringList& hostileNumbers();

// Returns the names of the boxes it typed into, so a caller can check that its boxes were met.
QStringList expectNumberBoxesRefuseOrStoreExactly(QWidget* window);

}  // namespace testsupport
