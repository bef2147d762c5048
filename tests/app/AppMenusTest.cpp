#include "app/AppMenus.h"
#include "app/AccessibilityRevokedAlert.h"
#include "app/BuiltInTexts.h"
#include "app/UpdateCheckDialog.h"
#include "app/UpdaterController.h"
#include "app/UpdaterManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace norvexa;

namespace {
// Entries as "text|shortcut|enabled", separators as "-".
QStringList entries(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            out << QStringLiteral("-");
        else
            out << a->text() + u'|' + a->shortcut().toString(QKeySequence::PortableText) + u'|' +
                       (a->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
    }
    return out;
}

QAction* find(const QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}
} // namespace

class AppMenusTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statusMenuEntries() {
        int quits = 0;
        std::unique_ptr<QMenu> menu(AppMenus::buildStatusMenu({[&quits] { ++quits; }, {}}));
        QCOMPARE(entries(menu.get()),
                 (QStringList{u"norvexa is running||off"_qs, u"-"_qs, u"Check for Updates\u2026||on"_qs,
                              u"-"_qs, u"Quit norvexa|Ctrl+Q|on"_qs}));
        find(menu.get(), u"Quit norvexa"_qs)->trigger();
        QCOMPARE(quits, 1);
    }

    void mainMenuEntries() {
        int hides = 0;
        std::unique_ptr<QMenuBar> bar(AppMenus::buildMainMenuBar({{}, [&hides] { ++hides; }}));
        QVERIFY(!bar->parent());
        const QList<QAction*> top = bar->actions();
        QCOMPARE(top.size(), 2);
        QCOMPARE(entries(top[0]->menu()),
                 (QStringList{u"Check for Updates\u2026||on"_qs, u"-"_qs, u"Hide norvexa|Ctrl+H|on"_qs,
                              u"-"_qs, u"Quit norvexa|Ctrl+Q|on"_qs}));
        QCOMPARE(top[1]->menu()->title(), u"Edit"_qs);
        QCOMPARE(entries(top[1]->menu()),
                 (QStringList{u"Undo|Ctrl+Z|on"_qs, u"Redo|Ctrl+Shift+Z|on"_qs, u"-"_qs, u"Cut|Ctrl+X|on"_qs,
                              u"Copy|Ctrl+C|on"_qs, u"Paste|Ctrl+V|on"_qs, u"Select All|Ctrl+A|on"_qs}));
        find(top[0]->menu(), u"Hide norvexa"_qs)->trigger();
        QCOMPARE(hides, 1);
    }

    // The Edit entries reach the focused text field.
    void editEntriesReachFocusedField() {
        std::unique_ptr<QMenuBar> bar(AppMenus::buildMainMenuBar({}));
        QMenu* edit = bar->actions()[1]->menu();
        QWidget window;
        auto* field = new QLineEdit(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());

        QTest::keyClicks(field, u"abc"_qs);
        find(edit, u"Select All"_qs)->trigger();
        QCOMPARE(field->selectedText(), u"abc"_qs);
        find(edit, u"Cut"_qs)->trigger();
        QCOMPARE(field->text(), QString());
        find(edit, u"Undo"_qs)->trigger();
        QCOMPARE(field->text(), u"abc"_qs);
        find(edit, u"Redo"_qs)->trigger();
        QCOMPARE(field->text(), QString());
        find(edit, u"Paste"_qs)->trigger();
        QCOMPARE(field->text(), u"abc"_qs);

        field->clearFocus();
        window.setFocus();
        QVERIFY(!AppMenus::sendEditCommand("undo")); // a plain widget has no such command
    }

    // Both menus' update entries end in the same controller's check, with the entry as sender.
    void updateEntriesReachSharedController() {
        QNetworkAccessManager network;
        UpdaterController controller(u"0.1.0"_qs, std::nullopt, network);
        controller.setPresenter([](const UpdateCheckOutcome&) {});
        UpdaterManager::shared().setController(&controller);
        QSignalSpy started(&controller, &UpdaterController::checkStarted);
        QSignalSpy finished(&controller, &UpdaterController::checkFinished);
        std::unique_ptr<QMenu> status(AppMenus::buildStatusMenu({}));
        std::unique_ptr<QMenuBar> bar(AppMenus::buildMainMenuBar({}));
        QAction* fromStatus = find(status.get(), u"Check for Updates\u2026"_qs);
        QAction* fromMain = find(bar->actions()[0]->menu(), u"Check for Updates\u2026"_qs);
        fromStatus->trigger();
        QTRY_COMPARE(finished.size(), 1);
        fromMain->trigger();
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(started[0][0].value<QObject*>(), fromStatus);
        QCOMPARE(started[1][0].value<QObject*>(), fromMain);
        UpdaterManager::shared().setController(nullptr);
    }

    void updateDialogs() {
        QList<QUrl> opened;
        const auto open = [&opened](const QUrl& u) { opened.append(u); };
        using Kind = UpdateCheckOutcome::Kind;
        QMessageBox* box = UpdateCheckDialog::build(
            {Kind::updateAvailable, u"0.1.0"_qs, u"0.2.0"_qs, QUrl(u"https://example.com/r"_qs)}, open);
        QCOMPARE(box->text(), u"A new version of norvexa is available"_qs);
        QCOMPARE(box->informativeText(), u"norvexa 0.2.0 is available; you have 0.1.0."_qs);
        QCOMPARE(box->defaultButton()->text(), u"Open Download Page"_qs);
        box->defaultButton()->click();
        QCOMPARE(opened, QList<QUrl>{QUrl(u"https://example.com/r"_qs)});
        delete box;

        box = UpdateCheckDialog::build({Kind::notConfigured, u"0.1.0"_qs, {}, {}}, open);
        QCOMPARE(box->text(), u"Updates come with your system's packages"_qs);
        QCOMPARE(box->buttons().size(), 1);
        delete box;
        box = UpdateCheckDialog::build({Kind::upToDate, u"0.1.0"_qs, u"0.1.0"_qs, {}}, open);
        QCOMPARE(box->informativeText(), u"norvexa 0.1.0 is the newest version available."_qs);
        delete box;
        QCOMPARE(opened.size(), 1);
    }

    void revokedAlert_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("english");
        QTest::newRow("English") << u"English"_qs << true;
        QTest::newRow("en-GB") << u"en-GB"_qs << true;
        QTest::newRow("Chinese") << u"Chinese"_qs << false;
        QTest::newRow("French falls back to Chinese") << u"French"_qs << false;
    }
    void revokedAlert() {
        QFETCH(QString, language);
        QFETCH(bool, english);
        const AccessibilityRevokedAlert::Box alert = AccessibilityRevokedAlert::build(language);
        QCOMPARE(alert.box->icon(), QMessageBox::Warning);
        QCOMPARE(alert.box->text(), english ? u"norvexa lost Accessibility permission"_qs
                                            : u"norvexa 的辅助功能权限被关闭了"_qs);
        QVERIFY(alert.box->informativeText().startsWith(english ? u"Reading your selection"_qs
                                                                : u"读取选中文字和 Option-Option 手势"_qs));
        QCOMPARE(alert.box->defaultButton(), alert.openSettings);
        QCOMPARE(alert.openSettings->text(), english ? u"Open System Settings"_qs : u"打开系统设置"_qs);
        QCOMPARE(alert.later->text(), english ? u"Later"_qs : u"稍后"_qs);
        QVERIFY(alert.box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
};

QTEST_MAIN(AppMenusTest)
#include "AppMenusTest.moc"
