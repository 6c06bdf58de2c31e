/*
 * Hands drag-and-drop data to droppedFiles and compares the paths it returns: local files come
 * back in the order of the drop, and remote addresses or plain text give nothing. The null pointer
 * has its own test because the table's test builds a QMimeData for each case.
 */
#include "app/DroppedFiles.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

namespace talvik {
namespace {

struct DropCase {
    const char* name;
    QList<QUrl> urls;
    QString text;
    QStringList expected;
};

// GoogleTest finds this through the namespace of DropCase, so it has to stay beside the type.
void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class DroppedFilesCases : public ::testing::TestWithParam<DropCase> {};

TEST_P(DroppedFilesCases, KeepOnlyLocalFilesInOrder) {
    const DropCase& c = GetParam();
    QMimeData mime;
    // Empty fields are not set at all, so that NothingCarried is data without any format rather
    // than with an empty one.
    if (!c.urls.isEmpty()) mime.setUrls(c.urls);
    if (!c.text.isEmpty()) mime.setText(c.text);
    EXPECT_EQ(droppedFiles(&mime), c.expected);
}

// The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Drops, DroppedFilesCases,
                         ::testing::Values(DropCase{"TwoFilesInOrder",
                                                    {QUrl::fromLocalFile("/roms/b game.gb"),
                                                     QUrl::fromLocalFile("/roms/a.gbc")},
                                                    {},
                                                    {"/roms/b game.gb", "/roms/a.gbc"}},
                                           DropCase{"RemoteAddressesLeftOut",
                                                    {QUrl("https://example.org/x.gb"),
                                                     QUrl::fromLocalFile("/roms/x.gb"),
                                                     QUrl("ftp://host/y.gb")},
                                                    {},
                                                    {"/roms/x.gb"}},
                                           DropCase{"TextIsNoFile", {}, "/roms/typed.gb", {}},
                                           DropCase{"NothingCarried", {}, {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DroppedFiles, NoDataGivesNoFiles) {
    EXPECT_TRUE(droppedFiles(nullptr).isEmpty());
}

}  // namespace
}  // namespace talvik
