#pragma once

#include "platform/ScriptRunner.h"

#include <QStringList>

namespace norvexa::fakes {

class FakeScriptRunner : public platform::ScriptRunner {
public:
    std::optional<QString> run(const QString& source) override {
        scripts.append(source);
        return answer;
    }
    std::optional<QString> answer;
    QStringList scripts;
};

} // namespace norvexa::fakes
