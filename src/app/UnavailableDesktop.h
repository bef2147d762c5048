#pragma once

#include "platform/AccessibilityElements.h"
#include "platform/AccessibilityTrust.h"
#include "platform/EventMonitors.h"
#include "platform/KeySynthesizer.h"
#include "platform/Pasteboard.h"
#include "platform/ScriptRunner.h"
#include "platform/Workspace.h"

namespace norvexa {

// The desktop when its X11 session cannot be reached (no X display, a
// Wayland-only session): nothing is watched, read or posted, and trust is
// false, so the menus, the tray and the notes work while the reading side
// stays quiet. It says why once, in the log.
class UnavailableDesktop final : public platform::EventMonitors,
                                 public platform::Workspace,
                                 public platform::AccessibilityTrust,
                                 public platform::AccessibilityElements,
                                 public platform::Pasteboard,
                                 public platform::KeySynthesizer,
                                 public platform::ScriptRunner {
public:
    explicit UnavailableDesktop(const char* reason);

    Token addGlobalMonitor(platform::EventMask, GlobalHandler) override { return 0; }
    Token addLocalMonitor(platform::EventMask, LocalHandler) override { return 0; }
    void removeMonitor(Token) override {}

    std::optional<platform::RunningApplication> frontmostApplication() override { return std::nullopt; }
    void addActivationObserver(ActivationHandler) override {}
    qint64 currentProcessIdentifier() const override;

    bool isTrusted() override { return false; }
    bool isTrustedWithPrompt() override { return false; }
    void setChangeNotificationHandler(std::function<void()>) override {}
    void openAccessibilitySettings() override {}

    void setManualAccessibility(qint64) override {}
    std::optional<platform::AccessibleElement> focusedElement(qint64) override { return std::nullopt; }
    std::optional<QString> selectedText(const platform::AccessibleElement&) override { return std::nullopt; }
    std::optional<platform::TextRange> selectedTextRange(const platform::AccessibleElement&) override {
        return std::nullopt;
    }
    std::optional<QString> stringForRange(const platform::AccessibleElement&, platform::TextRange) override {
        return std::nullopt;
    }
    std::optional<QString> primarySelectionOwnedBy(qint64) override { return std::nullopt; }
    std::optional<QString> focusedWindowTitle(qint64) override { return std::nullopt; }

    platform::PasteboardSnapshot snapshot() override { return {}; }
    qint64 changeCount() override { return 0; }
    std::optional<QString> plainText() override { return std::nullopt; }
    void restore(const platform::PasteboardSnapshot&) override {}

    bool postCopy() override { return false; }

    std::optional<QString> run(const QString&) override { return std::nullopt; }
};

} // namespace norvexa
