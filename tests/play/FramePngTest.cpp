/*
 * Writes a small frame with writeFramePng, reads the file back through libpng and compares each
 * enlarged pixel with its source, then checks that a failed write returns false with a reason.
 */
#include "play/FramePng.h"

#include <gtest/gtest.h>
#include <png.h>

#include <QTemporaryDir>
#include <cstring>

namespace talvik::play {
namespace {

TEST(FramePng, WritesThePixelsEnlarged) {
    // The low byte is red, then green, then blue: 0x00102030 must read back as 0x30, 0x20, 0x10.
    const std::vector<std::uint32_t> frame{0x000000FF, 0x0000FF00, 0x00FF0000,
                                           0x00102030, 0x00FFFFFF, 0x00000000};
    QTemporaryDir dir;
    const QString path = dir.filePath("shot.png");
    QString error;
    ASSERT_TRUE(writeFramePng(frame, 3, 2, 2, path, &error)) << error.toStdString();

    png_image image;
    // libpng wants the struct zeroed and its version set before the read begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.toLocal8Bit().constData()));
    image.format = PNG_FORMAT_RGB;
    ASSERT_EQ(image.width, 6u);
    ASSERT_EQ(image.height, 4u);
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // Each source pixel covers a 2 by 2 block: x 5, y 3 comes from index 1 * 3 + 2 = 5.
            const std::uint32_t pixel = frame[std::size_t((y / 2) * 3 + x / 2)];
            const std::uint8_t* at = &rgb[std::size_t((y * 6 + x) * 3)];
            EXPECT_EQ(at[0], pixel & 0xFF) << x << "," << y;
            EXPECT_EQ(at[1], (pixel >> 8) & 0xFF) << x << "," << y;
            EXPECT_EQ(at[2], (pixel >> 16) & 0xFF) << x << "," << y;
        }
}

TEST(FramePng, AFolderThatIsNotThereIsAnError) {
    QTemporaryDir dir;
    QString error;
    // The writer does not create the missing folder "none".
    EXPECT_FALSE(writeFramePng({0}, 1, 1, 1, dir.filePath("none/shot.png"), &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace talvik::play
