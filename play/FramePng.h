#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace talvik::play {

// Writes a frame of 0x00BBGGRR pixels (`width` a line) as a PNG file, each pixel `scale` times
// as wide and high.
bool writeFramePng(const std::vector<std::uint32_t>& frame, int width, int height, int scale,
                   const QString& path, QString* error);

}  // namespace talvik::play
