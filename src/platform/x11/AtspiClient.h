#pragma once

#include "platform/AccessibilityElements.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>

#include <optional>

class QDBusMessage;

namespace norvexa::platform::x11 {

// AT-SPI 2 spoken over QtDBus on the session's accessibility bus. Every call
// waits at most callTimeoutMs, so a hung application cannot freeze the caller
// for long; every failure answers absent.
class AtspiClient {
public:
    static constexpr int callTimeoutMs = 250;
    static constexpr int searchBudgetMs = 250;
    static constexpr int maxVisitedNodes = 600;

    // ATSPI_STATE_* indices and ATSPI_ROLE_* values used here.
    static constexpr uint stateActive = 1;
    static constexpr uint stateFocused = 12;
    static constexpr uint stateShowing = 25;
    static constexpr uint roleDocumentWeb = 95;

    AtspiClient();
    ~AtspiClient();
    AtspiClient(const AtspiClient&) = delete;
    AtspiClient& operator=(const AtspiClient&) = delete;

    bool isAvailable();
    std::optional<AccessibleElement> application(qint64 processIdentifier);
    // The element with the focused state under the application, searched
    // depth-first through showing elements, active windows first.
    std::optional<AccessibleElement> focusedElement(const AccessibleElement& application);
    // The first element of the role under the application's active window.
    std::optional<AccessibleElement> findRole(const AccessibleElement& application, uint role);

    std::optional<QList<AccessibleElement>> children(const AccessibleElement& element);
    std::optional<QList<uint>> states(const AccessibleElement& element);
    std::optional<uint> role(const AccessibleElement& element);
    std::optional<int> selectionCount(const AccessibleElement& element);
    std::optional<TextRange> selection(const AccessibleElement& element, int index);
    std::optional<QString> text(const AccessibleElement& element, qint64 start, qint64 end);
    std::optional<QString> documentAttribute(const AccessibleElement& element, const QString& name);

    static bool hasState(const QList<uint>& words, uint state);

private:
    std::optional<QDBusMessage> call(const AccessibleElement& element, const QString& interface,
                                     const QString& method, const QList<QVariant>& arguments = {});
    template <typename Accept>
    std::optional<AccessibleElement> search(const AccessibleElement& application, Accept accept);

    std::optional<QDBusConnection> m_bus;
    QElapsedTimer m_lastAttempt;
};

} // namespace norvexa::platform::x11
