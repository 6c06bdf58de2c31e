/*
 * Checks that the answerers fill in, accept or close modal dialogs, and that they say why when
 * they cannot. Each case arms one or more answerers and then runs a real Qt dialog through
 * execWithFailsafe, whose nested event loop is where the answerers do their work. The outcome is
 * read from the dialog's result code and from the answerer's answered() and failure(). A failsafe
 * timer ends a dialog that nobody closes, and several cases measure the time a dialog was up to
 * tell the answerer's closing from the failsafe's. The paths used lie in a temporary folder made
 * anew for each run of a test.
 */
#include "tests/support/DialogAnswerer.h"
#include "tests/support/FileDialogAnswerer.h"
#include "tests/support/MessageBoxAnswerer.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using talvik::test::DialogAnswerer;
using talvik::test::FileDialogAnswerer;
using talvik::test::MessageBoxAnswerer;

namespace {

// Far longer than any answer takes, far shorter than the test runner's own timeout: a dialog the
// answerers leave up is closed by this, so the case fails instead of hanging.
constexpr int kFailsafeMs = 5000;

enum class Mode { OpenFile, SaveFile, ChooseFolder };

void setUp(QFileDialog& dialog, Mode mode, const QString& startDir) {
    // Qt's own widget dialog is needed here: a native one has no QLineEdit in this process to take
    // the focus, and the focus case looks for exactly that.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(startDir);
    switch (mode) {
        case Mode::OpenFile:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case Mode::SaveFile:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            break;
        case Mode::ChooseFolder:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            // Folder mode shares AcceptOpen with opening a file; the file mode alone tells the two
            // apart.
            dialog.setFileMode(QFileDialog::Directory);
            break;
    }
}

// Runs the dialog as the program does, with the failsafe armed; `elapsedMs` is how long it was up.
int execWithFailsafe(QDialog& dialog, qint64* elapsedMs = nullptr) {
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, &dialog, [&dialog] {
        // A message box over the dialog runs its own nested loop inside the dialog's accept, so it
        // is closed first. Otherwise exec() could not return even after the dialog was rejected.
        if (QWidget* top = QApplication::activeModalWidget(); top && top != &dialog) top->close();
        dialog.reject();
    });
    // Armed before exec(), which blocks until the dialog ends. The timer is a local, so it is gone
    // on return and cannot hit a later dialog.
    failsafe.start(kFailsafeMs);
    QElapsedTimer clock;
    clock.start();
    const int result = dialog.exec();
    if (elapsedMs) *elapsedMs = clock.elapsed();
    return result;
}

}  // namespace

// Test columns carry their values through QVariant, which needs Mode declared as a metatype. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Mode)

class DialogAnswererTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Makes a one-byte file and returns its full path, or an empty string if it cannot be opened.
    // The parent folder must exist already; init() makes "start" and "other/folder".
    QString writeIn(const QString& name) const {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly)) return QString();
        file.write("x");
        return file.fileName();
    }

private Q_SLOTS:
    void init() {
        // Replacing the pointer deletes the previous run's folder, so files written by one data
        // row are not there for the next.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir().mkpath(path(QStringLiteral("start"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("other/folder"))));
    }

    void theFileIsTakenWhetherOrNotTheNameBoxHasTheFocus_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("focusFirst");
        // Two focus states times three modes give six rows. The answers lie under "other" while
        // the dialogs open in "start", so the answerer has to change folder as well.
        for (const bool focus : {false, true}) {
            const char* when = focus ? "armed once the name box has the focus" : "armed before";
            QTest::addRow("open, %s", when) << Mode::OpenFile << "other/game.ips" << focus;
            QTest::addRow("save, %s", when) << Mode::SaveFile << "other/new.tmr" << focus;
            QTest::addRow("folder, %s", when) << Mode::ChooseFolder << "other/folder" << focus;
        }
    }
    void theFileIsTakenWhetherOrNotTheNameBoxHasTheFocus() {
        QFETCH(Mode, mode);
        QFETCH(QString, answer);
        QFETCH(bool, focusFirst);
        // Only the open mode needs the file to exist; "new.tmr" is left absent so that saving
        // raises no overwrite question.
        writeIn(QStringLiteral("other/game.ips"));
        const QString wanted = path(answer);
        QFileDialog dialog;
        setUp(dialog, mode, path(QStringLiteral("start")));
        std::unique_ptr<FileDialogAnswerer> answerer;
        bool nameBoxFocused = false;
        if (focusFirst) {
            // The window is activated and its name box takes the keyboard focus before the
            // answerer sees the dialog, as happens when the machine is busy.
            QTimer::singleShot(0, &dialog, [&] {
                // This runs inside exec()'s event loop, because a zero timer fires only once the
                // loop turns. The answerer is created after the wait, so it first meets a dialog
                // that already has the focus.
                nameBoxFocused = QTest::qWaitForWindowActive(&dialog) &&
                                 qobject_cast<QLineEdit*>(QApplication::focusWidget());
                answerer = std::make_unique<FileDialogAnswerer>(wanted);
            });
        } else {
            answerer = std::make_unique<FileDialogAnswerer>(wanted);
        }
        QCOMPARE(execWithFailsafe(dialog), int(QDialog::Accepted));
        // Guards the case itself: if the name box had not taken the focus, the "armed once" rows
        // would pass without testing anything.
        QCOMPARE(nameBoxFocused, focusFirst);
        QVERIFY2(answerer->answered(), qPrintable(answerer->failure()));
        QCOMPARE(dialog.selectedFiles(), QStringList{wanted});
        // The folder has to be noted before the answer moves the dialog to "other".
        QCOMPARE(answerer->openedIn, path(QStringLiteral("start")));
    }

    void anAnswerTheDialogDoesNotTakeFailsAtOnceWithTheReason_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("reason");
        QTest::newRow("file that is not there") << "start/missing.ips"
                                                << "saying \"missing.ips\nFile not found.";
        // A dialog that wants an existing file does not accept a folder as its result, so it
        // remains open after the answer and the answerer must notice that.
        QTest::newRow("folder where a file is asked for") << "other/folder"
                                                          << "stayed up after its answer";
    }
    void anAnswerTheDialogDoesNotTakeFailsAtOnceWithTheReason() {
        QFETCH(QString, answer);
        QFETCH(QString, reason);
        QFileDialog dialog;
        setUp(dialog, Mode::OpenFile, path(QStringLiteral("start")));
        FileDialogAnswerer answerer(path(answer));
        qint64 upMs = 0;
        QCOMPARE(execWithFailsafe(dialog, &upMs), int(QDialog::Rejected));
        // Half the failsafe is 2500 ms. A dialog closed by the failsafe would have been up for
        // about 5000 ms, so this shows that the answerer closed it.
        QVERIFY2(upMs < kFailsafeMs / 2, "the answerer waited instead of closing the dialog");
        // The dialog was seen but not answered, which is a different outcome from one that never
        // came up.
        QVERIFY(answerer.cameUp());
        QVERIFY(!answerer.answered());
        QVERIFY2(answerer.failure().contains(reason), qPrintable(answerer.failure()));
    }

    void aBoxOverTheFileDialogIsLeftToTheAnswererWaitingForIt_data() {
        QTest::addColumn<bool>("boxAnswerer");
        QTest::newRow("box answered") << true;
        QTest::newRow("nobody for the box") << false;
    }
    void aBoxOverTheFileDialogIsLeftToTheAnswererWaitingForIt() {
        QFETCH(bool, boxAnswerer);
        // The file exists already, so accepting it in save mode makes the dialog ask about
        // overwriting, in a message box on top of it.
        const QString existing = writeIn(QStringLiteral("start/old.tmr"));
        QFileDialog dialog;
        setUp(dialog, Mode::SaveFile, path(QStringLiteral("start")));
        std::unique_ptr<MessageBoxAnswerer> yes;
        // Armed before the dialog runs, since the box comes up within the same exec() call.
        if (boxAnswerer) yes = std::make_unique<MessageBoxAnswerer>(QMessageBox::Yes);
        FileDialogAnswerer answerer(existing);
        const int result = execWithFailsafe(dialog);
        if (boxAnswerer) {
            QCOMPARE(result, int(QDialog::Accepted));
            QVERIFY2(answerer.answered(), qPrintable(answerer.failure()));
            QVERIFY2(yes->answered(), qPrintable(yes->failure()));
            // One box only, and its text names the file, so the answer went to the overwrite
            // question.
            QCOMPARE(yes->texts.size(), 1);
            QVERIFY2(yes->texts.first().contains(QStringLiteral("old.tmr")),
                     qPrintable(yes->texts.first()));
        } else {
            QCOMPARE(result, int(QDialog::Rejected));
            QVERIFY(!answerer.answered());
            // The reason has to point at the box that nobody was waiting for, not merely say that
            // the file dialog stayed up.
            QVERIFY2(answerer.failure().contains(QStringLiteral("answered with QMessageBox")),
                     qPrintable(answerer.failure()));
        }
    }

    void eachOfTwoAnswerersTakesItsOwnDialog() {
        const QString first = writeIn(QStringLiteral("start/first.ips"));
        const QString second = writeIn(QStringLiteral("start/second.ips"));
        // Both are armed before either dialog exists. They must serve in the order they were made,
        // which the comparison of `chosen` with first, second checks.
        FileDialogAnswerer one(first);
        FileDialogAnswerer two(second);
        QStringList chosen;
        for (int i = 0; i < 2; ++i) {
            QFileDialog dialog;
            setUp(dialog, Mode::OpenFile, path(QStringLiteral("start")));
            QCOMPARE(execWithFailsafe(dialog), int(QDialog::Accepted));
            chosen << dialog.selectedFiles();
        }
        QCOMPARE(chosen, (QStringList{first, second}));
        QVERIFY2(one.answered(), qPrintable(one.failure()));
        QVERIFY2(two.answered(), qPrintable(two.failure()));
    }

    void everyBoxIsAnsweredWhenAskedTo() {
        // Repeat::Every keeps the one answerer working for all three boxes; their texts must be
        // collected in the order shown.
        MessageBoxAnswerer ok(QMessageBox::Ok, DialogAnswerer::Repeat::Every);
        const QStringList texts{QStringLiteral("one"), QStringLiteral("two"),
                                QStringLiteral("three")};
        for (const QString& text : texts) {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Box"), text,
                            QMessageBox::Ok | QMessageBox::Cancel);
            // The box also has a Cancel button, so the result shows which button was pressed and
            // not just that the box closed.
            QCOMPARE(execWithFailsafe(box), int(QMessageBox::Ok));
        }
        QCOMPARE(ok.texts, texts);
        QVERIFY2(ok.answered(), qPrintable(ok.failure()));
    }

    void aBoxWithoutTheButtonIsClosedAndSaysSo() {
        // Yes is asked for, but the box below has only Ok. The answerer must close it without
        // counting that as an answer, and quote the title and the text.
        MessageBoxAnswerer yes(QMessageBox::Yes);
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Careful"), QStringLiteral("Sure?"),
                        QMessageBox::Ok);
        qint64 upMs = 0;
        execWithFailsafe(box, &upMs);
        QVERIFY2(upMs < kFailsafeMs / 2, "the box stayed up");
        QVERIFY(!yes.answered());
        QVERIFY2(
            yes.failure().contains(QStringLiteral("\"Careful\" saying \"Sure?\" has no button")),
            qPrintable(yes.failure()));
    }

    void aDialogOfAnotherKindIsClosedAfterThePatienceUnlessItWasUpBefore_data() {
        QTest::addColumn<bool>("upBefore");
        QTest::newRow("came up after the answerer") << false;
        QTest::newRow("up before the answerer") << true;
    }
    void aDialogOfAnotherKindIsClosedAfterThePatienceUnlessItWasUpBefore() {
        QFETCH(bool, upBefore);
        constexpr int kPatienceMs = 100;
        QDialog other;
        other.setWindowTitle(QStringLiteral("Options"));
        std::unique_ptr<DialogAnswerer> answerer;
        const auto arm = [&] {
            // Waits for a "QFileDialog" while only a plain QDialog appears, so the answer function
            // is never needed. The short patience keeps the case quick.
            answerer = std::make_unique<DialogAnswerer>(
                "QFileDialog", [](QDialog&) { return QString(); }, DialogAnswerer::Repeat::NextOnly,
                kPatienceMs);
        };
        if (upBefore) {
            // open() returns at once, unlike exec(), so the dialog is already up when the answerer
            // is armed.
            other.open();
            arm();
            // Five times the patience, 500 ms, is ample time for a wrong closing to show up. A
            // dialog that was up before must survive it.
            QTest::qWait(5 * kPatienceMs);
            QVERIFY(other.isVisible());
            QCOMPARE(answerer->failure(), QStringLiteral("no QFileDialog came up"));
            other.reject();
        } else {
            arm();
            qint64 upMs = 0;
            QCOMPARE(execWithFailsafe(other, &upMs), int(QDialog::Rejected));
            // The lower bound shows that the dialog got its full 100 ms, the upper one that the
            // answerer closed it and not the failsafe.
            QVERIFY2(upMs >= kPatienceMs && upMs < kFailsafeMs / 2,
                     qPrintable(QString::number(upMs)));
            QVERIFY2(answerer->failure().startsWith(
                         QStringLiteral("no QFileDialog came up, but QDialog \"Options\"")),
                     qPrintable(answerer->failure()));
        }
        // A dialog of another kind must not count as seen in either row, even when the answerer
        // closed it.
        QCOMPARE(answerer->seen(), 0);
    }
};

QTEST_MAIN(DialogAnswererTest)
#include "DialogAnswererTest.moc"
