#include "platform/ui/ModalRunner.h"

#include "platform/data/Connections.h"
#include "platform/ui/WindowManners.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace ui {
namespace {

struct State {
    QHash<QString, ModalRunner::Driver> drivers;
    ModalRunner::Driver fallback;
    bool scripted = false;
    QStringList undriven;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

int ModalRunner::exec(QDialog* dialog) {
    data::RefuseInsideTransaction(QStringLiteral("The dialog ") + dialog->objectName());
    State& s = state();
    const QString name = dialog->objectName();
    fitStartingSize(dialog);
    auto it = s.drivers.find(name.toUpper());
    if (it != s.drivers.end() || s.fallback) {
        Driver driver = it != s.drivers.end() ? it.value() : s.fallback;
        QPointer<QDialog> guard(dialog);
        QTimer::singleShot(0, dialog, [guard, driver]() {
            if (!guard) return;
            driver(guard);
            // A driver that leaves the dialog open would hang the test: close it.
            if (guard && guard->isVisible()) guard->reject();
        });
        return dialog->exec();
    }
    if (s.scripted) {
        s.undriven << name;
        return QDialog::Rejected;
    }
    return dialog->exec();
}

void ModalRunner::setDriver(const QString& objectName, Driver driver) {
    state().drivers.insert(objectName.toUpper(), std::move(driver));
}

void ModalRunner::setDefaultDriver(Driver driver) { state().fallback = std::move(driver); }

void ModalRunner::clearDrivers() {
    state().drivers.clear();
    state().fallback = nullptr;
    state().undriven.clear();
}

void ModalRunner::setScripted(bool scripted) { state().scripted = scripted; }

bool ModalRunner::scripted() { return state().scripted; }

QStringList ModalRunner::undriven() { return state().undriven; }

}  // namespace ui
