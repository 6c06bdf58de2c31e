/*
 * Scales a frame up by whole pixels, encodes it as PNG in memory with libpng's simplified API and
 * hands the finished bytes to writeFileAtomically().
 */
#include "play/FramePng.h"

#include "app/AtomicFile.h"

#include <png.h>

#include <QByteArray>
#include <cstring>

namespace talvik::play {

bool writeFramePng(const std::vector<std::uint32_t>& frame, int width, int height, int scale,
                   const QString& path, QString* error) {
    const int outWidth = width * scale;
    const int outHeight = height * scale;
    std::vector<std::uint8_t> rgb(std::size_t(outWidth) * std::size_t(outHeight) * 3);
    for (int y = 0; y < outHeight; ++y)
        for (int x = 0; x < outWidth; ++x) {
            // Integer division repeats each source pixel: at scale 3, output x 0 to 2 read source
            // x 0, and output x 3 reads source x 1.
            const std::uint32_t pixel = frame[std::size_t((y / scale) * width + x / scale)];
            std::uint8_t* out = &rgb[(std::size_t(y) * std::size_t(outWidth) + std::size_t(x)) * 3];
            out[0] = std::uint8_t(pixel);
            out[1] = std::uint8_t(pixel >> 8);
            out[2] = std::uint8_t(pixel >> 16);
        }

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(outWidth);
    image.height = png_uint_32(outHeight);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // Given no buffer, libpng only works out the size needed; the second call does the writing.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
        if (error) *error = QString::fromLatin1(image.message);
        return false;
    }
    QByteArray png(qsizetype(size), '\0');
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr)) {
        if (error) *error = QString::fromLatin1(image.message);
        return false;
    }
    // size now holds the number of bytes written, so the array ends with the image.
    png.resize(qsizetype(size));
    return writeFileAtomically(path, png, error);
}

}  // namespace talvik::play
