/*
 * Turns authored JSON values into engine types and words the messages that say why a value was
 * refused. Each reader checks type and range first and assigns its target last, so a refusal fills
 * `why` and leaves the target alone. Type and range refusals end in what Got says of the value,
 * and Got passes strings through Quoted to keep long content short. An unknown layer name goes to
 * UnknownKey, which suggests the nearest known name by edit distance. Nothing is kept between
 * calls.
 */
#include "engine/content/ValueReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {
namespace {

// A JSON number that a 32-bit float holds (JSON has no infinities, but 1e39 overflows).
bool Number(const Json& value, float& out) {
  if (!value.is_number()) return false;
  const double d = value.get<double>();
  // Compared as a double before the cast, since converting a double beyond the float range is
  // undefined behaviour.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

// Fills `out` as it goes: for [1, "a"] it has written out[0] by the time it fails. Callers
// therefore pass a local array and copy from it only on success.
bool Numbers(const Json& value, size_t count, float* out) {
  if (!value.is_array() || value.size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!Number(value[i], out[i])) return false;
  }
  return true;
}

// Levenshtein distance ignoring ASCII case, with one row kept instead of the whole table. After
// pass i, row[j] is the cost of turning the first i characters of `a` into the first j of `b`. For
// "ab" against "b" the row goes [0, 1], [1, 1], [2, 1], so the result is 1. Two swapped letters
// cost 2.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // row[j] still holds the previous pass's value here; it is saved because the next column
      // needs it as its diagonal after row[j] is overwritten.
      const size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

// The limit counts bytes of the source text, before escaping, so the result can be longer than
// kQuotedLength. When the cut lands inside a multi-byte character, `keep` steps back to its lead
// byte and the whole character is dropped.
std::string ValueReader::Quoted(std::string_view text) {
  size_t keep = text.size();
  if (keep > kQuotedLength) {
    keep = kQuotedLength;
    // Not inside a UTF-8 sequence: continuation bytes are 10xxxxxx.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  }
  std::string out = "\"";
  for (size_t i = 0; i < keep; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      static const char digits[] = "0123456789abcdef";
      out += "\\u00";
      out += digits[c >> 4];
      out += digits[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  if (keep < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

std::string ValueReader::Shown(const Json& value) {
  if (value.is_string()) return Quoted(value.get_ref<const std::string&>());
  std::string text;
  if (value.is_array()) {
    // Element by element, so that a long list is not written out whole to be cut.
    text = "[";
    // Stopping early means the text is already over the limit, so the cut below also removes the
    // closing bracket; a list shown with its own "]" at the end is complete.
    for (size_t i = 0; i < value.size() && text.size() <= kQuotedLength; ++i) {
      text += (i ? ", " : "") + Shown(value[i]);
    }
    text += "]";
  } else if (value.is_object()) {
    text = value.empty() ? "{}" : "{...}";
  } else {
    text = value.dump();
  }
  if (text.size() > kQuotedLength) text = text.substr(0, kQuotedLength) + "...";
  return text;
}

std::string ValueReader::Bounds(const FieldRule& rule) {
  auto number = [](double d) {
    char buffer[32];
    // Whole numbers below 1e15 print without a point or exponent, 30 as "30" and 2.5 as "2.5"; the
    // limit also keeps the digits well within the buffer.
    if (std::floor(d) == d && std::fabs(d) < 1e15) {
      std::snprintf(buffer, sizeof buffer, "%.0f", d);
    } else {
      std::snprintf(buffer, sizeof buffer, "%.9g", d);
    }
    return std::string(buffer);
  };
  // An infinite minimum or maximum means that side has no bound, and it is left out of the text.
  const bool low = rule.minimum > -std::numeric_limits<double>::infinity();
  const bool high = rule.maximum < std::numeric_limits<double>::infinity();
  if (low && high) return "from " + number(rule.minimum) + " to " + number(rule.maximum);
  if (low) return "of at least " + number(rule.minimum);
  if (high) return "of at most " + number(rule.maximum);
  return "of any size";
}

// Lists and objects are summed up rather than written out, so a large value cannot flood the
// message; what reaches the default case, such as a number, is dumped as JSON.
std::string ValueReader::Got(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "got null";
    case Json::value_t::boolean: return value.get<bool>() ? "got true" : "got false";
    case Json::value_t::string: return "got " + Quoted(value.get_ref<const std::string&>());
    case Json::value_t::object: return "got an object";
    case Json::value_t::array:
      return value.empty() ? "got an empty list" : "got a list of " + std::to_string(value.size());
    default: return "got " + value.dump();
  }
}

// Goes by the first letter's spelling, in either case; an empty noun gets "a ".
std::string ValueReader::WithArticle(std::string_view noun) {
  const bool vowel = !noun.empty() && std::string_view("AEIOUaeiou").find(noun[0]) != std::string_view::npos;
  return (vowel ? "an " : "a ") + std::string(noun);
}

std::string ValueReader::JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += names[i];
  }
  return text;
}

// The caller has already found that `key` is not known; this only words the message. Because the
// distance ignores case, "Size" against a known "size" has distance 0 and is suggested.
std::string ValueReader::UnknownKey(std::string_view what, std::string_view key,
                                    const std::vector<std::string>& known) {
  std::string text = "unknown " + std::string(what) + " " + Quoted(key);
  const std::string* best = nullptr;
  size_t bestDistance = 0;
  for (const std::string& name : known) {
    // The distance is at least the difference in length; a key that much longer or
    // shorter cannot be a slip, and a huge one would cost its length times the name's.
    const size_t gap = key.size() > name.size() ? key.size() - name.size() : name.size() - key.size();
    // The same limit as the final test below: 2 edits for names of up to 11 characters, then a
    // quarter of the length, so 3 from 12 on. For "postoin" against "postion" the distance is 2,
    // just within it.
    if (gap > std::max<size_t>(2, name.size() / 4)) continue;
    const size_t d = EditDistance(key, name);
    // Strictly less, so the earlier of two equally close names is kept.
    if (!best || d < bestDistance) {
      best = &name;
      bestDistance = d;
    }
  }
  // Close enough to be a slip of the keyboard rather than another word.
  if (best && bestDistance <= std::max<size_t>(2, best->size() / 4)) {
    return text + " (did you mean \"" + *best + "\"?)";
  }
  if (known.empty()) return text + " (nothing is expected here)";
  return text + " (expected one of " + JoinNames(known) + ")";
}

bool ValueReader::Bool(const Json& value, bool& out, std::string& why) {
  if (!value.is_boolean()) {
    why = "expected true or false, " + Got(value);
    return false;
  }
  out = value.get<bool>();
  return true;
}

// Only JSON integers pass; 3.0 is stored as a float and refused.
bool ValueReader::Int(const Json& value, int32_t& out, std::string& why) {
  // Unsigned values are tested first because is_number_integer is true for them too. Read as
  // int64_t, 18446744073709551615 would wrap to -1 and pass the range check.
  if (value.is_number_unsigned()) {
    const uint64_t u = value.get<uint64_t>();
    if (u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      out = static_cast<int32_t>(u);
      return true;
    }
  } else if (value.is_number_integer()) {
    const int64_t i = value.get<int64_t>();
    if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()) {
      out = static_cast<int32_t>(i);
      return true;
    }
  } else {
    why = "expected an integer, " + Got(value);
    return false;
  }
  why = "expected an integer from -2147483648 to 2147483647, " + Got(value);
  return false;
}

// Integers are accepted as well. A number too large for a float, such as 1e39, gets the same
// message as a value of the wrong type.
bool ValueReader::Float(const Json& value, float& out, std::string& why) {
  float number = 0.0f;
  if (!Number(value, number)) {
    why = "expected a number, " + Got(value);
    return false;
  }
  out = number;
  return true;
}

bool ValueReader::String(const Json& value, std::string& out, std::string& why) {
  if (!value.is_string()) {
    why = "expected a string, " + Got(value);
    return false;
  }
  out = value.get<std::string>();
  return true;
}

bool ValueReader::Vec2(const Json& value, Vector2& out, std::string& why) {
  float v[2];
  if (!Numbers(value, 2, v)) {
    why = "expected [x, y] (two numbers), " + Got(value);
    return false;
  }
  out = Vector2(v[0], v[1]);
  return true;
}

bool ValueReader::Vec3(const Json& value, Vector3& out, std::string& why) {
  float v[3];
  if (!Numbers(value, 3, v)) {
    why = "expected [x, y, z] (three numbers), " + Got(value);
    return false;
  }
  out = Vector3(v[0], v[1], v[2]);
  return true;
}

// Goes through math::FromEuler, so [0, 90, 0] gives a rotation that takes +z to +x.
bool ValueReader::Rotation(const Json& value, Quaternion& out, std::string& why) {
  float v[3];
  if (!Numbers(value, 3, v)) {
    why = "expected Euler angles in degrees [x, y, z], " + Got(value);
    return false;
  }
  out = math::FromEuler(Vector3(v[0], v[1], v[2]));
  return true;
}

// A number is accepted whether or not the table names that layer, and is not folded into range as
// FoldLayer would do: 32 is refused.
bool ValueReader::Layer(const Json& value, const LayerTable& layers, int& out, std::string& why) {
  if (value.is_string()) {
    const std::string name = value.get<std::string>();
    if (std::optional<int> layer = layers.Find(name)) {
      out = *layer;
      return true;
    }
    why = UnknownKey("layer", name, layers.Names());
    return false;
  }
  if (value.is_number_integer()) {
    // An unsigned value too large for int64_t wraps to a negative one, which the lower bound then
    // refuses.
    const int64_t i = value.get<int64_t>();
    if (i >= 0 && i < LayerTable::kCount) {
      out = static_cast<int>(i);
      return true;
    }
  }
  why = "expected a layer name or a number from 0 to 31, " + Got(value);
  return false;
}

bool ValueReader::Mask(const Json& value, const LayerTable& layers, LayerMask& out,
                       std::string& why) {
  if (value.is_number_integer()) {
    const int64_t i = value.get<int64_t>();
    // The range covers both the signed and the unsigned way to write 32 bits: -1 and 4294967295
    // each set all of them.
    if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<uint32_t>::max()) {
      out.bits = static_cast<uint32_t>(i);
      return true;
    }
  } else if (value.is_array()) {
    // Built up in a local mask, so that an unknown name late in the list leaves `out` untouched. A
    // name given twice sets the same bit again and changes nothing.
    LayerMask mask;
    for (const Json& element : value) {
      int layer = 0;
      // Layer would take a number as well; this check limits list elements to names.
      if (!element.is_string()) {
        why = "expected a layer name in the list, " + Got(element);
        return false;
      }
      if (!Layer(element, layers, layer, why)) return false;
      mask.bits |= 1u << layer;
    }
    out = mask;
    return true;
  }
  why = "expected a list of layer names or an integer mask, " + Got(value);
  return false;
}

// Names must match exactly, case included, and the result is the entry's own value, not its
// position. The names are gathered up front because both refusals list them.
bool ValueReader::Enum(const Json& value, std::span<const EnumEntry> entries, int32_t& out,
                       std::string& why) {
  std::vector<std::string> names;
  for (const EnumEntry& entry : entries) names.emplace_back(entry.name);
  if (!value.is_string()) {
    why = "expected one of " + JoinNames(names) + ", " + Got(value);
    return false;
  }
  const std::string name = value.get<std::string>();
  for (const EnumEntry& entry : entries) {
    if (entry.name == name) {
      out = entry.value;
      return true;
    }
  }
  why = "unknown value " + Quoted(name) + " (expected one of " + JoinNames(names) + ")";
  return false;
}

}  // namespace engine
