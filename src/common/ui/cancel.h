#pragma once
// The user's cancel of long work. Work that can be stopped watches for it
// between CancelWatch's construction and destruction (watches nest) and polls
// cancelRequested(); the window library sets the hooks so that Esc pressed in
// any window of the program, while a watch is on, asks the work to stop. Outside
// a watch Esc does what the windows give it. Without hooks nothing cancels.

#include <functional>

namespace duvo::ui {

struct CancelHooks {
    std::function<void(bool on)> watch;
    std::function<bool()> requested;
};

// The hooks in use (the window library's, or a test's).
CancelHooks &cancelHooks();

// True when the user asked the watched work to stop.
inline bool cancelRequested() {
    const CancelHooks &h = cancelHooks();
    return h.requested && h.requested();
}

// A watch for the lifetime of the object.
class CancelWatch {
public:
    CancelWatch() { set(true); }
    ~CancelWatch() { set(false); }
    CancelWatch(const CancelWatch &) = delete;
    CancelWatch &operator=(const CancelWatch &) = delete;

private:
    static void set(bool on) {
        if (cancelHooks().watch) cancelHooks().watch(on);
    }
};

}  // namespace duvo::ui
