#include "reading/TriggerManager.h"

#include <QMetaObject>
#include <QPointer>

namespace norvexa {

TriggerManager::TriggerManager(platform::EventMonitors& monitors, Clock clock, QObject* parent)
    : QObject(parent)
    , monitors_(monitors)
    , clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })) {}

TriggerManager::~TriggerManager() {
    stop();
}

void TriggerManager::start() {
    stop();
    const QPointer<TriggerManager> self(this);
    const auto global = monitors_.addGlobalMonitor(monitoredEvents, [self](const platform::InputEvent& e) {
        if (self)
            self->post(e.modifierFlags);
    });
    const auto local = monitors_.addLocalMonitor(monitoredEvents, [self](const platform::InputEvent& e) {
        if (self)
            self->post(e.modifierFlags);
        return false; // this application still receives the event
    });
    // Token 0 means the platform refused the monitor: nothing to remove later.
    if (global != 0)
        globalMonitor_ = global;
    if (local != 0)
        localMonitor_ = local;
}

void TriggerManager::stop() {
    if (globalMonitor_)
        monitors_.removeMonitor(*globalMonitor_);
    if (localMonitor_)
        monitors_.removeMonitor(*localMonitor_);
    globalMonitor_.reset();
    localMonitor_.reset();
    lastOptionTapAt_.reset();
}

void TriggerManager::post(quint64 modifierFlags) {
    // Each event is handled in its own turn of the event loop, in arrival order,
    // and not at all once the trigger is gone (the context object guards it).
    QMetaObject::invokeMethod(
        this, [this, modifierFlags] { handleFlagsChanged(modifierFlags); }, Qt::QueuedConnection);
}

void TriggerManager::handleFlagsChanged(quint64 modifierFlags) {
    // Anything but Option alone (another modifier with it, Caps Lock on, the
    // function-key bits) is ignored and leaves a remembered press in place.
    if ((modifierFlags & platform::ModifierFlag::deviceIndependentMask) != platform::ModifierFlag::option)
        return;
    const auto now = clock_();
    // A clock that went backwards counts as within the interval.
    if (lastOptionTapAt_ && now - *lastOptionTapAt_ <= doubleTapInterval) {
        lastOptionTapAt_.reset();
        if (onDoubleTapOption_)
            onDoubleTapOption_();
        return;
    }
    lastOptionTapAt_ = now;
}

} // namespace norvexa
