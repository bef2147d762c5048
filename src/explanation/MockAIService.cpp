#include "explanation/MockAIService.h"

#include "explanation/ExplanationPrompt.h"

#include <QCoroTimer>

#include <stdexcept>

namespace norvexa {

namespace {

// Static coroutines: nothing of the service is touched after the wait.
QCoro::Task<ExplanationResult> explainAfterWait(SelectedTextKind kind) {
    co_await QCoro::sleepFor(MockAIService::explainDelay);
    const auto payload = ExplanationPrompt::Payload::decode(MockAIService::cannedReply(kind));
    if (!payload)
        throw std::logic_error("canned explanation reply does not decode");
    co_return payload->result();
}

QCoro::Task<QString> followUpAfterWait(QString answer) {
    co_await QCoro::sleepFor(MockAIService::followUpDelay);
    co_return answer;
}

} // namespace

QByteArray MockAIService::cannedReply(SelectedTextKind kind) {
    switch (kind) {
    case SelectedTextKind::wordOrPhrase:
        return QByteArrayLiteral(
            "{\n"
            "  \"intent\": \"word_meaning\",\n"
            "  \"translation\": \"中间件\",\n"
            "  \"explanation\": \"来自 middle(中间)+ ware(软件),指夹在两端之间的一层。\"\n"
            "}");
    case SelectedTextKind::sentence:
        return QByteArrayLiteral("{\n"
                                 "  \"intent\": \"sentence_meaning\",\n"
                                 "  \"translation\": \"在中间件里修复鉴权问题。\",\n"
                                 "  \"explanation\": \"auth 是 authentication 的常见缩写,指身份验证。\"\n"
                                 "}");
    case SelectedTextKind::paragraph:
        break;
    }
    return QByteArrayLiteral("{\n"
                             "  \"intent\": \"paragraph_gist\",\n"
                             "  \"translation\": \"这段在讲如何在中间件层处理请求。\",\n"
                             "  \"explanation\": \"middleware 一词最早来自上世纪 80 年代的企业系统架构。\"\n"
                             "}");
}

QString MockAIService::followUpAnswer(const QList<ChatTurn>& transcript) {
    QString question;
    for (auto turn = transcript.crbegin(); turn != transcript.crend(); ++turn) {
        if (turn->role == ChatTurn::Role::user) {
            question = turn->text;
            break;
        }
    }
    return QStringLiteral("（示例回答）关于「") + question + QStringLiteral("」,这里会给出简短的追问解答。");
}

QCoro::Task<ExplanationResult> MockAIService::explain(ExplanationRequest request) {
    // The request's language is not consulted: the canned answers are Chinese.
    return explainAfterWait(request.kind());
}

QCoro::Task<QString> MockAIService::followUp(QList<ChatTurn> transcript, QString /*language*/) {
    return followUpAfterWait(followUpAnswer(transcript));
}

} // namespace norvexa
