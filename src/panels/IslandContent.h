#pragma once

#include "panels/ThreadItem.h"
#include "reading/Models.h"

#include <QList>

#include <optional>

namespace norvexa {

// What one island view shows.
struct IslandContent {
    enum class Kind {
        loading, // the selected text as headline and the thinking line
        result,  // a result with its thread and the follow-up field
        demo,    // a result without the field
    };

    Kind kind = Kind::loading;
    QString loadingText;               // loading
    ExplanationResult result;          // result and demo
    std::optional<QString> sourceText; // result (kept, not displayed)
    QList<ThreadItem> thread;          // result

    static IslandContent loading(const QString& sourceText) {
        return {Kind::loading, sourceText, {}, {}, {}};
    }
    static IslandContent makeResult(const ExplanationResult& r, const std::optional<QString>& sourceText,
                                    const QList<ThreadItem>& thread) {
        return {Kind::result, {}, r, sourceText, thread};
    }
    static IslandContent demo(const ExplanationResult& r) { return {Kind::demo, {}, r, {}, {}}; }
};

} // namespace norvexa
