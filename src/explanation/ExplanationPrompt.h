#pragma once

#include "reading/Models.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace norvexa {

// The fixed texts that turn one explanation request into a chat-completions
// conversation, and the JSON object in which the model answers.
class ExplanationPrompt {
public:
    ExplanationPrompt() = delete;

    // The model's reply: one JSON object whose three keys are all required strings.
    struct Payload {
        QString intent; // the model's judgement of what the user wants; not used further
        QString translation;
        QString explanation;

        // Fails on a missing key or a non-string value (null included); other keys
        // are ignored. Only whitespace may surround the object: prose around it or a
        // markdown fence fails.
        static std::optional<Payload> decode(const QByteArray& json);
        QByteArray encode() const;
        ExplanationResult result() const { return {translation, explanation}; }
        friend bool operator==(const Payload&, const Payload&) = default;
    };

    static QString system(const ExplanationRequest& request);
    static QString user(const ExplanationRequest& request);
    // The follow-up system prompt, by the same language rule as the others.
    static QString followUpSystem(const QString& language);

private:
    enum class Language { chinese, english };
    static Language language(const QString& language);
    static QString englishSystem(SelectedTextKind kind);
    static QString chineseSystem(SelectedTextKind kind);
};

} // namespace norvexa
