#pragma once
// Routines of later subsystems that the main window runs by name (the imports), registered
// from static objects in their own source files like windows are.

#include <QString>
#include <functional>

namespace shell {

class Routines {
public:
    static void add(const QString& name, std::function<void()> routine);
    static bool has(const QString& name);
    // Runs the routine; false when none of that name is registered.
    static bool run(const QString& name);
    static void remove(const QString& name);
};

struct RoutineRegistration {
    RoutineRegistration(const QString& name, std::function<void()> routine) { Routines::add(name, std::move(routine)); }
};

}  // namespace shell
