#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "app/Commands.h"

#ifndef STRETCHER_DEFAULT_CONTENT_DIR
#define STRETCHER_DEFAULT_CONTENT_DIR "content"
#endif

int main(int argc, char** argv) {
  CLI::App app{"stretcher-run: carry the casualties to safety before the chaser reaches them."};
  app.name("stretcher-run");
  AppOptions options;
  options.contentDir = STRETCHER_DEFAULT_CONTENT_DIR;
  std::string prefs;

  app.add_option("--content", options.contentDir, "Folder of the content JSON files")
      ->check(CLI::ExistingDirectory);
  app.add_option("--prefs", prefs,
                 "Preference file (default: $XDG_DATA_HOME/stretcher-run/prefs.json)");

  auto* play = app.add_subcommand("play", "Play the game in a window (the default)");
  auto* autoplay = app.add_subcommand("autoplay", "Play headless: a bot plays and the result is printed");
  // Checked here rather than by CLI11's ranges, which let NaN through.
  autoplay->add_option("--seconds", options.seconds, "Game time to run at most (up to 1000000)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            double seconds = 0.0;
            const char* begin = text.c_str();
            char* end = nullptr;
            seconds = std::strtod(begin, &end);
            if (end == begin || *end != '\0' || !std::isfinite(seconds) || seconds <= 0.0 ||
                seconds > AppOptions::kMaxSeconds) {
              return "expected a number of seconds above 0 and up to 1000000, got " + text;
            }
            return {};
          },
          "SECONDS"));
  auto* check = app.add_subcommand("check", "Validate every content file and list every problem");
  auto* schema = app.add_subcommand("schema", "Print the JSON Schema of the content format");
  auto* dump = app.add_subcommand("dump-level", "Build level N headless and print it as JSON");
  dump->add_option("N", options.level, "Level index")->required()->check(CLI::NonNegativeNumber);
  auto* preview = app.add_subcommand("preview", "Show level N from above in a window");
  preview->add_option("N", options.level, "Level index")->required()->check(CLI::NonNegativeNumber);
  app.require_subcommand(0, 1);
  // --content and --prefs may also come after the command.
  for (CLI::App* sub : {play, autoplay, check, schema, dump, preview}) sub->fallthrough();

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  }
  if (!prefs.empty()) options.prefsFile = prefs;

  try {
    if (*autoplay) return RunAutoplay(options);
    if (*check) return RunCheck(options);
    if (*schema) return RunSchema(options);
    if (*dump) return RunDumpLevel(options);
    if (*preview) return RunPreview(options);
    return RunPlay(options);
  } catch (const std::bad_alloc&) {
    // The content's own budgets keep it from here; say it plainly if it happens anyway.
    std::fprintf(stderr, "stretcher-run: out of memory\n");
    return kExitUsage;
  }
}
