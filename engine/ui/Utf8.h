#pragma once

#include <cstddef>
#include <string_view>

namespace engine::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// The code point that starts at `index` of `text`, moving `index` past it. A byte that does
// not start a well-formed sequence (a stray continuation byte, a truncated or overlong
// sequence, a surrogate, a value past U+10FFFF) reads as U+FFFD and moves one byte on, so
// that what follows it still reads. `index` must be below text.size().
char32_t Next(std::string_view text, size_t& index);

}  // namespace engine::utf8
