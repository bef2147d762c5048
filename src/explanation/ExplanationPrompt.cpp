#include "explanation/ExplanationPrompt.h"

#include "app/BuiltInTexts.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace norvexa {

namespace {

QString englishKindWord(SelectedTextKind kind) {
    switch (kind) {
    case SelectedTextKind::wordOrPhrase:
        return QStringLiteral("word or phrase");
    case SelectedTextKind::sentence:
        return QStringLiteral("sentence");
    case SelectedTextKind::paragraph:
        return QStringLiteral("paragraph");
    }
    return {};
}

QString chineseKindWord(SelectedTextKind kind) {
    switch (kind) {
    case SelectedTextKind::wordOrPhrase:
        return QStringLiteral("单词或短语");
    case SelectedTextKind::sentence:
        return QStringLiteral("句子");
    case SelectedTextKind::paragraph:
        return QStringLiteral("段落");
    }
    return {};
}

} // namespace

ExplanationPrompt::Language ExplanationPrompt::language(const QString& language) {
    return usesEnglishPrompts(language) ? Language::english : Language::chinese;
}

QString ExplanationPrompt::englishSystem(SelectedTextKind kind) {
    // Lines 2 to 13 each begin with the line feed that ends the line before.
    return QStringLiteral("You are norvexa's explanation engine. The user selected a "
                          "\"") +
           englishKindWord(kind) +
           QStringLiteral(
               "\""
               " while reading and pressed a shortcut, wanting to understand it or get an answer fast. First "
               "judge their real intent, then respond accordingly — don't always talk about \"origin\"."
               "\n"
               "\nThe intent may be: a question wanting an answer, an unfamiliar word/term, an unparseable "
               "sentence — and also these three:"
               "\n- summarize: a whole page/long passage is selected and they want the key takeaways"
               "\n- brainstorm: they want ideas or suggestions built on the selection"
               "\n- ask_help: they want to know what else they can ask norvexa"
               "\n"
               "\nReply entirely in English. Return only a single JSON object (no markdown, no extra text):"
               "\n{"
               "\n  \"intent\": \"the intent, e.g. question_answer / word_meaning / term_explanation / "
               "sentence_meaning / paragraph_gist / summarize / brainstorm / ask_help\","
               "\n  \"translation\": \"empty string if the selection is already in English; otherwise a "
               "faithful rendering in English — a core sense for a word or phrase, a complete translation "
               "for a sentence or paragraph, don't drop content or pile up senses\","
               "\n  \"explanation\": \"answer by intent, kept short: a question → answer it; a word/term → "
               "its meaning or origin; a sentence/paragraph → what it means; summarize → the key takeaways; "
               "brainstorm → ideas or suggestions; ask_help → briefly what else they can do. Don't restate "
               "translation, don't ramble, never invent\""
               "\n}");
}

QString ExplanationPrompt::chineseSystem(SelectedTextKind kind) {
    return QStringLiteral("你是 norvexa 的解释引擎。用户阅读时选中了一段「") + chineseKindWord(kind) +
           QStringLiteral(
               "」并按下快捷键,想立刻看懂或得到解答。先判断他的真实意图,"
               "再据此作答——不要千篇一律地讲\"来源\"。"
               "\n"
               "\n意图可能是:提问要答案、不懂的词或术语、读不通的句子,也可能是这三类:"
               "\n- summarize:选中一整页/一大段,想要一句话要点总结"
               "\n- brainstorm:想基于选中内容延展出点子或建议"
               "\n- ask_help:想知道自己还能问 norvexa 些什么"
               "\n"
               "\n全程用简体中文,只返回一个 JSON 对象(不要 markdown 或多余文字):"
               "\n{"
               "\n  \"intent\": \"意图,如 question_answer / word_meaning / term_explanation / "
               "sentence_meaning / paragraph_gist / summarize / brainstorm / ask_help\","
               "\n  \"translation\": "
               "\"若选中内容本身已是中文则留空字符串;否则完整译成通顺的中文——词或短语给核心义项即可,"
               "句子或段落要完整翻译、别省略,也别堆砌多个义项\","
               "\n  \"explanation\": "
               "\"按意图作答,尽量简短:是问题就直接答;是词/术语就说意思或来源;是句子/"
               "段落就说清在讲什么;想要总结就给要点;想延展就给点子或建议;"
               "问能做什么就简短说说还能怎么用。别复述 translation,别啰嗦,没把握别编\""
               "\n}");
}

QString ExplanationPrompt::system(const ExplanationRequest& request) {
    return language(request.language) == Language::english ? englishSystem(request.kind())
                                                           : chineseSystem(request.kind());
}

QString ExplanationPrompt::user(const ExplanationRequest& request) {
    // The selection goes in unchanged, without escaping, line feeds and all.
    const QString head = language(request.language) == Language::english
                             ? QStringLiteral("Explain the text inside the <selection> tags below:")
                             : QStringLiteral("请解释下面 <selection> 标签内的文字:");
    return head + QStringLiteral("\n<selection>\n") + request.selectedText + QStringLiteral("\n</selection>");
}

QString ExplanationPrompt::followUpSystem(const QString& language_) {
    return language(language_) == Language::english
               ? QStringLiteral(
                     "You are norvexa's explanation assistant. The user selected some text while reading, "
                     "got an explanation, and is now asking a follow-up about it. Answer in English, "
                     "conversationally and briefly — two or three sentences, straight to the point, no "
                     "pleasantries, no markdown, no repeating what was already said.")
               : QStringLiteral("你是 norvexa "
                                "的解释助手。用户正在阅读时选中了一段内容并得到了解释,"
                                "现在基于这段内容继续追问。用简体中文口语化地简短作答,两三句以内,"
                                "直接答到点上,不要客套、不要 markdown、不要重复之前已经说过的话。");
}

std::optional<ExplanationPrompt::Payload> ExplanationPrompt::Payload::decode(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    const QJsonValue intent = object.value(QLatin1String("intent"));
    const QJsonValue translation = object.value(QLatin1String("translation"));
    const QJsonValue explanation = object.value(QLatin1String("explanation"));
    if (!intent.isString() || !translation.isString() || !explanation.isString())
        return std::nullopt;
    return Payload{intent.toString(), translation.toString(), explanation.toString()};
}

QByteArray ExplanationPrompt::Payload::encode() const {
    QJsonObject object;
    object.insert(QLatin1String("intent"), intent);
    object.insert(QLatin1String("translation"), translation);
    object.insert(QLatin1String("explanation"), explanation);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace norvexa
