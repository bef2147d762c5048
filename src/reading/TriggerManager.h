#pragma once

#include "platform/EventMonitors.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

namespace norvexa {

// Detects the gesture that starts an explanation: Option (Alt) pressed alone
// twice within 0.36 s, in any application. Press-to-press: releases carry no
// Option flag and are ignored, so however long a press is held does not matter.
class TriggerManager : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::milliseconds doubleTapInterval{360};
    static constexpr platform::EventMask monitoredEvents = platform::mask(platform::EventType::flagsChanged);

    // The monitors must outlive the trigger. Without a clock the steady clock is used.
    explicit TriggerManager(platform::EventMonitors& monitors, Clock clock = {}, QObject* parent = nullptr);
    ~TriggerManager() override;

    void setOnDoubleTapOption(std::function<void()> callback) { onDoubleTapOption_ = std::move(callback); }

    // Reinstalls one global and one local monitor and forgets a remembered press.
    void start();
    // Removes the monitors and forgets a remembered press.
    void stop();
    bool isWatching() const { return globalMonitor_ || localMonitor_; }

    // The detector for one flags-changed event; monitors reach it through a
    // queued call, tests may call it directly.
    void handleFlagsChanged(quint64 modifierFlags);

private:
    void post(quint64 modifierFlags);

    platform::EventMonitors& monitors_;
    Clock clock_;
    std::function<void()> onDoubleTapOption_;
    std::optional<platform::EventMonitors::Token> globalMonitor_;
    std::optional<platform::EventMonitors::Token> localMonitor_;
    std::optional<std::chrono::steady_clock::time_point> lastOptionTapAt_;
};

} // namespace norvexa
