#include <CLI/CLI.hpp>

#include <cstdio>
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
  autoplay->add_option("--seconds", options.seconds, "Game time to run at most")
      ->check(CLI::PositiveNumber);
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

  if (*autoplay) return RunAutoplay(options);
  if (*check) return RunCheck(options);
  if (*schema) return RunSchema(options);
  if (*dump) return RunDumpLevel(options);
  if (*preview) return RunPreview(options);
  return RunPlay(options);
}
