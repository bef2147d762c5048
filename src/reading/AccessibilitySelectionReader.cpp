#include "reading/AccessibilitySelectionReader.h"

#include "app/TextRules.h"
#include "platform/AccessibilityElements.h"
#include "platform/AccessibilityTrust.h"
#include "platform/KeySynthesizer.h"
#include "platform/Pasteboard.h"
#include "platform/Workspace.h"

#include <QDeadlineTimer>
#include <QThread>

namespace norvexa {

namespace {
std::optional<QString> nonEmpty(const std::optional<QString>& s) {
    if (s && !s->isEmpty())
        return s;
    return std::nullopt;
}
} // namespace

AccessibilitySelectionReader::AccessibilitySelectionReader(platform::AccessibilityTrust& trust,
                                                           platform::Workspace& workspace,
                                                           platform::AccessibilityElements& elements,
                                                           platform::Pasteboard& pasteboard,
                                                           platform::KeySynthesizer& keys)
    : m_trust(trust)
    , m_workspace(workspace)
    , m_elements(elements)
    , m_pasteboard(pasteboard)
    , m_keys(keys) {}

std::optional<QString> AccessibilitySelectionReader::currentSelectedText() {
    if (auto text = accessibilityRoute(); text && !text::isBlank(*text))
        return text;
    if (auto text = copyRoute(); text && !text::isBlank(*text))
        return text;
    return std::nullopt;
}

std::optional<QString> AccessibilitySelectionReader::accessibilityRoute() {
    if (!m_trust.isTrusted())
        return std::nullopt;
    const auto app = m_workspace.frontmostApplication();
    if (!app)
        return std::nullopt;
    const qint64 pid = app->processIdentifier;
    m_elements.setManualAccessibility(pid);
    if (const auto focused = m_elements.focusedElement(pid)) {
        if (auto text = nonEmpty(m_elements.selectedText(*focused)))
            return text;
        if (const auto range = m_elements.selectedTextRange(*focused))
            if (auto text = nonEmpty(m_elements.stringForRange(*focused, *range)))
                return text;
    }
    // Applications without an accessibility tree still publish what they
    // select as the primary selection; it counts only when they own it.
    return nonEmpty(m_elements.primarySelectionOwnedBy(pid));
}

std::optional<QString> AccessibilitySelectionReader::copyRoute() {
    if (!m_trust.isTrusted())
        return std::nullopt;
    // A copy posted to ourselves would only be answered after this wait has
    // given up, and would then overwrite the user's clipboard.
    const auto app = m_workspace.frontmostApplication();
    if (app && app->processIdentifier == m_workspace.currentProcessIdentifier())
        return std::nullopt;

    const platform::PasteboardSnapshot snapshot = m_pasteboard.snapshot();
    const qint64 changeCount = m_pasteboard.changeCount();
    if (!m_keys.postCopy())
        return std::nullopt;

    QDeadlineTimer deadline(copyWaitMs);
    while (m_pasteboard.changeCount() == changeCount && !deadline.hasExpired())
        QThread::msleep(copyPollMs);
    if (m_pasteboard.changeCount() == changeCount)
        return std::nullopt; // the application ignored the copy: leave the clipboard alone

    std::optional<QString> copied = m_pasteboard.plainText();
    m_pasteboard.restore(snapshot);
    return copied;
}

} // namespace norvexa
