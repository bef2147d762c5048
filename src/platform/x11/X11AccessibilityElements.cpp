#include "platform/x11/X11AccessibilityElements.h"

#include "platform/x11/WindowTitle.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Selections.h"

#include <QCoreApplication>

// X11 headers last: their macros clash with Qt.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace norvexa::platform::x11 {

X11AccessibilityElements::X11AccessibilityElements(X11Connection& connection, X11Selections& selections,
                                                   AtspiClient& atspi)
    : m_connection(&connection)
    , m_selections(selections)
    , m_atspi(atspi) {}

void X11AccessibilityElements::setManualAccessibility(qint64) {
    // Toolkits here follow the session's accessibility switch (set when trust
    // is asked with the prompt), not a per-application attribute.
}

std::optional<AccessibleElement> X11AccessibilityElements::focusedElement(qint64 processIdentifier) {
    const auto app = m_atspi.application(processIdentifier);
    if (!app)
        return std::nullopt;
    return m_atspi.focusedElement(*app);
}

std::optional<QString> X11AccessibilityElements::selectedText(const AccessibleElement& element) {
    // Every selected range, joined: what the element shows as selected.
    const auto count = m_atspi.selectionCount(element);
    if (!count || *count <= 0)
        return std::nullopt;
    QString joined;
    for (int i = 0; i < *count; ++i) {
        const auto range = m_atspi.selection(element, i);
        if (!range)
            continue;
        if (const auto part = m_atspi.text(element, range->location, range->location + range->length))
            joined += *part;
    }
    return joined;
}

std::optional<TextRange> X11AccessibilityElements::selectedTextRange(const AccessibleElement& element) {
    return m_atspi.selection(element, 0);
}

std::optional<QString> X11AccessibilityElements::stringForRange(const AccessibleElement& element,
                                                                TextRange range) {
    return m_atspi.text(element, range.location, range.location + range.length);
}

std::optional<QString> X11AccessibilityElements::primarySelectionOwnedBy(qint64 processIdentifier) {
    if (!m_connection || processIdentifier <= 0 || processIdentifier == QCoreApplication::applicationPid())
        return std::nullopt;
    const unsigned long owner = m_selections.owner("PRIMARY");
    if (!owner || m_connection->processOfWindow(owner) != processIdentifier)
        return std::nullopt;
    return m_selections.readText("PRIMARY");
}

std::optional<QString> X11AccessibilityElements::focusedWindowTitle(qint64 processIdentifier) {
    if (!m_connection || !m_connection->isOpen())
        return std::nullopt;
    const unsigned long window = m_connection->activeWindow();
    if (!window || m_connection->processOfWindow(window) != processIdentifier)
        return std::nullopt;
    std::optional<QByteArray> netName;
    if (const auto p = m_connection->windowProperty(window, m_connection->atom("_NET_WM_NAME"),
                                                    m_connection->atom("UTF8_STRING")))
        netName = p->data;
    std::optional<QString> wmName;
    XTextProperty text{};
    if (XGetWMName(m_connection->display(), window, &text) && text.value) {
        char** list = nullptr;
        int count = 0;
        if (Xutf8TextPropertyToTextList(m_connection->display(), &text, &list, &count) >= Success && list) {
            wmName = count > 0 ? QString::fromUtf8(list[0]) : QString();
            XFreeStringList(list);
        }
        XFree(text.value);
    }
    return decodeWindowTitle(netName, wmName);
}

} // namespace norvexa::platform::x11
