/*
 * Turns command-line text into checked values, or into messages that say what is wrong with it.
 * The validators return an empty string for text they accept and a message for text they refuse,
 * as CLI11 expects. They capture their limits and range wording by value, since CLI11 runs them
 * after the function that made them has returned. Misread looks at the raw arguments, while
 * OneLine rewords an error that CLI11 has already raised. Nothing here prints or keeps state
 * between calls.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// 1000000 as "1000000", 0.5 as "0.5": no exponent, no trailing zeros.
std::string Plain(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  std::string s = text;
  // The decimal point stops the trim, so zeros of the whole part survive: 600 goes from
  // "600.000000" to "600." and, after the next line, to "600".
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

bool IsDigits(std::string_view text) {
  // The empty test matters: without it "" would pass, and so would a lone "-" once IsDecimal has
  // taken its sign off.
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Digits with an optional sign.
bool IsDecimal(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return IsDigits(text);
}

void FlagNames(const CLI::App& app, std::vector<std::string>& flags) {
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_expected_max() != 0) continue;  // a flag takes no value
    for (const std::string& name : option->get_lnames()) flags.push_back("--" + name);
  }
  // The empty filter asks CLI11 for all subcommands; the overload without an argument gives just
  // those already parsed.
  for (const CLI::App* sub : app.get_subcommands({})) FlagNames(*sub, flags);
}

}  // namespace

CLI::Validator CommandLine::WholeNumber(long long min, long long max) {
  const std::string range = "from " + std::to_string(min) + " to " + std::to_string(max);
  return CLI::Validator(
      [min, max, range](std::string& text) -> std::string {
        // Digits only, at most 18 of them: nothing a long long cannot hold.
        std::string_view digits = text;
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
        const bool fits = IsDecimal(text) && digits.size() <= 18;
        // Base 10 is given so that "010" reads as 10. Text that does not fit gets 0, but `fits`
        // refuses it even where 0 is in range.
        const long long value = fits ? std::strtoll(text.c_str(), nullptr, 10) : 0;
        if (!fits || value < min || value > max) {
          return "expected a whole number " + range + ", got " + text;
        }
        text = std::to_string(value);  // CLI11 would read a leading 0 as octal
        return {};
      },
      "N");
}

namespace {

// A finite number written in decimal (strtod also reads "nan", "inf" and hexadecimal) through
// to the end of the text, or nothing.
std::optional<double> DecimalReal(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  // In order: nothing was read, something is left over ("5s"), the number is hexadecimal, or it is
  // not finite. The last also catches overflow, since strtod turns "1e999" into infinity. An
  // exponent such as "1e3" is accepted.
  if (end == begin || *end != '\0' || text.find_first_of("xX") != std::string::npos || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

CLI::Validator CommandLine::Seconds(bool zeroAllowed, double max) {
  const std::string range = (zeroAllowed ? "from 0 to " : "above 0 and at most ") + Plain(max);
  return CLI::Validator(
      [zeroAllowed, max, range](std::string& text) -> std::string {
        const std::optional<double> value = DecimalReal(text);
        // `value` is tested first, so the comparisons never read an empty optional. The text is
        // left as written; only WholeNumber rewrites its text.
        if (!value || (zeroAllowed ? *value < 0.0 : *value <= 0.0) || *value > max) {
          return "expected a number of seconds " + range + ", got " + text;
        }
        return {};
      },
      "SECONDS");
}

CLI::Validator CommandLine::Number(const std::string& what, double min, double max, const std::string& name) {
  const std::string expected = "expected " + what + " from " + Plain(min) + " to " + Plain(max) + ", got ";
  return CLI::Validator(
      [min, max, expected](std::string& text) -> std::string {
        const std::optional<double> value = DecimalReal(text);
        if (!value || *value < min || *value > max) return expected + text;
        return {};
      },
      name);
}

// `width` and `height` are written only once every check has passed, so a refused size leaves the
// caller's values as they were.
std::string CommandLine::ParseSize(const std::string& text, int& width, int& height) {
  const std::string expected = "write WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxSide) +
                               " (for example 540x960)";
  const size_t x = text.find_first_of("xX");
  const std::string wide = x == std::string::npos ? text : text.substr(0, x);
  // Without an "x" the height is empty and fails IsDigits. A second "x" stays in the height, so
  // "5x6x7" fails there too.
  const std::string high = x == std::string::npos ? "" : text.substr(x + 1);
  if (!IsDigits(wide) || !IsDigits(high)) return "\"" + text + "\" is not a size: " + expected;
  // Seven digits are already past every limit; more would not fit an int.
  const int w = wide.size() > 7 ? kMaxSide + 1 : std::atoi(wide.c_str());
  const int h = high.size() > 7 ? kMaxSide + 1 : std::atoi(high.c_str());
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
    return "\"" + text + "\" is too large or too small: " + expected;
  }
  // The product is taken as a long long. 8192x8192 is 67108864 pixels, exactly kMaxPixels, and
  // passes.
  if (static_cast<long long>(w) * h > kMaxPixels) {
    return "\"" + text + "\" has more than " + std::to_string(kMaxPixels) + " pixels";
  }
  width = w;
  height = h;
  return {};
}

std::string CommandLine::Misread(const CLI::App& app, int argc, const char* const* argv) {
  std::vector<std::string> flags;
  FlagNames(app, flags);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // After a bare "--" the rest are plain arguments, which may hold an "=" freely.
    if (arg == "--") break;
    const size_t equals = arg.find('=');
    if (arg.rfind("--", 0) != 0 || equals == std::string_view::npos) continue;
    const std::string name(arg.substr(0, equals));
    // Flags are tried before the empty-value test, so "--careless=" is told that it takes no value
    // rather than that it needs one.
    for (const std::string& flag : flags) {
      if (flag == name) return name + " takes no value, got " + std::string(arg);
    }
    if (equals + 1 == arg.size()) {
      return name + " needs a value: write " + name + " VALUE or " + name + "=VALUE";
    }
  }
  return {};
}

std::string CommandLine::OneLine(const CLI::ParseError& error) {
  std::string text = error.what();
  // CLI11 writes some of its messages over two lines.
  for (char& c : text) {
    // Line breaks become spaces before the trim below, so one at the end goes too.
    if (c == '\n') c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return "stretcher-run: " + text + " (see --help)";
}
