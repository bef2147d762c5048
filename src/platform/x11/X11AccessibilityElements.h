#pragma once

#include "platform/AccessibilityElements.h"
#include "platform/x11/AtspiClient.h"

#include <QPointer>

namespace norvexa::platform::x11 {

class X11Connection;
class X11Selections;

// The focused element and its selection through AT-SPI; the primary selection
// and window titles through the private X connection.
class X11AccessibilityElements : public platform::AccessibilityElements {
public:
    X11AccessibilityElements(X11Connection& connection, X11Selections& selections, AtspiClient& atspi);

    void setManualAccessibility(qint64 processIdentifier) override;
    std::optional<AccessibleElement> focusedElement(qint64 processIdentifier) override;
    std::optional<QString> selectedText(const AccessibleElement& element) override;
    std::optional<TextRange> selectedTextRange(const AccessibleElement& element) override;
    std::optional<QString> stringForRange(const AccessibleElement& element, TextRange range) override;
    std::optional<QString> primarySelectionOwnedBy(qint64 processIdentifier) override;
    std::optional<QString> focusedWindowTitle(qint64 processIdentifier) override;

private:
    QPointer<X11Connection> m_connection;
    X11Selections& m_selections;
    AtspiClient& m_atspi;
};

} // namespace norvexa::platform::x11
