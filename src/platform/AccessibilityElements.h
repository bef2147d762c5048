#pragma once

#include <QString>

#include <optional>

namespace norvexa::platform {

// An element of another application's accessibility tree, opaque to the logic.
struct AccessibleElement {
    QString service;
    QString path;
    friend bool operator==(const AccessibleElement&, const AccessibleElement&) = default;
};

struct TextRange {
    qint64 location = 0;
    qint64 length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// What the selection reader and the context tracker read from the frontmost
// application. Every read answers absent on any error or time-out.
class AccessibilityElements {
public:
    virtual ~AccessibilityElements() = default;
    // Asks the application to expose its tree (where it only does so on request).
    virtual void setManualAccessibility(qint64 processIdentifier) = 0;
    virtual std::optional<AccessibleElement> focusedElement(qint64 processIdentifier) = 0;
    virtual std::optional<QString> selectedText(const AccessibleElement& element) = 0;
    virtual std::optional<TextRange> selectedTextRange(const AccessibleElement& element) = 0;
    virtual std::optional<QString> stringForRange(const AccessibleElement& element, TextRange range) = 0;
    // The desktop's primary selection, only when that process owns it (it holds
    // whatever was selected last anywhere otherwise).
    virtual std::optional<QString> primarySelectionOwnedBy(qint64 processIdentifier) = 0;
    // The title of the process's focused window; absent when there is none,
    // possibly empty.
    virtual std::optional<QString> focusedWindowTitle(qint64 processIdentifier) = 0;
};

} // namespace norvexa::platform
