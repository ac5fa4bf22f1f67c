#pragma once
// Windows register a name and a factory. Opening by name follows the main menu's
// patterns; IsFormLoaded and finding an open window by name go through here, which is how
// an earlier subsystem opens a later one.

#include <QString>
#include <QStringList>
#include <functional>

class QMdiArea;
class QWidget;

namespace ui {

// The message shown when a window or command is refused for want of its right.
inline const QString kNoRightMessage = QStringLiteral("You do not have the right to use this command!");

// The message shown when a window asked for by name is not built ("%1": its name).
inline const QString kUnavailableMessage = QStringLiteral("The window %1 is not available.");

// How a menu command opens a window.
enum class OpenPattern {
    O,      // bring to front when loaded, else show non-modally with the busy pointer
    OM,     // as O, but a window that is not loaded is shown modally
    M,      // modal, without testing whether it is loaded
    S,      // show always: busy pointer when not loaded, then show
    ONoBusy // as O without the busy pointer
};

enum class WindowKind {
    Child,   // a list window: a child of the main window's MDI area
    Dialog,  // a dialog: modal or a free window
};

struct WindowInfo {
    QString name;
    WindowKind kind = WindowKind::Child;
    // Creates the window; it must carry `name` as its object name. A factory may return
    // nullptr (the window refused to open, for example for want of its right).
    std::function<QWidget*()> factory;
    // Right needed to open it (empty: none), checked whoever opens the window by name.
    QString right;
};

class WindowRegistry {
public:
    // Registers a window; a later registration under the same name replaces the earlier.
    static void add(WindowInfo info);
    // Forgets a registration (tests).
    static void remove(const QString& name);
    static bool has(const QString& name);
    static const WindowInfo* info(const QString& name);
    static QStringList names();

    // The MDI area that child windows go into (set by the main window).
    static void setMdiArea(QMdiArea* area);
    static QMdiArea* mdiArea();

    // Opens a window by name. Returns the window (for M: nullptr after it closed), or
    // nullptr when no window of that name is registered.
    static QWidget* open(const QString& name, OpenPattern pattern = OpenPattern::O);
    // As open, but a name that no window is registered under (one not built yet) is
    // reported with kUnavailableMessage instead of being skipped silently.
    static QWidget* openAvailable(const QString& name, OpenPattern pattern = OpenPattern::O);

    // Creates a registered window without showing it (tests, callers that hand values first).
    // A window whose registration carries a right the signed-in user lacks is refused with
    // kNoRightMessage: nullptr.
    static QWidget* create(const QString& name);

    // How a right is checked; set by the layer that knows the signed-in user. Without a
    // check, no right is held.
    static void setRightCheck(std::function<bool(const QString& right)> check);

    // Shows a window created elsewhere, as a child of the MDI area or as a free window that
    // the main window owns (keepAboveMainWindow).
    static void show(QWidget* window, WindowKind kind);
    // Makes a top-level window that has no owner a window of the main window's (the window
    // holding the MDI area), so that it stays above the main window while it is open. Call
    // before the window is shown.
    static void keepAboveMainWindow(QWidget* window);

    // True when a window of that name is open; the name compares without regard to case.
    static bool isFormLoaded(const QString& name);
    // The open window of that name, or nullptr.
    static QWidget* find(const QString& name);
    // Every open window.
    static QList<QWidget*> openWindows();
};

// Registers a window from a static object in the window's own source file.
struct WindowRegistration {
    explicit WindowRegistration(WindowInfo info) { WindowRegistry::add(std::move(info)); }
};

inline bool IsFormLoaded(const QString& name) { return WindowRegistry::isFormLoaded(name); }

}  // namespace ui
