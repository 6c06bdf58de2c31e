// The lists of unfinished flashes in the backup folder: which files are lists, where the next one
// goes, and what renaming a list's cartridges leaves of it.
#include "sram/KeptSaves.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

using namespace talvik;
using talvik::test::readFile;
using talvik::test::writeFile;

namespace {

QStringList namesOf(const std::vector<sram::UnfinishedSaves>& lists) {
    QStringList names;
    for (const sram::UnfinishedSaves& list : lists) names << QDir(list.listPath()).dirName();
    return names;
}

TEST(UnfinishedSaves, OnlyTheNamesGivenToListsAreListsInTheirOrder) {
    QTemporaryDir dir;
    for (const char* name :
         {"unfinished-flash-10.txt", "unfinished-flash.txt", "unfinished-flash-2.txt",
          "unfinished-flash-1.txt", "unfinished-flash-02.txt", "unfinished-flash-old.txt",
          "unfinished-flash-.txt", "unfinished-flash.txt.sav"})
        writeFile(dir.filePath(name), "TALVIK saves of an unfinished flash\n");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("unfinished-flash-3.txt")));

    EXPECT_EQ(
        namesOf(sram::UnfinishedSaves::waitingIn(dir.path())),
        (QStringList{"unfinished-flash.txt", "unfinished-flash-2.txt", "unfinished-flash-10.txt"}));
    // A name a folder takes is no list, but not free either.
    EXPECT_EQ(QDir(sram::UnfinishedSaves::unusedIn(dir.path()).listPath()).dirName(),
              "unfinished-flash-4.txt");
    EXPECT_EQ(QDir(sram::UnfinishedSaves::unusedIn(dir.filePath("none")).listPath()).dirName(),
              "unfinished-flash.txt");
}

TEST(UnfinishedSaves, RenamingTheCartridgesLeavesEverySaveLineAsItWas) {
    QTemporaryDir dir;
    const sram::UnfinishedSaves list(dir.path());
    writeFile(dir.filePath("ONE.sav"), QByteArray(8192, '1'));
    sram::KeptSave one{{"01AB02", "ONE", {sram::kKind64kbit, 3}}, {}, dir.filePath("ONE.sav")};
    // A save whose file is gone is named on reading, and stays listed.
    sram::KeptSave gone{{"03CD04", "GONE", {sram::kKind64kbit, 4}}, {}, dir.filePath("GONE.sav")};
    QString error;
    ASSERT_TRUE(list.write({one, gone}, {"aaaa", "bbbb"}, &error)) << error.toStdString();
    const QByteArray written = readFile(list.listPath());

    for (const QStringList& cartridges : {QStringList{"bbbb"}, QStringList{}}) {
        ASSERT_TRUE(list.nameCartridges(cartridges, &error)) << error.toStdString();
        QStringList problems;
        const sram::UnfinishedFlash flash = list.read(&problems);
        EXPECT_EQ(flash.cartridges, cartridges);
        ASSERT_EQ(flash.saves.size(), 1u);
        EXPECT_EQ(flash.saves[0].bytes, QByteArray(8192, '1'));
        EXPECT_EQ(problems.size(), 1);
    }
    ASSERT_TRUE(list.nameCartridges({"aaaa", "bbbb"}, &error));
    EXPECT_EQ(readFile(list.listPath()), written);
}

}  // namespace
