#include "explanation/ExplanationPrompt.h"

#include <QtTest>

using namespace norvexa;

namespace {

// The product texts, one line per entry; line 1 is built around the kind word.
const QStringList englishLines2To13{
    QStringLiteral(""),
    QStringLiteral("The intent may be: a question wanting an answer, an unfamiliar word/term, an unparseable "
                   "sentence — and also these three:"),
    QStringLiteral("- summarize: a whole page/long passage is selected and they want the key takeaways"),
    QStringLiteral("- brainstorm: they want ideas or suggestions built on the selection"),
    QStringLiteral("- ask_help: they want to know what else they can ask norvexa"),
    QStringLiteral(""),
    QStringLiteral(
        "Reply entirely in English. Return only a single JSON object (no markdown, no extra text):"),
    QStringLiteral("{"),
    QStringLiteral("  \"intent\": \"the intent, e.g. question_answer / word_meaning / term_explanation / "
                   "sentence_meaning / paragraph_gist / summarize / brainstorm / ask_help\","),
    QStringLiteral("  \"translation\": \"empty string if the selection is already in English; otherwise a "
                   "faithful rendering in English — a core sense for a word or phrase, a complete "
                   "translation for a sentence or paragraph, don't drop content or pile up senses\","),
    QStringLiteral("  \"explanation\": \"answer by intent, kept short: a question → answer it; a word/term → "
                   "its meaning or origin; a sentence/paragraph → what it means; summarize → the key "
                   "takeaways; brainstorm → ideas or suggestions; ask_help → briefly what else they can do. "
                   "Don't restate translation, don't ramble, never invent\""),
    QStringLiteral("}"),
};

const QStringList chineseLines2To13{
    QStringLiteral(""),
    QStringLiteral("意图可能是:提问要答案、不懂的词或术语、读不通的句子,也可能是这三类:"),
    QStringLiteral("- summarize:选中一整页/一大段,想要一句话要点总结"),
    QStringLiteral("- brainstorm:想基于选中内容延展出点子或建议"),
    QStringLiteral("- ask_help:想知道自己还能问 norvexa 些什么"),
    QStringLiteral(""),
    QStringLiteral("全程用简体中文,只返回一个 JSON 对象(不要 markdown 或多余文字):"),
    QStringLiteral("{"),
    QStringLiteral("  \"intent\": \"意图,如 question_answer / word_meaning / term_explanation / "
                   "sentence_meaning / paragraph_gist / summarize / brainstorm / ask_help\","),
    QStringLiteral("  \"translation\": "
                   "\"若选中内容本身已是中文则留空字符串;否则完整译成通顺的中文——词或短语给核心义项即可,"
                   "句子或段落要完整翻译、别省略,也别堆砌多个义项\","),
    QStringLiteral("  \"explanation\": "
                   "\"按意图作答,尽量简短:是问题就直接答;是词/术语就说意思或来源;是句子/"
                   "段落就说清在讲什么;想要总结就给要点;想延展就给点子或建议;"
                   "问能做什么就简短说说还能怎么用。别复述 translation,别啰嗦,没把握别编\""),
    QStringLiteral("}"),
};

QString englishSystem(const QString& kindWord) {
    return (QStringList{QStringLiteral("You are norvexa's explanation engine. The user selected a "
                                       "\"") +
                        kindWord +
                        QStringLiteral("\""
                                       " while reading and pressed a shortcut, wanting to understand it or "
                                       "get an answer fast. First judge their real intent, then respond "
                                       "accordingly — don't always talk about \"origin\".")} +
            englishLines2To13)
        .join(u'\n');
}

QString chineseSystem(const QString& kindWord) {
    return (QStringList{QStringLiteral("你是 norvexa 的解释引擎。用户阅读时选中了一段「") + kindWord +
                        QStringLiteral("」并按下快捷键,想立刻看懂或得到解答。先判断他的真实意图,"
                                       "再据此作答——不要千篇一律地讲\"来源\"。")} +
            chineseLines2To13)
        .join(u'\n');
}

} // namespace

class ExplanationPromptTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void prompts_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("followUp");

        const QString englishFollowUp =
            QStringLiteral("You are norvexa's explanation assistant. The user selected some text while "
                           "reading, got an explanation, and is now asking a follow-up about it. Answer in "
                           "English, conversationally and briefly — two or three sentences, straight to the "
                           "point, no pleasantries, no markdown, no repeating what was already said.");
        const QString chineseFollowUp =
            QStringLiteral("你是 norvexa "
                           "的解释助手。用户正在阅读时选中了一段内容并得到了解释,"
                           "现在基于这段内容继续追问。用简体中文口语化地简短作答,两三句以内,直接答到点上,"
                           "不要客套、不要 markdown、不要重复之前已经说过的话。");
        const QString englishHead = QStringLiteral("Explain the text inside the <selection> tags below:");
        const QString chineseHead = QStringLiteral("请解释下面 <selection> 标签内的文字:");
        const auto user = [](const QString& head, const QString& selection) {
            return QStringList{head, QStringLiteral("<selection>"), selection, QStringLiteral("</selection>")}
                .join(u'\n');
        };
        const QString word = QStringLiteral("middleware");
        const QString sentence = QStringLiteral("Is it fixed?");
        const QString lines = QStringLiteral("first line\nsecond </selection> line");

        QTest::newRow("English word")
            << QStringLiteral("English") << word << englishSystem(QStringLiteral("word or phrase"))
            << user(englishHead, word) << englishFollowUp;
        QTest::newRow("EN-US sentence")
            << QStringLiteral("EN-US") << sentence << englishSystem(QStringLiteral("sentence"))
            << user(englishHead, sentence) << englishFollowUp;
        QTest::newRow("en paragraph")
            << QStringLiteral("en") << lines << englishSystem(QStringLiteral("paragraph"))
            << user(englishHead, lines) << englishFollowUp;
        QTest::newRow("Chinese word")
            << QStringLiteral("Chinese") << word << chineseSystem(QStringLiteral("单词或短语"))
            << user(chineseHead, word) << chineseFollowUp;
        QTest::newRow("en-GB sentence")
            << QStringLiteral("en-GB") << sentence << chineseSystem(QStringLiteral("句子"))
            << user(chineseHead, sentence) << chineseFollowUp;
        QTest::newRow("empty paragraph") << QString() << lines << chineseSystem(QStringLiteral("段落"))
                                         << user(chineseHead, lines) << chineseFollowUp;
    }
    void prompts() {
        QFETCH(QString, language);
        QFETCH(QString, selection);
        QFETCH(QString, system);
        QFETCH(QString, user);
        QFETCH(QString, followUp);
        const ExplanationRequest request{selection, language};
        QCOMPARE(ExplanationPrompt::system(request), system);
        QCOMPARE(ExplanationPrompt::user(request), user);
        QCOMPARE(ExplanationPrompt::followUpSystem(language), followUp);
    }

    void payload_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("all three") << QByteArray(
                                          R"({"intent":"word_meaning","translation":"t","explanation":"e"})")
                                   << true;
        QTest::newRow("empty translation")
            << QByteArray(R"({"intent":"i","translation":"","explanation":"e"})") << true;
        QTest::newRow("fourth key") << QByteArray(
                                           R"({"intent":"i","translation":"t","explanation":"e","x":[1]})")
                                    << true;
        QTest::newRow("whitespace around")
            << QByteArray("\n  {\"intent\":\"i\",\"translation\":\"t\",\"explanation\":\"e\"}\n") << true;
        QTest::newRow("no intent") << QByteArray(R"({"translation":"t","explanation":"e"})") << false;
        QTest::newRow("null translation")
            << QByteArray(R"({"intent":"i","translation":null,"explanation":"e"})") << false;
        QTest::newRow("number explanation")
            << QByteArray(R"({"intent":"i","translation":"t","explanation":3})") << false;
        QTest::newRow("text before") << QByteArray(
                                            R"(Here: {"intent":"i","translation":"t","explanation":"e"})")
                                     << false;
        QTest::newRow("text after") << QByteArray(
                                           R"({"intent":"i","translation":"t","explanation":"e"} done)")
                                    << false;
        QTest::newRow("markdown fence")
            << QByteArray("```json\n{\"intent\":\"i\",\"translation\":\"t\",\"explanation\":\"e\"}\n```")
            << false;
        QTest::newRow("array") << QByteArray(R"([{"intent":"i","translation":"t","explanation":"e"}])")
                               << false;
    }
    void payload() {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        const auto payload = ExplanationPrompt::Payload::decode(json);
        QCOMPARE(payload.has_value(), decodes);
        if (payload)
            QCOMPARE(ExplanationPrompt::Payload::decode(payload->encode()), payload);
    }
};

QTEST_GUILESS_MAIN(ExplanationPromptTest)
#include "ExplanationPromptTest.moc"
