#pragma once
// The validation list of the editors: checks of (condition, control, message, page) that
// report the first failure, turn the editor's tab control to its page and focus its control.
//
//   controls::ValidationList checks;
//   checks.add([&] { return IsBlank(txtName->text()); }, txtName, "Name is required", 0)
//         .add([&] { return qty() < 1; }, txtQty, "Quantity must be at least 1", 1);
//   if (!checks.run(SSTab1)) return;

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QTabWidget;

namespace controls {

// One check of a validation list: `failed` returns true when the check fails; then
// `message` is shown, the editor's tab control turns to page `tab` (when 0 or more) and
// `control` takes the focus.
struct Validation {
    std::function<bool()> failed;
    QPointer<QWidget> control;
    QString message;
    int tab = -1;
};

class ValidationList {
public:
    ValidationList& add(std::function<bool()> failed, QWidget* control, const QString& message, int tab = -1);
    // The first check that fails, or nullptr when all pass; reports nothing.
    const Validation* firstFailure() const;
    // True when every check passes; otherwise reports the first failure (message, tab,
    // focus) and returns false. The checks after it do not run.
    bool run(QTabWidget* tabs = nullptr) const;
    bool isEmpty() const { return checks_.isEmpty(); }

private:
    QList<Validation> checks_;
};

}  // namespace controls
