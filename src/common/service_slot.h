#pragma once
// A replaceable service: the window libraries register the real implementation
// (a modal window, the Qt message boxes) as the default, and tests install a
// scripted double for their lifetime with ScopedOverride. Core code only ever
// calls get(), so it never depends on a window library.

#include <QtGlobal>

namespace duvo {

template <class T>
class ServiceSlot {
public:
    explicit ServiceSlot(const char *what) : what_(what) {}

    // The installed implementation, else the registered default. With neither,
    // the program was wired wrongly: that is a programming error, not an input
    // error, so it stops with a message naming the service.
    T &get() const {
        if (installed_) return *installed_;
        if (default_) return *default_;
        qFatal("%s: no implementation registered (install the window library's defaults)", what_);
    }
    T *installed() const { return installed_; }
    bool hasDefault() const { return default_ != nullptr; }
    // nullptr goes back to the default. Does not take ownership.
    void install(T *impl) { installed_ = impl; }
    void setDefault(T *impl) { default_ = impl; }

private:
    const char *what_;
    T *installed_ = nullptr;
    T *default_ = nullptr;
};

// Installs an implementation for the lifetime of the object and puts back what
// was installed before, even when the object that replaced it is gone first.
template <class T>
class ScopedOverride {
public:
    ScopedOverride(ServiceSlot<T> &slot, T *with) : slot_(slot), previous_(slot.installed()) {
        slot_.install(with);
    }
    ~ScopedOverride() { slot_.install(previous_); }
    ScopedOverride(const ScopedOverride &) = delete;
    ScopedOverride &operator=(const ScopedOverride &) = delete;

private:
    ServiceSlot<T> &slot_;
    T *previous_;
};

}  // namespace duvo
