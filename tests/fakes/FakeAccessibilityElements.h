#pragma once

#include "platform/AccessibilityElements.h"

#include <QHash>

namespace norvexa::fakes {

// One focused element per process, with scripted answers; counts the reads.
class FakeAccessibilityElements : public platform::AccessibilityElements {
public:
    void setManualAccessibility(qint64 pid) override { manualAccessibilityFor.append(pid); }
    std::optional<platform::AccessibleElement> focusedElement(qint64 pid) override {
        if (!hasFocusedElement)
            return std::nullopt;
        return platform::AccessibleElement{QStringLiteral("app") + QString::number(pid),
                                           QStringLiteral("/focused")};
    }
    std::optional<QString> selectedText(const platform::AccessibleElement&) override {
        ++selectedTextReads;
        return selectedTextAnswer;
    }
    std::optional<platform::TextRange> selectedTextRange(const platform::AccessibleElement&) override {
        return range;
    }
    std::optional<QString> stringForRange(const platform::AccessibleElement&,
                                          platform::TextRange r) override {
        rangesAsked.append(r);
        return stringForRangeAnswer;
    }
    std::optional<QString> primarySelectionOwnedBy(qint64 pid) override {
        return pid == primaryOwner ? primary : std::nullopt;
    }
    std::optional<QString> focusedWindowTitle(qint64 pid) override {
        ++titleReads;
        return titles.contains(pid) ? titles.value(pid) : std::optional<QString>();
    }

    bool hasFocusedElement = true;
    std::optional<QString> selectedTextAnswer;
    std::optional<platform::TextRange> range;
    std::optional<QString> stringForRangeAnswer;
    qint64 primaryOwner = 0;
    std::optional<QString> primary;
    QHash<qint64, QString> titles;
    QList<qint64> manualAccessibilityFor;
    QList<platform::TextRange> rangesAsked;
    int selectedTextReads = 0;
    int titleReads = 0;
};

} // namespace norvexa::fakes
