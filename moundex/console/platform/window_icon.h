// moundex's icon (packaging/icons/moundex.svg) for its window, so that a task
// bar or a window switcher shows it beside the window's title.
#pragma once

#include <array>
#include <cstdint>

namespace moundex {

inline constexpr int WindowIconSize = 48;
// Row by row from the top, each pixel 0xAARRGGBB.
extern const std::array<std::uint32_t, WindowIconSize * WindowIconSize> WindowIconPixels;

}  // namespace moundex
