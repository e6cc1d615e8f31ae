/*
 * Reads the command line into one AppOptions and runs the chosen command with it, whose result is
 * the exit status. Options and commands are registered first, each bound to a local variable or
 * straight to a field of the options. After the parse, the locals are checked against each other
 * and copied over, and the command is called last. A bad value therefore ends the program with a
 * message before any command has started.
 */
#include <CLI/CLI.hpp>

#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/BuildInfo.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "engine/core/StopSignal.h"

#ifndef __EMSCRIPTEN__
#include "app/ContentFolder.h"
#endif

int main(int argc, char** argv) {
  // Installed before all else, since the commands' loops poll StopSignal::ExitStatus to end early.
  engine::StopSignal::Install();
  CLI::App app{"stretcher-run: carry the casualties to safety before the chaser reaches them."};
  app.name("stretcher-run");
  bool version = false;
  app.add_flag("--version", version, "Print the version line and stop");
  // CLI11 keeps references to the variables bound below and fills them during the parse, so they
  // must all live until then.
  AppOptions options;
#ifdef __EMSCRIPTEN__
  options.contentDir = STRETCHER_DEFAULT_CONTENT_DIR;  // packed into the page, or the checkout's
#else
  options.contentDir = ContentFolder::Default();
#endif
  // An empty string means the option was not given, here and for the other text options below; the
  // matching field of the options then keeps its own default.
  std::string prefs;

  // The check covers only a folder named on the command line. The default one is tested after the
  // parse, when it is known whether the command needs it.
  app.add_option("--content", options.contentDir, "Folder of the content JSON files")
      ->check(CLI::ExistingDirectory);
  app.add_option("--prefs", prefs,
                 "Preference file (default: $XDG_DATA_HOME/stretcher-run/prefs.json)");

  auto* play = app.add_subcommand("play", "Play the game in a window (the default)");
  // Game times: a run's length (above 0) and a picture's moment (0 or later). A showcase's
  // pictures come within its first ten minutes: it only repeats itself after its first few
  // seconds, and drawing each frame up to a later time would take hours.
  const CLI::Validator gameSeconds = CommandLine::Seconds(false, AppOptions::kMaxSeconds);
  const CLI::Validator gameTime = CommandLine::Seconds(true, AppOptions::kMaxSeconds);
  const CLI::Validator showcaseTime = CommandLine::Seconds(true, AppOptions::kMaxShowcaseSeconds);
  const CLI::Validator levelIndex = CommandLine::WholeNumber(0, AppOptions::kMaxLevel);
  const CLI::Validator levelCount = CommandLine::WholeNumber(1, AppOptions::kMaxLevel);
  // A run seed: what a JSON line and a replay keep.
  std::string runSeed;
  // The upper bound is the largest 32-bit unsigned value, so the cast after the parse loses
  // nothing.
  const CLI::Validator runSeedText = CommandLine::WholeNumber(0, 4294967295LL);
  // -1 lies outside what levelIndex accepts and so means "not given"; 0 would not do, being a real
  // level.
  int playLevel = -1;
  std::string window;
  // 0 means "not given", as gameSeconds accepts only times above it.
  float maxSeconds = 0.0f;
  // Two parallel lists, paired by position after the parse: "--screenshot a.png --at 1
  // --screenshot b.png --at 2" gives {a.png, b.png} and {1, 2}.
  std::vector<std::string> shotFiles;
  std::vector<float> shotTimes;
  play->add_option("--level", playLevel, "Start on level N instead of the stored one")
      ->transform(levelIndex);
  play->add_option("--window", window, "Window size in screen units, WxH (default 540x960)");
  play->add_flag("--fullscreen", options.fullscreen, "Fill the screen (F11 toggles it)");
  bool noAutoPause = false;
  play->add_flag("--no-auto-pause", noAutoPause,
                 "Do not pause when the window loses the focus (a display without a window manager)");
  // runSeed, recordFile and audioOut are bound under both play and autoplay. They can share a
  // variable because at most one command is accepted.
  play->add_option("--run-seed", runSeed, "Seed every level's run with S, so that the same inputs play the same game")
      ->transform(runSeedText);
  std::string recordFile;
  play->add_option("--record", recordFile, "Record each level's run into FILE with -<level> before its extension");
  play->add_flag("--autoplay", options.playAutoplay,
                 "Let the bot play in the window (to watch it, or for --screenshot)");
  play->add_flag("--careless", options.autoplayCareless, "With --autoplay: the bot never steers");
  play->add_option("--max-seconds", maxSeconds, "Quit after this much game time")
      ->check(gameSeconds);
  std::string quality;
  play->add_option("--quality", quality,
                   "Drawing quality: auto (keeps 60 frames a second), high or low; default: the settings'")
      ->check(CLI::IsMember({"auto", "high", "low"}));
  std::string audioOut;
  play->add_option("--audio-out", audioOut,
                   "Render the mix from game time into this WAV file instead of playing it");
  play->add_option("--screenshot", shotFiles, "Save the frame as a PNG at the --at that follows")
      ->take_all();
  play->add_option("--at", shotTimes, "Game time in seconds of the --screenshot before it")
      ->take_all()->check(gameTime);

  auto* autoplay = app.add_subcommand("autoplay", "Play headless: a bot plays and the result is printed");
  // -1 and, for the count, 0 again stand for "not given": levelIndex starts at 0 and levelCount at
  // 1.
  int autoplayLevel = -1;
  int autoplayLevels = 0;
  autoplay->add_option("--level", autoplayLevel, "Start on level N instead of the stored one")
      ->transform(levelIndex);
  autoplay->add_flag("--careless", options.autoplayCareless,
                     "The bot never steers: the runner runs down the middle of the track");
  autoplay->add_option("--run-seed", runSeed, "Seed every level's run with S, so that runs repeat")
      ->transform(runSeedText);
  autoplay->add_option("--record", recordFile, "Record each level's run into FILE with -<level> before its extension");
  autoplay->add_option("--levels", autoplayLevels, "Play K levels (default: up to the last one)")
      ->transform(levelCount);
  autoplay->add_option("--audio-out", audioOut, "Render the mix from game time into this WAV file");
  // One option under two names. It writes straight into the options, so without it the default of
  // AppOptions stands.
  autoplay->add_option("--max-seconds,--seconds", options.seconds,
                       "Game time a level may take before the bot gives up on it (up to 1000000)")
      ->check(gameSeconds);
  auto* check = app.add_subcommand("check", "Validate every content file and list every problem");
  auto* schema = app.add_subcommand("schema", "Print the JSON Schema of the content format");
  auto* dump = app.add_subcommand("dump-level", "Build level N headless and print it as JSON");
  // dump-level and preview fill the same field. Being required, N is set whenever either of them
  // runs.
  dump->add_option("N", options.level, "Level index")->required()->transform(levelIndex);
  auto* preview = app.add_subcommand("preview", "Show level N from above (in a window, or into a PNG)");
  preview->add_option("N", options.level, "Level index")->required()->transform(levelIndex);
  std::string previewOut;
  std::string previewSize;
  preview->add_option("--out", previewOut, "Draw offscreen into this PNG (no display needed)");
  preview->add_option("--size", previewSize, "Picture size in pixels, WxH (default 720x1280)");
  auto* showcase = app.add_subcommand(
      "showcase", "Show every clip, puppets falling and getting up, and each effect (in a window, or into PNGs)");
  std::vector<std::string> showcaseOut;
  std::vector<float> showcaseAt;
  std::string showcaseSize;
  showcase->add_option("--out", showcaseOut, "Draw offscreen into this PNG at the --at that follows")->take_all();
  showcase->add_option("--at", showcaseAt, "Seconds into the showcase of the --out before it (default 4)")
      ->take_all()->check(showcaseTime);
  showcase->add_option("--size", showcaseSize, "Picture size in pixels, WxH (default 1280x720)");
  auto* replay = app.add_subcommand(
      "replay", "Play a recorded run back headless and check it reaches the recorded states (or show it in a window)");
  std::string replayFile;
  replay->add_option("FILE", replayFile, "A replay that play or autoplay recorded")->required();
  replay->add_flag("--window", options.replayWindow, "Show it in a window at the recorded speed");
  // The lower bound keeps the speed above zero, because RunReplay divides each frame's time by it:
  // at 2 a frame is due after half its recorded time.
  replay->add_option("--speed", options.replaySpeed, "In the window, K times the recorded speed (up to 100)")
      ->check(CommandLine::Number("a speed", 0.01, 100.0, "K"));
  // No command at all is allowed and ends in RunPlay below; a second one is a parse error.
  app.require_subcommand(0, 1);
  // --content and --prefs may also come after the command.
  for (CLI::App* sub : {play, autoplay, check, schema, dump, preview, showcase, replay}) sub->fallthrough();

  // Returns the exit status as well as printing, so that a failed check can end main in one
  // statement.
  const auto usage = [](const std::string& message) {
    std::fprintf(stderr, "stretcher-run: %s\n", message.c_str());
    return kExitUsage;
  };
  // Looks at the raw arguments before CLI11 does, with every option and command already registered
  // on the app. An empty answer lets the parse go ahead.
  if (const std::string misread = CommandLine::Misread(app, argc, argv); !misread.empty()) {
    return usage(misread + " (see --help)");
  }
  // CallForHelp derives from ParseError, so it must be caught first; the other way round, --help
  // would be reported as a usage error.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "%s\n", CommandLine::OneLine(e).c_str());
    return kExitUsage;
  }
  // Answered before the search for a content folder, so --version works without one.
  if (version) {
    std::printf("%s\n", BuildInfo::VersionLine().c_str());
    return kExitDone;
  }
  if (!prefs.empty()) options.prefsFile = prefs;
  // Tested as text so that a seed of 0 still counts as given. The validator has already held it to
  // 32 bits.
  if (!runSeed.empty()) options.runSeed = static_cast<uint32_t>(std::stoull(runSeed));
  if (!recordFile.empty()) options.recordFile = recordFile;
  options.replayFile = replayFile;
  if (!audioOut.empty()) options.audioOut = audioOut;
#ifndef __EMSCRIPTEN__
  // The schema stands without content; every other command needs it.
  if (app.get_option("--content")->count() == 0 && !*schema && !std::filesystem::is_directory(options.contentDir)) {
    // Reached only with the default folder, since one named by --content has passed its check. The
    // message lists every candidate, separated by commas.
    std::string looked;
    for (const std::filesystem::path& folder : ContentFolder::Candidates()) {
      looked += (looked.empty() ? "" : ", ") + folder.string();
    }
    std::fprintf(stderr, "stretcher-run: no content folder found (looked in %s); --content DIR names one\n",
                 looked.c_str());
    return kExitUsage;
  }
#endif

  if (!window.empty()) {
    // ParseSize returns what is wrong with the text, or an empty string when the size was read.
    if (std::string e = CommandLine::ParseSize(window, options.windowWidth, options.windowHeight); !e.empty()) {
      return usage("--window: " + e);
    }
  }
  if (!previewSize.empty()) {
    if (std::string e = CommandLine::ParseSize(previewSize, options.previewWidth, options.previewHeight); !e.empty()) {
      return usage("--size: " + e);
    }
  }
  if (!showcaseSize.empty()) {
    if (std::string e = CommandLine::ParseSize(showcaseSize, options.showcaseWidth, options.showcaseHeight); !e.empty()) {
      return usage("--size: " + e);
    }
  }
  // Times may be left out altogether, but not in part: two pictures with one time are refused, as
  // is a time without a picture.
  if (!showcaseAt.empty() && showcaseAt.size() != showcaseOut.size()) {
    return usage("every --out FILE needs an --at SECONDS, or none has one (got " + std::to_string(showcaseOut.size()) +
                 " pictures and " + std::to_string(showcaseAt.size()) + " times)");
  }
  for (size_t i = 0; i < showcaseOut.size(); ++i) {
    // A non-empty list is also what makes RunShowcase draw offscreen instead of opening a window.
    options.showcaseShots.push_back({showcaseOut[i], showcaseAt.empty() ? 4.0f : showcaseAt[i]});
  }
  // Unlike the showcase, no default time exists here, so the counts must be equal even when no
  // time is given.
  if (shotFiles.size() != shotTimes.size()) {
    return usage("every --screenshot FILE needs an --at SECONDS (got " + std::to_string(shotFiles.size()) +
                 " screenshots and " + std::to_string(shotTimes.size()) + " times)");
  }
  for (size_t i = 0; i < shotFiles.size(); ++i) options.screenshots.push_back({shotFiles[i], shotTimes[i]});
  if (playLevel >= 0) options.playLevel = playLevel;
  options.autoPause = !noAutoPause;
  if (autoplayLevel >= 0) options.autoplayLevel = autoplayLevel;
  // Left unset without --levels, which the option's help describes as playing up to the last
  // level.
  if (autoplayLevels > 0) options.autoplayLevels = autoplayLevels;
  if (maxSeconds > 0.0f) options.maxSeconds = maxSeconds;
  if (!quality.empty()) options.quality = quality;
  if (!previewOut.empty()) options.previewOut = previewOut;

  try {
    // A subcommand converts to true when it was on the command line. At most one was, so the order
    // of these tests does not matter.
    if (*autoplay) return RunAutoplay(options);
    if (*check) return RunCheck(options);
    if (*schema) return RunSchema(options);
    if (*dump) return RunDumpLevel(options);
    if (*preview) return RunPreview(options);
    if (*showcase) return RunShowcase(options);
    if (*replay) return RunReplay(options);
    // Serves both an explicit play and a command line that names no command.
    return RunPlay(options);
  } catch (const std::bad_alloc&) {
    // The content's own budgets keep it from here; say it plainly if it happens anyway.
    std::fprintf(stderr, "stretcher-run: out of memory\n");
    // Only running out of memory is handled here. The command's own objects are gone by now, and
    // the message is a fixed text that needs no string built.
    return kExitUsage;
  }
}
