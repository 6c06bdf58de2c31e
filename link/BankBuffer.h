#pragma once

#include <array>
#include <cstdint>

namespace talvik::link {

// The link's one transfer buffer: 32 KB, of which a bank transfer uses the first 16 KB and an
// SRAM transfer the first 8 KB. The offset and page counter are what the bank loops advance.
struct BankBuffer {
    static constexpr int kSize = 32768;
    static constexpr int kBankBytes = 16384;
    static constexpr int kPageBytes = 256;

    std::array<std::uint8_t, kSize> bytes{};
    std::uint16_t offset = 0;
    std::uint16_t page = 0;

    void rewind() {
        offset = 0;
        page = 0;
    }
};

}  // namespace talvik::link
