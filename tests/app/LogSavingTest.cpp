/*
 * Runs saveLogAs against a scripted file dialog and a counting message box, so no window opens.
 * Each test sets the dialog's answer, calls saveLogAs, then looks at the recorded request, the
 * error count, the folder variable and the disk. The log runs on a tick source set by hand, which
 * makes the stamps in the written file predictable. logDir goes in as the start folder and may
 * come back changed, so the tests check it after success, cancel and failure.
 */
#include "app/EventPump.h"
#include "app/FileDialogPort.h"
#include "app/Log.h"
#include "app/LogSaving.h"
#include "app/MessageBoxPort.h"
#include "app/TickSource.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace talvik {
namespace {

class ScriptedDialogs final : public FileDialogPort {
public:
    // An empty optional plays the user cancelling; a path plays the user's choice and is handed
    // back exactly as set.
    std::optional<QString> answer;
    FileDialogRequest asked;

    std::optional<QString> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QStringList> openFiles(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialogRequest& request) override {
        asked = request;
        return answer;
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override {
        return std::nullopt;
    }
};

class CountingMessages final : public MessageBoxPort {
public:
    int errors = 0;
    MessageResult show(const QString&, const QString&, MessageIcon icon, MessageButtons) override {
        if (icon == MessageIcon::Error) ++errors;
        return MessageResult::Ok;
    }
};

class LogSavingTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test writes without a valid
    // folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QTemporaryDir dir;
    // The tick source and the pump must stay above log, because members are built in declaration
    // order and log's constructor takes both.
    ManualTickSource ticks{0};
    NullEventPump pump;
    Log log{ticks, pump};
    ScriptedDialogs dialogs;
    CountingMessages messages;
    QString logDir = QStringLiteral("c:\\windows\\desktop");
};

TEST_F(LogSavingTest, AsksWithTheLogFilterAndStartFolder) {
    dialogs.answer = std::nullopt;
    EXPECT_FALSE(saveLogAs(log, dialogs, messages, logDir));
    EXPECT_EQ(
        dialogs.asked.filter,
        QStringLiteral("LOG-Files (*.log)|*.log|Text-files (*.txt)|*.txt|All files (*.*)|*.*"));
    EXPECT_EQ(dialogs.asked.defaultExtension, QStringLiteral("log"));
    EXPECT_TRUE(dialogs.asked.promptOverwrite);
    EXPECT_TRUE(dialogs.asked.folderMustExist);
    EXPECT_EQ(dialogs.asked.startDir, QStringLiteral("c:\\windows\\desktop"));
    EXPECT_EQ(logDir, QStringLiteral("c:\\windows\\desktop")) << "cancel changes nothing";
}

TEST_F(LogSavingTest, WritesEveryLineWithCrLfAndFollowsTheFolder) {
    // 12340 ms are 123 whole tenths of a second; the remaining 40 ms are dropped, which gives the
    // stamp 00123.
    ticks.set(12340);
    log.append(QStringLiteral("Scan done."));
    log.append(QString());
    const QString sub = dir.path() + QStringLiteral("/logs");
    QDir().mkpath(sub);
    // The name has no extension and the scripted dialog adds none, so the .log found below has to
    // come from saveLogAs.
    dialogs.answer = sub + QStringLiteral("/run");

    ASSERT_TRUE(saveLogAs(log, dialogs, messages, logDir));
    EXPECT_EQ(test::readFile(sub + QStringLiteral("/run.log")),
              QStringLiteral("\u2022 00123: Scan done.\r\n\r\n").toUtf8());
    // Separators are unified first, since the folder may come back in the platform's native form.
    EXPECT_EQ(QDir::fromNativeSeparators(logDir), sub);
    EXPECT_EQ(messages.errors, 0);
}

TEST_F(LogSavingTest, AnEmptyLogReplacesTheFileWithAnEmptyOne) {
    const QString path = dir.path() + QStringLiteral("/old.txt");
    test::writeFile(path, "previous contents");
    dialogs.answer = path;
    ASSERT_TRUE(saveLogAs(log, dialogs, messages, logDir));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST_F(LogSavingTest, AFailedWriteIsReportedAndKeepsTheStartFolder) {
    log.append(QStringLiteral("line"));
    // The parent folders don't exist and saving must not create them: one error box appears and
    // the start folder stays.
    dialogs.answer = dir.path() + QStringLiteral("/no/such/folder/run.log");
    EXPECT_FALSE(saveLogAs(log, dialogs, messages, logDir));
    EXPECT_EQ(messages.errors, 1);
    EXPECT_EQ(logDir, QStringLiteral("c:\\windows\\desktop"));
}

}  // namespace
}  // namespace talvik
