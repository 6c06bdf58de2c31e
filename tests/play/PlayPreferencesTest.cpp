/*
 * Stores the game window's settings and loads them again, and checks that a missing or unreadable
 * file yields the defaults instead of an error.
 */
#include "play/PlayPreferences.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace talvik::play {
namespace {

TEST(PlayPreferences, AreKeptInThePreviewFolder) {
    QTemporaryDir dir;
    const QString path = preferencesPath(dir.path() + QLatin1Char('/'));
    EXPECT_EQ(path, dir.filePath("preview/game-window.txt"));
    EXPECT_EQ(loadPreferences(path), PlayPreferences{}) << "defaults without a file";

    PlayPreferences changed;
    changed.keys.assign(Key::Start, {Qt::Key_Space});
    changed.model = Model::Dmg;
    changed.muted = true;
    QString error;
    // The preview folder does not exist yet, so storing has to create it.
    ASSERT_TRUE(storePreferences(path, changed, &error)) << error.toStdString();
    EXPECT_EQ(loadPreferences(path), changed);
}

TEST(PlayPreferences, WhatDoesNotReadFallsBackToTheDefaults) {
    QTemporaryDir dir;
    const QString path = dir.filePath("game-window.txt");
    // Each line is wrong in its own way: incomplete keys, an unknown model, a bad yes or no, and
    // no name at all.
    talvik::test::writeFile(path, "keys=up=1;down\nmodel=sgb\nmuted=yes\nnonsense\n");
    EXPECT_EQ(loadPreferences(path), PlayPreferences{});
}

}  // namespace
}  // namespace talvik::play
