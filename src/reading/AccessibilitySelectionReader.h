#pragma once

#include "reading/Protocols.h"

namespace norvexa {

namespace platform {
class AccessibilityTrust;
class AccessibilityElements;
class Pasteboard;
class KeySynthesizer;
class Workspace;
} // namespace platform

// Reads the frontmost application's selection: its accessibility interface
// first (then the primary selection it owns), else a synthetic copy whose
// result is taken from the clipboard before the user's contents are put back.
// Keeps nothing between calls.
class AccessibilitySelectionReader : public SelectionReading {
public:
    static constexpr int copyWaitMs = 350;
    static constexpr int copyPollMs = 20;

    AccessibilitySelectionReader(platform::AccessibilityTrust& trust, platform::Workspace& workspace,
                                 platform::AccessibilityElements& elements, platform::Pasteboard& pasteboard,
                                 platform::KeySynthesizer& keys);

    std::optional<QString> currentSelectedText() override;

    std::optional<QString> accessibilityRoute();
    std::optional<QString> copyRoute();

private:
    platform::AccessibilityTrust& m_trust;
    platform::Workspace& m_workspace;
    platform::AccessibilityElements& m_elements;
    platform::Pasteboard& m_pasteboard;
    platform::KeySynthesizer& m_keys;
};

} // namespace norvexa
