#pragma once

// The files and keys of the footwear card form.
namespace ShoesSettings {

// The participant's materials dictionary beside the program: one section per
// material, its single key "Matter" holding the same text.
inline constexpr const char* MatterFile = "ShoesMatter.ini";
inline constexpr const char* MatterKey = "Matter";

} // namespace ShoesSettings
