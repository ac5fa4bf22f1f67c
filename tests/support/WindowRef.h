#pragma once
// A window as a test holds it. Windows delete themselves once closed (a Save, Close or
// Cancel that ends them), at the next event loop that runs, which may be one a save or a
// modal runner starts. A test holds its window through this guarded pointer: reaching
// through it after the window is gone fails the test with the window's name, instead of
// reading freed memory.
//
//   WindowRef<ProdReceipts> w = open<ProdReceipts>(kReceiptWindow);
//   click(w, "cmdSave");
//   EXPECT_TRUE(w.closed());   // gone, or no longer shown
//
// OwnedWindow also deletes its window at its end, unless the window deleted itself first.

#include <gtest/gtest.h>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <concepts>
#include <stdexcept>
#include <string>

namespace testsupport {

// Thrown (after the failure is recorded) so that the test stops short of the freed window.
struct WindowGone : std::logic_error {
    using std::logic_error::logic_error;
};

template <typename W = QWidget>
class WindowRef {
public:
    WindowRef() = default;
    // Taken as a pointer is: from what opens or finds a window, or from a guarded pointer.
    WindowRef(W* w) : w_(w), held_(w != nullptr), name_(w ? w->objectName() : QString()) {}
    WindowRef(const QPointer<W>& w) : WindowRef(w.data()) {}
    // The same window seen as one of its bases.
    template <std::derived_from<W> O>
    WindowRef(const WindowRef<O>& o) : WindowRef(o.data()) {
        held_ = o.held();
        name_ = o.name();
    }

    // The window; nullptr when none was given. A window that has deleted itself fails the
    // test.
    W* get() const {
        if (gone()) {
            const std::string text = "The window " + name_.toStdString() + " was used after it closed and deleted itself";
            ADD_FAILURE() << text;
            throw WindowGone(text);
        }
        return w_.data();
    }
    W* operator->() const { return get(); }
    W& operator*() const { return *get(); }
    // Passes for a pointer, to the drive helpers and the window's own functions.
    operator W*() const { return get(); }
    explicit operator bool() const { return !w_.isNull(); }

    // The window or nullptr, never a failure.
    W* data() const { return w_.data(); }
    bool isNull() const { return w_.isNull(); }
    // Deleted after it was held.
    bool gone() const { return held_ && w_.isNull(); }
    // Deleted, or no longer shown.
    bool closed() const { return w_.isNull() || !w_->isVisible(); }
    bool held() const { return held_; }
    const QString& name() const { return name_; }

private:
    QPointer<W> w_;
    bool held_ = false;
    QString name_;
};

// A window the test made and deletes at its end, unless it deleted itself before.
template <typename W = QWidget>
class OwnedWindow : public WindowRef<W> {
public:
    OwnedWindow() = default;
    explicit OwnedWindow(W* w) : WindowRef<W>(w) {}
    OwnedWindow(const OwnedWindow&) = delete;
    OwnedWindow& operator=(const OwnedWindow&) = delete;
    OwnedWindow(OwnedWindow&& o) noexcept : WindowRef<W>(o) { o.release(); }
    OwnedWindow& operator=(OwnedWindow&& o) noexcept {
        if (this == &o) return *this;
        delete this->data();
        WindowRef<W>::operator=(o);
        o.release();
        return *this;
    }
    ~OwnedWindow() { delete this->data(); }

    // Deletes the window held (when it is still there) and holds another.
    void reset(W* w = nullptr) {
        delete this->data();
        WindowRef<W>::operator=(WindowRef<W>(w));
    }
    // Lets the window go without deleting it: the window, or nullptr when it is gone.
    W* release() {
        W* w = this->data();
        WindowRef<W>::operator=(WindowRef<W>());
        return w;
    }
};

}  // namespace testsupport
