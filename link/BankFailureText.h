#pragma once

#include "link/FlashWriter.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace talvik::link {

// What went wrong with a bank, in words for the log: "verify mismatch at 0x004123", "chip not
// ready". `flashType` tells the two meanings of result 1 apart; `mismatch` is the flash address
// of the first byte found different, when the writer knows it.
QString bankFailureText(BankResult result, std::uint8_t flashType,
                        std::optional<std::uint32_t> mismatch);

}  // namespace talvik::link
