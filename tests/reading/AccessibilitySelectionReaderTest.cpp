#include "reading/AccessibilitySelectionReader.h"

#include "fakes/FakeAccessibilityElements.h"
#include "fakes/FakePasteboard.h"
#include "fakes/FakeWorkspace.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace norvexa;
using fakes::FakePasteboard;

namespace {
const platform::RunningApplication editor{77, QStringLiteral("org.example.Editor"), QStringLiteral("Editor")};
}

class AccessibilitySelectionReaderTest : public QObject {
    Q_OBJECT
    fakes::FakeAccessibilityTrust trust;
    fakes::FakeWorkspace workspace;
    fakes::FakeAccessibilityElements elements;
    FakePasteboard pasteboard;
    fakes::FakeKeySynthesizer keys;

    std::optional<QString> read() {
        AccessibilitySelectionReader reader(trust, workspace, elements, pasteboard, keys);
        return reader.currentSelectedText();
    }

private Q_SLOTS:
    void init() {
        trust = {};
        workspace = {};
        workspace.frontmost = editor;
        elements = {};
        pasteboard = {};
        keys = {};
    }

    // The accessibility route: selected text, then the range form, then the
    // primary selection the application owns; blank answers fall through.
    void accessibilityRoute_data() {
        QTest::addColumn<std::optional<QString>>("selected");
        QTest::addColumn<std::optional<QString>>("forRange");
        QTest::addColumn<std::optional<QString>>("primary");
        QTest::addColumn<qint64>("primaryOwner");
        QTest::addColumn<std::optional<QString>>("expected");
        using S = std::optional<QString>;
        const S none;
        QTest::newRow("selected text, untrimmed")
            << S(u"  word \n"_s) << none << none << qint64(0) << S(u"  word \n"_s);
        QTest::newRow("empty selected text falls to range")
            << S(u""_s) << S(u"ranged"_s) << none << qint64(0) << S(u"ranged"_s);
        QTest::newRow("owned primary selection")
            << none << none << S(u"primary"_s) << qint64(77) << S(u"primary"_s);
        QTest::newRow("primary of another application")
            << none << none << S(u"elsewhere"_s) << qint64(12) << none;
    }
    void accessibilityRoute() {
        QFETCH(std::optional<QString>, selected);
        QFETCH(std::optional<QString>, forRange);
        QFETCH(std::optional<QString>, primary);
        QFETCH(qint64, primaryOwner);
        QFETCH(std::optional<QString>, expected);
        elements.selectedTextAnswer = selected;
        elements.range = platform::TextRange{3, 6};
        elements.stringForRangeAnswer = forRange;
        elements.primary = primary;
        elements.primaryOwner = primaryOwner;
        keys.posts = false; // the copy route finds nothing
        QCOMPARE(read(), expected);
        QCOMPARE(elements.manualAccessibilityFor, QList<qint64>{77});
        if (expected)
            QCOMPARE(keys.copies, 0);
    }

    void blankAccessibilityTextRunsCopyRoute() {
        elements.selectedTextAnswer = u" \n\t"_s;
        elements.range = platform::TextRange{0, 3};
        elements.stringForRangeAnswer = u"  "_s;
        pasteboard.write(FakePasteboard::text(u"before"_s));
        keys.onCopy = [&] { pasteboard.writeLater(FakePasteboard::text(u" copied "_s), 2); };
        QCOMPARE(read(), std::optional<QString>(u" copied "_s));
        QCOMPARE(keys.copies, 1);
        QCOMPARE(pasteboard.items, FakePasteboard::text(u"before"_s)); // restored
    }

    void copyRestoresEveryFormatAndEmptyPasteboard_data() {
        QTest::addColumn<platform::PasteboardSnapshot>("before");
        QTest::addColumn<platform::PasteboardSnapshot>("copied");
        QTest::addColumn<std::optional<QString>>("expected");
        const platform::PasteboardSnapshot rich{
            {{u"text/plain"_s, "old"}, {u"application/x-custom"_s, QByteArray("\x00\x01", 2)}}};
        QTest::newRow("text and another format")
            << rich << FakePasteboard::text(u"sel"_s) << std::optional<QString>(u"sel"_s);
        QTest::newRow("empty pasteboard stays empty")
            << platform::PasteboardSnapshot{} << FakePasteboard::text(u"sel"_s)
            << std::optional<QString>(u"sel"_s);
        QTest::newRow("copy without plain text is absent, still restored")
            << rich << platform::PasteboardSnapshot{{{u"image/png"_s, "png"}}} << std::optional<QString>();
    }
    void copyRestoresEveryFormatAndEmptyPasteboard() {
        QFETCH(platform::PasteboardSnapshot, before);
        QFETCH(platform::PasteboardSnapshot, copied);
        QFETCH(std::optional<QString>, expected);
        elements.hasFocusedElement = false;
        pasteboard.items = before;
        keys.onCopy = [&] { pasteboard.writeLater(copied, 1); };
        QCOMPARE(read(), expected);
        QCOMPARE(pasteboard.restores, 1);
        QCOMPARE(pasteboard.items, before);
    }

    void ignoredCopyGivesAbsentAfterWaitAndLeavesPasteboard() {
        elements.hasFocusedElement = false;
        pasteboard.write(FakePasteboard::text(u"keep"_s));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(read(), std::optional<QString>());
        const qint64 waited = timer.elapsed();
        QVERIFY2(waited >= 340 && waited < 600, qPrintable(QString::number(waited)));
        QCOMPARE(pasteboard.restores, 0);
        QCOMPARE(pasteboard.count, 1);
        QVERIFY(pasteboard.changeCountReads >= 10); // polled in 20 ms steps
    }

    void untrustedTouchesNothing() {
        trust.trusted = false;
        elements.selectedTextAnswer = u"secret"_s;
        pasteboard.write(FakePasteboard::text(u"keep"_s));
        QCOMPARE(read(), std::optional<QString>());
        QCOMPARE(keys.copies, 0);
        QCOMPARE(elements.selectedTextReads, 0);
        QCOMPARE(pasteboard.changeCountReads, 0);
    }

    void neverCopiesFromOurOwnProcess() {
        workspace.frontmost = platform::RunningApplication{workspace.ownPid, {}, {}};
        elements.hasFocusedElement = false;
        QCOMPARE(read(), std::optional<QString>());
        QCOMPARE(keys.copies, 0);
    }

    void refusedCopyDoesNotWait() {
        elements.hasFocusedElement = false;
        keys.posts = false; // a terminal: nothing is posted
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(read(), std::optional<QString>());
        QVERIFY(timer.elapsed() < 100);
    }
};

QTEST_GUILESS_MAIN(AccessibilitySelectionReaderTest)
#include "AccessibilitySelectionReaderTest.moc"
