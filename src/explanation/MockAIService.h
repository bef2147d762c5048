#pragma once

#include "reading/Protocols.h"

namespace norvexa {

// The explanation service without a model: after a short wait it answers every
// explanation with a canned Chinese reply chosen by the kind of selection, and
// every follow-up with a fixed sentence around the last question. It keeps no
// state, so a call that outlives the service is harmless.
class MockAIService : public AIExplaining {
public:
    static constexpr std::chrono::milliseconds explainDelay{700};
    static constexpr std::chrono::milliseconds followUpDelay{500};

    QCoro::Task<ExplanationResult> explain(ExplanationRequest request) override;
    QCoro::Task<QString> followUp(QList<ChatTurn> transcript, QString language) override;

    // The canned reply of a kind, as the JSON text it is decoded from.
    static QByteArray cannedReply(SelectedTextKind kind);
    static QString followUpAnswer(const QList<ChatTurn>& transcript);
};

} // namespace norvexa
