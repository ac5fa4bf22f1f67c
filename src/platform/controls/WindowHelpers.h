#pragma once
// Helpers over a window's controls: make the visible ones read-only, switch one frame on or
// off, and write a data control's position into its caption.
//
// The controls of a window are its named widgets (object name set, not a Qt-internal
// name), found through plain containers (frames, group boxes, tab pages, unnamed layout
// widgets); the parts inside a composite control (a grid's scroll bars, a data control's
// buttons) are not controls of their own. A control's container is the nearest control
// above it, or the window.

#include <QList>
#include <QWidget>

class QLineEdit;
class QRegularExpression;
class QRegularExpressionValidator;
class QValidator;

namespace controls {

class DataControl;

QList<QWidget*> windowControls(QWidget* window);
// The control that contains a control (nullptr: the window itself).
QWidget* controlContainer(QWidget* window, QWidget* control);

// Disables every control whose own visible setting is on; hidden controls keep their state.
void DisableVisibleControls(QWidget* window);
// Enables the frame and every control directly in a frame of that name, hidden ones too.
void EnableFrameControls(QWidget* window, QWidget* frame);
// Disables the frame and every visible control directly in a frame of that name.
void DisableFrameControls(QWidget* window, QWidget* frame);
// Sets the caption to "Record " + position + " of " + count; 0 and 0 without a current row.
void ShowRecordPosition(DataControl* dataControl);

// The key filter of a number box: a key typed into `box` is let in only where the text then
// matches `keys`. A text pasted, dropped or inserted arrives whole, without the blanks and
// line ends around it (as a copied spreadsheet cell gives them), so the number reader takes
// it exactly or refuses it with its message; the filter never throws it away.
QRegularExpressionValidator* numberKeys(QLineEdit* box, const QRegularExpression& keys);
// The keys of a box of whole numbers: up to `digits` digits, after a minus sign when
// `negative`. No other key is let in, so no separator is read away when the box is left (a
// QIntValidator turns "12,50" into 1250); a pasted text is read as numberKeys says.
QValidator* wholeNumberKeys(QLineEdit* box, int digits, bool negative = false);

}  // namespace controls
