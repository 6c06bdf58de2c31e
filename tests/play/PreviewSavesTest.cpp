/*
 * Checks where the preview keeps its saves and how it tells them apart. A list or ROM path is
 * first turned into an identity, and load, store and pathFor then work with that identity. Loading
 * one that was never stored gives empty bytes.
 */
#include "play/PreviewSaves.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace talvik::play {
namespace {

class PreviewSaving : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Has to stay declared after dir, because members are set up in that order and this one needs
    // its path.
    PreviewSaves saves{dir.path() + QLatin1Char('/')};
};

TEST_F(PreviewSaving, EachListKeepsItsOwnSaveInThePreviewFolder) {
    const QString one = PreviewSaves::listIdentity(dir.filePath("lists/one.tmr"));
    // The same file name in another folder, so the name alone cannot be the identity.
    const QString other = PreviewSaves::listIdentity(dir.filePath("elsewhere/one.tmr"));
    const QString unsaved = PreviewSaves::listIdentity(QString());
    EXPECT_TRUE(saves.load(one).isEmpty()) << "nothing kept yet";

    QString error;
    ASSERT_TRUE(saves.store(one, QByteArray(131072, '1'), &error)) << error.toStdString();
    ASSERT_TRUE(saves.store(other, QByteArray(131072, '2'), &error));
    ASSERT_TRUE(saves.store(unsaved, QByteArray(131072, 'u'), &error));
    EXPECT_EQ(saves.load(one), QByteArray(131072, '1'));
    EXPECT_EQ(saves.load(other), QByteArray(131072, '2')) << "same name, another list";
    EXPECT_EQ(saves.load(unsaved), QByteArray(131072, 'u'));

    const QFileInfo file(saves.pathFor(one));
    EXPECT_EQ(file.absolutePath(), QDir(dir.filePath("preview")).absolutePath());
    EXPECT_TRUE(file.fileName().startsWith(QLatin1String("one-"))) << file.fileName().toStdString();
    EXPECT_TRUE(QFileInfo(saves.pathFor(unsaved)).fileName().startsWith("unsaved-list-"));
}

TEST_F(PreviewSaving, AListIsTheSameListHoweverItsPathIsSpelt) {
    // The relative path below is resolved against the current folder. The folder "lists" is never
    // created, so the ".." has to be resolved in the text of the path.
    QDir::setCurrent(dir.path());
    EXPECT_EQ(PreviewSaves::listIdentity(QStringLiteral("lists/../one.tmr")),
              PreviewSaves::listIdentity(dir.filePath("one.tmr")));
    EXPECT_NE(PreviewSaves::listIdentity(dir.filePath("one.tmr")),
              PreviewSaves::romIdentity(dir.filePath("one.tmr")))
        << "a ROM played on its own is not a list";
}

TEST_F(PreviewSaving, NamesOfEveryKindMakeFileNamesOfTheFolder) {
    // Holds characters that some file systems do not allow; the save must still land directly in
    // the preview folder.
    const QString odd = PreviewSaves::romIdentity(dir.filePath("a b:c*?\"<>|.gb"));
    QString error;
    ASSERT_TRUE(saves.store(odd, QByteArray("save"), &error)) << error.toStdString();
    EXPECT_EQ(saves.load(odd), QByteArray("save"));
    EXPECT_EQ(QFileInfo(saves.pathFor(odd)).absolutePath(),
              QDir(dir.filePath("preview")).absolutePath());
}

}  // namespace
}  // namespace talvik::play
