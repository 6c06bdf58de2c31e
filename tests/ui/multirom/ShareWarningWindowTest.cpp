// The share warning window: its texts, the check box against "ShareWarning", where it appears
// and the locking of the main window's controls while it is up.
#include "TabComposer.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

using namespace talvik;
using namespace talvik::ui::multirom;
using talvik::ui::multirom::test::TabComposer;

class ShareWarningWindowTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The texts are compared letter for letter, including the spaces before "OK" and the spelling
    // in the body, so any rewording must be made here too. Of the body only the beginning and end
    // are checked.
    void theWindowCarriesItsExactTexts() {
        TabComposer c;
        ShareWarningWindow* w = c.shareWarning;
        QCOMPARE(w->windowTitle(), QStringLiteral("TALVIK - Warning"));
        QCOMPARE(w->heading()->text(), QStringLiteral("Warning:"));
        QVERIFY(w->body()->text().startsWith(
            QStringLiteral("You have enabled the option 'Share' for a Game. This means")));
        QVERIFY(w->body()->text().endsWith(
            QStringLiteral("because you risk loosing your savegames if you do so !")));
        QVERIFY(w->body()->wordWrap());
        QCOMPARE(w->showAgain()->text(), QStringLiteral("Show this warning again"));
        QCOMPARE(w->okButton()->text(), QStringLiteral("   OK"));
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        // With no close button requested, the OK button is the way out that the window offers, and
        // it is also where the check box is stored.
        QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(w->heading()->font().pointSizeF() > w->body()->font().pointSizeF());
    }

    void switchingAGameToShareShowsItCentredAndLocked() {
        TabComposer c;
        c.addLibraryGame(QStringLiteral("SAVER"), 1, 0x02);
        c.fillList(1);
        // Sets the starting value by hand so that the first switch is certain to go from "No" to
        // "Yes".
        c.entries.setCell(1, library::Column::Share, QStringLiteral("No"));
        c.window.setGeometry(100, 80, 900, 520);
        c.window.show();
        c.list.setSelectedRow(1);
        c.list.ToggleShareInList();

        ShareWarningWindow* w = c.shareWarning;
        QVERIFY(w->isVisible());
        QCOMPARE(c.locks, 1);
        QCOMPARE(c.unlocks, 0);
        QVERIFY(w->showAgain()->isChecked());
        const QRect main = c.window.geometry();
        // The main window's geometry is read back, so the sum holds wherever the platform put it.
        // At 100, 80 with 900 by 520 the centre is 550, 340, and half the warning's own size is
        // taken off each.
        QCOMPARE(w->geometry().top(), main.top() + main.height() / 2 - w->height() / 2);
        QCOMPARE(w->geometry().left(), main.left() + main.width() / 2 - w->width() / 2);
        // The modeless window leaves the list usable.
        QVERIFY(!w->isModal());

        // Switching back to "No" brings no second warning.
        c.list.ToggleShareInList();
        // The first warning is still up here, so a further lock would show as a count of 2.
        QCOMPARE(c.locks, 1);
    }

    // Both states of the check box are tried, since a setting that is merely left on would pass
    // the first case.
    void okStoresTheCheckBoxAndUnlocks_data() {
        QTest::addColumn<bool>("keepShowing");
        QTest::newRow("kept on") << true;
        QTest::newRow("switched off") << false;
    }
    void okStoresTheCheckBoxAndUnlocks() {
        QFETCH(bool, keepShowing);
        TabComposer c;
        c.window.show();
        c.shareWarning->showWarning();
        // Set only after the window is shown, because this is the user's choice and the second
        // showWarning() must not tick the box again.
        c.shareWarning->showAgain()->setChecked(keepShowing);
        // Another game switched to "Share" meanwhile: still one lock, the box as the user left it.
        c.shareWarning->showWarning();
        QCOMPARE(c.locks, 1);
        QCOMPARE(c.shareWarning->showAgain()->isChecked(), keepShowing);
        // One click must hide the window, release the single lock and store the box in the
        // settings.
        QTest::mouseClick(c.shareWarning->okButton(), Qt::LeftButton);
        QVERIFY(!c.shareWarning->isVisible());
        QCOMPARE(c.unlocks, 1);
        QCOMPARE(c.settings.ShareWarning, keepShowing);
    }

    void onceSwitchedOffTheWarningStaysAway() {
        TabComposer c;
        // The setting must be off before the switch. The switch itself still happens; only the
        // window and its lock stay away.
        c.settings.ShareWarning = false;
        c.addLibraryGame(QStringLiteral("SAVER"), 1, 0x02);
        c.fillList(1);
        c.entries.setCell(1, library::Column::Share, QStringLiteral("No"));
        c.list.setSelectedRow(1);
        c.list.ToggleShareInList();
        QCOMPARE(c.entries.cell(1, library::Column::Share), QStringLiteral("Yes"));
        QVERIFY(!c.shareWarning->isVisible());
        QCOMPARE(c.locks, 0);
    }

    void aClickInTheTextFocusesTheCheckBox() {
        TabComposer c;
        c.window.show();
        c.shareWarning->showWarning();
        // Focus starts on the OK button, so finding it on the check box can only come from the
        // click in the text.
        c.shareWarning->okButton()->setFocus();
        QTest::mouseClick(c.shareWarning->body(), Qt::LeftButton);
        // focusWidget() names the child that holds focus within its window, so the test does not
        // need the window to be active. The cast gives both sides of QCOMPARE the same type.
        QCOMPARE(c.shareWarning->focusWidget(), static_cast<QWidget*>(c.shareWarning->showAgain()));
        QCOMPARE(c.shareWarning->body()->focusPolicy(), Qt::NoFocus);
    }
};

QTEST_MAIN(ShareWarningWindowTest)
#include "ShareWarningWindowTest.moc"
