#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace norvexa::platform {

struct RunningApplication {
    qint64 processIdentifier = 0;
    QString bundleIdentifier; // the application id its windows name; may be empty
    QString localizedName;    // may be empty
    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

// The desktop's idea of which application the user works in.
class Workspace {
public:
    using ActivationHandler = std::function<void(const std::optional<RunningApplication>& activated)>;

    virtual ~Workspace() = default;
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    // Called on the main thread each time another application becomes frontmost
    // (absent when the notification names none). Observers are never removed.
    virtual void addActivationObserver(ActivationHandler handler) = 0;
    virtual qint64 currentProcessIdentifier() const = 0;
};

} // namespace norvexa::platform
