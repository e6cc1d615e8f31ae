/*
 * Decodes UTF-8 one code point at a time: the lead byte gives the length and first bits, each
 * continuation byte adds six more, and the result is checked before the index moves.
 */
#include "engine/ui/Utf8.h"

namespace engine::utf8 {

char32_t Next(std::string_view text, size_t& index) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(index);
  if (lead < 0x80) {
    ++index;
    return lead;
  }
  int length = 0;
  char32_t code = 0;
  char32_t smallest = 0;  // below this the sequence is overlong
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
    smallest = 0x10000;
  } else {
    ++index;
    return kReplacement;
  }
  // Must precede the loop, which reads the bytes after the lead unchecked.
  if (index + length > text.size()) {
    ++index;
    return kReplacement;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(index + i);
    if ((next & 0xC0) != 0x80) {
      ++index;
      return kReplacement;
    }
    code = (code << 6) | (next & 0x3F);
  }
  // C0 80 has the right shape but decodes to 0, below 0x80, so it is refused.
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++index;
    return kReplacement;
  }
  index += length;
  return code;
}

}  // namespace engine::utf8
