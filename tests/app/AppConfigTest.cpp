#include "app/AppConfig.h"
#include "app/BuiltInTexts.h"
#include "app/TextRules.h"
#include "app/UserPreferences.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace norvexa;

class AppConfigTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void value_data() {
        QTest::addColumn<QString>("envValue"); // "<unset>" leaves the key out
        QTest::addColumn<QJsonValue>("info");
        QTest::addColumn<QString>("expected"); // "<absent>" for no value
        const QString unset = QStringLiteral("<unset>"), absent = QStringLiteral("<absent>");
        QTest::newRow("env trimmed") << QStringLiteral("  \t abc \n") << QJsonValue()
                                     << QStringLiteral("abc");
        QTest::newRow("blank env falls back to info")
            << QStringLiteral("   ") << QJsonValue(QStringLiteral(" plist ")) << QStringLiteral("plist");
        QTest::newRow("blank env, no info") << QStringLiteral("   ") << QJsonValue() << absent;
        QTest::newRow("env wins") << QStringLiteral("env") << QJsonValue(QStringLiteral("plist"))
                                  << QStringLiteral("env");
        QTest::newRow("info number is absent") << unset << QJsonValue(42) << absent;
        QTest::newRow("info bool is absent") << unset << QJsonValue(true) << absent;
        QTest::newRow("blank info") << unset << QJsonValue(QStringLiteral("\u2028 \u3000")) << absent;
        QTest::newRow("nothing") << unset << QJsonValue() << absent;
    }
    void value() {
        QFETCH(QString, envValue);
        QFETCH(QJsonValue, info);
        QFETCH(QString, expected);
        AppConfig::Sources sources;
        if (envValue != u"<unset>")
            sources.environment.insert(QStringLiteral("KEY"), envValue);
        if (!info.isUndefined())
            sources.info.insert(QStringLiteral("KEY"), info);
        const auto got = AppConfig::value(QStringLiteral("KEY"), sources);
        QCOMPARE(got.value_or(QStringLiteral("<absent>")), expected);
    }

    void infoDictionaryFile() {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("missing.json"));
        const QString second = dir.filePath(QStringLiteral("info.json"));
        QFile f(second);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"CFBundleShortVersionString": "1.0", "N": 3})");
        f.close();
        const QJsonObject info = AppConfig::loadInfoDictionary({first, second});
        QCOMPARE(info.value(QStringLiteral("CFBundleShortVersionString")).toString(), QStringLiteral("1.0"));
        QVERIFY(!AppConfig::value(QStringLiteral("N"), {QProcessEnvironment(), info}));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[1,2]");
        f.close();
        QVERIFY(AppConfig::loadInfoDictionary({second}).isEmpty());
    }

    void preferredOutputLanguage_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("expected");
        const QStringList zh{QStringLiteral("zh-Hans-CN"), QStringLiteral("en-US")};
        const QStringList en{QStringLiteral("en-CN"), QStringLiteral("zh-Hans")};
        QTest::newRow("stored trimmed")
            << QVariant(QStringLiteral("  English \n")) << zh << QStringLiteral("English");
        QTest::newRow("stored case kept")
            << QVariant(QStringLiteral("en-GB")) << zh << QStringLiteral("en-GB");
        QTest::newRow("empty stored") << QVariant(QString()) << zh << QStringLiteral("Chinese");
        QTest::newRow("blank stored") << QVariant(QStringLiteral("   ")) << en << QStringLiteral("English");
        QTest::newRow("nothing stored, zh first") << QVariant() << zh << QStringLiteral("Chinese");
        QTest::newRow("nothing stored, en first") << QVariant() << en << QStringLiteral("English");
        QTest::newRow("traditional Chinese")
            << QVariant() << QStringList{QStringLiteral("zh-Hant-TW")} << QStringLiteral("Chinese");
        QTest::newRow("Japanese") << QVariant() << QStringList{QStringLiteral("ja-JP")}
                                  << QStringLiteral("English");
        QTest::newRow("empty list") << QVariant() << QStringList{} << QStringLiteral("English");
    }
    void preferredOutputLanguage() {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, languages);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        auto settings =
            std::make_shared<QSettings>(dir.filePath(QStringLiteral("n.conf")), QSettings::IniFormat);
        if (stored.isValid())
            settings->setValue(UserPreferences::preferredOutputLanguageKey, stored);
        const UserPreferences prefs(settings, [languages] { return languages; });
        QCOMPARE(prefs.preferredOutputLanguage(), expected);
    }

    void languageRules_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("englishInterface");
        QTest::addColumn<bool>("englishPrompts");
        QTest::newRow("English") << QStringLiteral("English") << true << true;
        QTest::newRow("en") << QStringLiteral("en") << true << true;
        QTest::newRow("EN-US") << QStringLiteral("EN-US") << true << true;
        QTest::newRow("en-GB") << QStringLiteral("en-GB") << true << false;
        QTest::newRow("Chinese") << QStringLiteral("Chinese") << false << false;
        QTest::newRow("French") << QStringLiteral("French") << false << false;
    }
    void languageRules() {
        QFETCH(QString, value);
        QFETCH(bool, englishInterface);
        QFETCH(bool, englishPrompts);
        QCOMPARE(usesEnglishInterface(value), englishInterface);
        QCOMPARE(usesEnglishPrompts(value), englishPrompts);
    }

    void trimmingSet() {
        // Every member of the whitespace-and-newline set goes; other marks stay.
        const QString ws =
            QStringLiteral(" \t\n\v\f\r\u0085\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000");
        QCOMPARE(text::trimmed(ws + QStringLiteral("a b") + ws), QStringLiteral("a b"));
        QVERIFY(text::isBlank(ws));
        QVERIFY(!text::isBlank(QStringLiteral("\u200b"))); // zero-width space is no white space
        QCOMPARE(text::forLog(QStringLiteral("a\nb\u0001"), 100), QStringLiteral("a\\nb\\u0001"));
        QCOMPARE(text::forLog(QString(10, u'x'), 4), QStringLiteral("xxxx"));
    }
};

QTEST_GUILESS_MAIN(AppConfigTest)
#include "AppConfigTest.moc"
