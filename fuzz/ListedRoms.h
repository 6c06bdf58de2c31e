#pragma once

namespace talvik::fuzz {

// ROM files in the scratch folder that list inputs can name: "a.gb" (one bank, no SRAM),
// "b.gbc" (two banks, 32 KB SRAM) and "c.gb" (four banks of which the last three are fill).
void writeListedRoms();

}  // namespace talvik::fuzz
