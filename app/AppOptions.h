#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the command line chose; every command reads what it needs.
struct AppOptions {
  std::filesystem::path contentDir;               // --content, default: the checkout's content/
  std::optional<std::filesystem::path> prefsFile;  // --prefs, default: the user's data folder
  // play and autoplay
  std::optional<uint32_t> runSeed;  // --run-seed: every level's run seed; default: fresh each load
  std::optional<std::filesystem::path> recordFile;  // --record FILE: each level's replay, FILE-<level>
  // play, autoplay: --audio-out, the mix rendered from game time into this WAV file (a
  // windowed run then opens no sound device)
  std::optional<std::filesystem::path> audioOut;
  // autoplay
  double seconds = 180.0;                 // --max-seconds (or --seconds): game time a level may take
  std::optional<int> autoplayLevel;       // --level: the first level, instead of the stored one
  std::optional<int> autoplayLevels;      // --levels: how many; default: to the last level
  bool autoplayCareless = false;          // --careless: the bot never steers
  // The longest autoplay run, in seconds of game time (about 11.5 days: a soak, not a game).
  static constexpr double kMaxSeconds = 1e6;
  // The latest showcase picture, in seconds.
  static constexpr double kMaxShowcaseSeconds = 600.0;
  // The highest level index the command line takes (the content's own count is checked
  // once it is loaded).
  static constexpr long long kMaxLevel = 1000000;
  int level = 0;                                   // dump-level / preview: the level index

  // play
  std::optional<int> playLevel;        // --level: the level to start on, instead of the stored one
  int windowWidth = 540;               // --window WxH, screen units
  int windowHeight = 960;
  bool fullscreen = false;             // --fullscreen
  bool autoPause = true;               // off with --no-auto-pause: no pause when the focus goes
  bool playAutoplay = false;           // --autoplay: the bot plays in the window, level after level
  std::optional<float> maxSeconds;     // --max-seconds: quit after this much game time
  // --quality auto|high|low: the drawing's, instead of the settings' (which the settings
  // screen sets)
  std::optional<std::string> quality;
  struct Screenshot {
    std::filesystem::path file;
    float atSeconds = 0.0f;            // game time
  };
  std::vector<Screenshot> screenshots;  // --screenshot FILE --at SECONDS, in pairs

  // preview
  std::optional<std::filesystem::path> previewOut;  // --out: draw offscreen into this PNG
  int previewWidth = 720;                           // --size WxH, pixels
  int previewHeight = 1280;

  // replay
  std::filesystem::path replayFile;  // FILE
  bool replayWindow = false;         // --window: shown in a window at real speed
  double replaySpeed = 1.0;          // --speed K: K times real speed in the window

  // showcase
  std::vector<Screenshot> showcaseShots;  // --out FILE --at SECONDS: offscreen pictures
  int showcaseWidth = 1280;               // --size WxH, pixels (screen units in a window)
  int showcaseHeight = 720;
};

// Exit statuses of every command.
enum ExitStatus : int { kExitDone = 0, kExitProblems = 1, kExitUsage = 2 };
