#pragma once

#include <string>

#include <CLI/CLI.hpp>

// The command line's own rules, which CLI11's defaults get wrong for people: numbers in
// decimal only (CLI11 reads 0x10 as 16 and 010 as 8), ranges written as people write
// them, flags that take no value, options that need a value, and sizes a window or a
// picture can have. Every message is one line.
struct CommandLine {
  // The largest side of a window or a picture, in pixels, and the most pixels in one:
  // 256 MB at 4 bytes a pixel (the renderer holds several buffers of that size).
  static constexpr int kMaxSide = 8192;
  static constexpr long long kMaxPixels = (256LL << 20) / 4;

  // A whole number in decimal digits, from `min` to `max`.
  static CLI::Validator WholeNumber(long long min, long long max);
  // A number of seconds: above 0 (or from 0, with `zeroAllowed`) up to `max`.
  static CLI::Validator Seconds(bool zeroAllowed, double max);
  // A decimal number from `min` to `max`, both included (a speed, a factor): "a speed"
  // names it in the message.
  static CLI::Validator Number(const std::string& what, double min, double max, const std::string& name);
  // "540x960" into a width and a height within the limits above; empty when it is one,
  // else what is wrong.
  static std::string ParseSize(const std::string& text, int& width, int& height);
  // An argument the parser would misread, as a message, or empty: a flag given a value
  // ("--careless=2"), or an option given an empty one ("--prefs="), which CLI11 would
  // fill with the next argument.
  static std::string Misread(const CLI::App& app, int argc, const char* const* argv);
  // The one line a parse error prints: "stretcher-run: --level: ... (see --help)".
  static std::string OneLine(const CLI::ParseError& error);
};
