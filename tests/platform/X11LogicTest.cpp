#include "platform/x11/ActiveWindowDebouncer.h"
#include "platform/x11/AtspiScriptRunner.h"
#include "platform/x11/TerminalEmulators.h"
#include "platform/x11/WindowTitle.h"

#include <QTest>

using namespace norvexa::platform::x11;
using namespace Qt::StringLiterals;
using OptBytes = std::optional<QByteArray>;
using OptText = std::optional<QString>;

class X11LogicTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // (window, pid) reports and which of them announce an activation.
    void debouncer() {
        ActiveWindowDebouncer d;
        QCOMPARE(d.report(0x100, 10), std::optional<qint64>(10));
        QCOMPARE(d.report(0x100, 10), std::nullopt); // duplicate
        QCOMPARE(d.report(0, 0), std::nullopt);      // None between two windows
        QCOMPARE(d.report(0x101, 10), std::nullopt); // another window, same application
        QCOMPARE(d.report(0x200, 0), std::nullopt);  // unknown process
        QCOMPARE(d.report(0x300, 20), std::optional<qint64>(20));
        QCOMPARE(d.report(0x100, 10), std::optional<qint64>(10));
        QCOMPARE(d.currentProcess(), qint64(10));
    }

    void titles_data() {
        QTest::addColumn<OptBytes>("netWmName");
        QTest::addColumn<OptText>("wmName");
        QTest::addColumn<OptText>("expected");
        QTest::newRow("UTF-8 name wins") << OptBytes("notes.txt \xe2\x80\x94 \xe7\xbc\x96\xe8\xbe\x91")
                                         << OptText(u"old"_s) << OptText(u"notes.txt — 编辑"_s);
        QTest::newRow("trailing zero dropped")
            << OptBytes(QByteArray("doc\0", 4)) << OptText() << OptText(u"doc"_s);
        QTest::newRow("legacy name only") << OptBytes() << OptText(u"xterm"_s) << OptText(u"xterm"_s);
        QTest::newRow("empty UTF-8 name, legacy name")
            << OptBytes("") << OptText(u"legacy"_s) << OptText(u"legacy"_s);
        QTest::newRow("empty UTF-8 name only") << OptBytes("") << OptText() << OptText(u""_s);
        QTest::newRow("no name at all") << OptBytes() << OptText() << OptText();
    }
    void titles() {
        QFETCH(OptBytes, netWmName);
        QFETCH(OptText, wmName);
        QFETCH(OptText, expected);
        QCOMPARE(decodeWindowTitle(netWmName, wmName), expected);
    }

    void terminals_data() {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("wmClass");
        QTest::addColumn<QString>("appId");
        QTest::addColumn<bool>("terminal");
        QTest::newRow("xterm") << u"xterm"_s << u"XTerm"_s << QString() << true;
        QTest::newRow("urxvt") << u"urxvt"_s << u"URxvt"_s << QString() << true;
        QTest::newRow("gnome-terminal by app id") << u"x"_s << u"y"_s << u"org.gnome.Terminal"_s << true;
        QTest::newRow("konsole") << u"konsole"_s << u"konsole"_s << QString() << true;
        QTest::newRow("kitty") << u"kitty"_s << u"kitty"_s << QString() << true;
        QTest::newRow("Alacritty") << u"Alacritty"_s << u"Alacritty"_s << QString() << true;
        QTest::newRow("an editor") << u"gedit"_s << u"Gedit"_s << u"org.gnome.gedit"_s << false;
        QTest::newRow("a browser") << u"google-chrome"_s << u"Google-chrome"_s << QString() << false;
        QTest::newRow("nothing known") << QString() << QString() << QString() << false;
    }
    void terminals() {
        QFETCH(QString, instance);
        QFETCH(QString, wmClass);
        QFETCH(QString, appId);
        QFETCH(bool, terminal);
        QCOMPARE(isTerminalEmulator(instance, wmClass, appId), terminal);
    }

    void scriptedApplication() {
        QCOMPARE(AtspiScriptRunner::scriptedApplication(
                     u"tell application \"Brave Browser\"\n    return 1\nend tell"_s),
                 u"Brave Browser"_s);
        QCOMPARE(AtspiScriptRunner::scriptedApplication(u"do shell script \"x\""_s), QString());
    }
};

QTEST_GUILESS_MAIN(X11LogicTest)
#include "X11LogicTest.moc"
