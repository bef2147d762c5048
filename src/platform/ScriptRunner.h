#pragma once

#include <QString>

#include <optional>

namespace norvexa::platform {

// Runs an automation script synchronously and answers the string value of its
// result; absent when the script cannot be made, fails or gives no string.
class ScriptRunner {
public:
    virtual ~ScriptRunner() = default;
    virtual std::optional<QString> run(const QString& source) = 0;
};

} // namespace norvexa::platform
