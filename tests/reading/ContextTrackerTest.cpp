#include "reading/ContextTracker.h"
#include "reading/BrowserContextResolver.h"

#include "fakes/FakeAccessibilityElements.h"
#include "fakes/FakeScriptRunner.h"
#include "fakes/FakeWorkspace.h"

#include <QTest>

using namespace norvexa;
using namespace Qt::StringLiterals;
using platform::RunningApplication;
using S = std::optional<QString>;

class ContextTrackerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keysAndNames_data() {
        QTest::addColumn<RunningApplication>("app");
        QTest::addColumn<S>("title");
        QTest::addColumn<S>("address");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<ReadingContextSource>("source");
        const RunningApplication chrome{10, u"Google-chrome"_s, u"Google Chrome"_s};
        const RunningApplication editor{11, u"org.example.Editor"_s, u"Editor"_s};
        QTest::newRow("web page by host")
            << chrome << S(u"Docs"_s) << S(u"https://example.org/a?b=1"_s)
            << u"web-url:https://example.org/a?b=1"_s << u"example.org"_s << ReadingContextSource::webURL;
        QTest::newRow("web host as written, without user and port")
            << chrome << S(u"Docs"_s) << S(u"https://me@Docs.Example.ORG:8443/a"_s)
            << u"web-url:https://me@Docs.Example.ORG:8443/a"_s << u"Docs.Example.ORG"_s
            << ReadingContextSource::webURL;
        QTest::newRow("web host IPv6")
            << chrome << S(u"Docs"_s) << S(u"http://[::1]:8080/"_s) << u"web-url:http://[::1]:8080/"_s
            << u"::1"_s << ReadingContextSource::webURL;
        QTest::newRow("web without host takes title")
            << chrome << S(u"page.html"_s) << S(u"file:///tmp/page.html"_s)
            << u"web-url:file:///tmp/page.html"_s << u"page.html"_s << ReadingContextSource::webURL;
        QTest::newRow("web without host, empty title")
            << chrome << S(u""_s) << S(u"file:///x"_s) << u"web-url:file:///x"_s << u""_s
            << ReadingContextSource::webURL;
        QTest::newRow("web without host or title")
            << chrome << S() << S(u"about:blank"_s) << u"web-url:about:blank"_s << u"Google Chrome"_s
            << ReadingContextSource::webURL;
        QTest::newRow("app window") << editor << S(u"notes.txt"_s) << S()
                                    << u"app-window:org.example.Editor:notes.txt"_s << u"notes.txt"_s
                                    << ReadingContextSource::appWindow;
        QTest::newRow("empty title gives session")
            << editor << S(u""_s) << S() << u"window-session:org.example.Editor"_s << u"Editor"_s
            << ReadingContextSource::windowSession;
        QTest::newRow("no id: name in the key")
            << RunningApplication{12, {}, u"Tool"_s} << S(u"t"_s) << S() << u"app-window:Tool:t"_s << u"t"_s
            << ReadingContextSource::appWindow;
        QTest::newRow("no name: id as name")
            << RunningApplication{13, u"xterm"_s, {}} << S() << S() << u"window-session:xterm"_s << u"xterm"_s
            << ReadingContextSource::windowSession;
        QTest::newRow("no name and no id")
            << RunningApplication{14, {}, {}} << S() << S() << u"window-session:Unknown App"_s
            << u"Unknown App"_s << ReadingContextSource::windowSession;
    }
    void keysAndNames() {
        QFETCH(RunningApplication, app);
        QFETCH(S, title);
        QFETCH(S, address);
        QFETCH(QString, key);
        QFETCH(QString, displayName);
        QFETCH(ReadingContextSource, source);
        const ReadingContext context = ContextTracker::contextFor(app, title, address);
        QCOMPARE(context.key, key);
        QCOMPARE(context.displayName, displayName);
        QCOMPARE(context.source, source);
    }

    void scripts_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<S>("script");
        QTest::newRow("Safari")
            << u"com.apple.Safari"_s
            << S(u"tell application \"Safari\"\n    if not (exists front window) then return \"\"\n"
                 u"    return URL of current tab of front window\nend tell"_s);
        QTest::newRow("Chrome")
            << u"Google-chrome"_s
            << S(u"tell application \"Google Chrome\"\n    if not (exists front window) then "
                 u"return \"\"\n    return URL of active tab of front window\nend tell"_s);
        QTest::newRow("Edge")
            << u"Microsoft-edge"_s
            << S(u"tell application \"Microsoft Edge\"\n    if not (exists front window) then "
                 u"return \"\"\n    return URL of active tab of front window\nend tell"_s);
        QTest::newRow("Brave")
            << u"Brave-browser"_s
            << S(u"tell application \"Brave Browser\"\n    if not (exists front window) then "
                 u"return \"\"\n    return URL of active tab of front window\nend tell"_s);
        QTest::newRow("beta channel is not asked") << u"Google-chrome-beta"_s << S();
        QTest::newRow("case matters") << u"google-chrome"_s << S();
    }
    void scripts() {
        QFETCH(QString, id);
        QFETCH(S, script);
        QCOMPARE(BrowserContextResolver::scriptFor(id), script);
    }

    void trackerAsksTitleThenBrowser_data() {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<S>("answer");
        QTest::addColumn<QString>("key");
        QTest::newRow("page address")
            << true << S(u"https://a.example/x"_s) << u"web-url:https://a.example/x"_s;
        QTest::newRow("browser without window") << true << S(u""_s) << u"app-window:Google-chrome:Tab"_s;
        QTest::newRow("unparsable answer")
            << true << S(u"http://exa mple.org"_s) << u"app-window:Google-chrome:Tab"_s;
        QTest::newRow("script failed") << true << S() << u"app-window:Google-chrome:Tab"_s;
        QTest::newRow("untrusted: no title") << false << S() << u"window-session:Google-chrome"_s;
    }
    void trackerAsksTitleThenBrowser() {
        QFETCH(bool, trusted);
        QFETCH(S, answer);
        QFETCH(QString, key);
        fakes::FakeWorkspace workspace;
        fakes::FakeAccessibilityTrust trust;
        fakes::FakeAccessibilityElements elements;
        fakes::FakeScriptRunner runner;
        trust.trusted = trusted;
        runner.answer = answer;
        workspace.frontmost = RunningApplication{30, u"Google-chrome"_s, u"Google Chrome"_s};
        elements.titles.insert(30, u"Tab"_s);
        ContextTracker tracker(workspace, trust, elements, BrowserContextResolver(runner));
        const auto context = tracker.currentContext();
        QVERIFY(context);
        QCOMPARE(context->key, key);
        QCOMPARE(runner.scripts.size(), 1);
        QCOMPARE(elements.titleReads, trusted ? 1 : 0);
    }

    void noFrontmostApplication() {
        fakes::FakeWorkspace workspace;
        fakes::FakeAccessibilityTrust trust;
        fakes::FakeAccessibilityElements elements;
        fakes::FakeScriptRunner runner;
        ContextTracker tracker(workspace, trust, elements, BrowserContextResolver(runner));
        QCOMPARE(tracker.currentContext(), std::optional<ReadingContext>());
        workspace.frontmost = RunningApplication{31, u"org.example.Editor"_s, u"Editor"_s};
        QVERIFY(tracker.currentContext());
        QVERIFY(runner.scripts.isEmpty()); // not a browser: no script runs
    }
};

QTEST_GUILESS_MAIN(ContextTrackerTest)
#include "ContextTrackerTest.moc"
