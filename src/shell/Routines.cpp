#include "shell/Routines.h"

#include <QHash>

namespace shell {
namespace {

QHash<QString, std::function<void()>>& routines() {
    static QHash<QString, std::function<void()>> r;
    return r;
}

}  // namespace

void Routines::add(const QString& name, std::function<void()> routine) { routines().insert(name.toUpper(), std::move(routine)); }

bool Routines::has(const QString& name) { return routines().contains(name.toUpper()); }

bool Routines::run(const QString& name) {
    const auto it = routines().constFind(name.toUpper());
    if (it == routines().cend() || !it.value()) return false;
    const std::function<void()> routine = it.value();
    routine();
    return true;
}

void Routines::remove(const QString& name) { routines().remove(name.toUpper()); }

}  // namespace shell
