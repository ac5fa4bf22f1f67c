#pragma once
// The hourglass pointer for the length of a scope, restored on every path.

namespace ui {

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    // Restores the pointer early (the opened window restores it once it is shown).
    void release();

private:
    bool active_ = false;
};

// The normal pointer while a message waits for the user, the busy one again afterwards.
class NormalCursor {
public:
    NormalCursor();
    ~NormalCursor();
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;

private:
    bool active_ = false;
};

// True while some scope shows the hourglass.
bool isBusy();

}  // namespace ui
