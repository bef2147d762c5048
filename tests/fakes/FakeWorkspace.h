#pragma once

#include "platform/AccessibilityTrust.h"
#include "platform/Workspace.h"

#include <QList>

namespace norvexa::fakes {

class FakeWorkspace : public platform::Workspace {
public:
    std::optional<platform::RunningApplication> frontmostApplication() override { return frontmost; }
    void addActivationObserver(ActivationHandler handler) override { observers.append(std::move(handler)); }
    qint64 currentProcessIdentifier() const override { return ownPid; }

    void activate(const std::optional<platform::RunningApplication>& app) {
        frontmost = app;
        for (const auto& o : observers)
            o(app);
    }

    std::optional<platform::RunningApplication> frontmost;
    QList<ActivationHandler> observers;
    qint64 ownPid = 4242;
};

class FakeAccessibilityTrust : public platform::AccessibilityTrust {
public:
    bool isTrusted() override {
        ++queries;
        return trusted;
    }
    bool isTrustedWithPrompt() override {
        ++prompts;
        return trusted;
    }
    void setChangeNotificationHandler(std::function<void()> handler) override { notify = std::move(handler); }
    void openAccessibilitySettings() override { ++settingsOpened; }

    bool trusted = true;
    int queries = 0;
    int prompts = 0;
    int settingsOpened = 0;
    std::function<void()> notify;
};

} // namespace norvexa::fakes
