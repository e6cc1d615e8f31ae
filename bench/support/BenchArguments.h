#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#ifndef STRETCHER_DEFAULT_CONTENT_DIR
#define STRETCHER_DEFAULT_CONTENT_DIR "content"
#endif

// A benchmark's command line: its own words, and the content folder, found the way the
// executable finds it (the checkout's content/ unless --content names another).
namespace bench_support {

struct BenchArguments {
  std::filesystem::path contentDir = STRETCHER_DEFAULT_CONTENT_DIR;
  std::vector<std::string> positional;
};

// `--content DIR` and the words left; --help, or --content without a folder, print the
// usage and end the program (status 0 and 2).
inline BenchArguments ParseArguments(int argc, char** argv, const char* name, const char* words) {
  BenchArguments args;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--content" && i + 1 < argc) {
      args.contentDir = argv[++i];
    } else if (arg == "--help" || arg == "-h" || arg == "--content") {
      std::fprintf(arg == "--content" ? stderr : stdout, "usage: %s %s [--content DIR]\n", name, words);
      std::exit(arg == "--content" ? 2 : 0);
    } else {
      args.positional.emplace_back(arg);
    }
  }
  return args;
}

// `word` as a whole number from 0 up; anything else (a typo, a sign, trailing letters) ends
// the benchmark `name` with its usage and status 2, rather than measuring something else.
inline int WholeNumber(const std::string& word, const char* name, const char* words) {
  int value = -1;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || value < 0) {
    std::fprintf(stderr, "%s: \"%s\" is not a whole number\nusage: %s %s [--content DIR]\n", name, word.c_str(), name,
                 words);
    std::exit(2);
  }
  return value;
}

// One file of the content folder as (its name in the folder, its text), for benchmarks that
// load a few files alone; a file that cannot be read ends the benchmark `name` with status 2.
inline std::pair<std::string, std::string> ContentFile(const BenchArguments& args, const std::string& file,
                                                        const char* name) {
  const std::filesystem::path path = args.contentDir / file;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || text.str().empty()) {
    std::fprintf(stderr, "%s: cannot read the content file %s (--content names the folder)\n", name,
                 path.generic_string().c_str());
    std::exit(2);
  }
  return {"content/" + file, text.str()};
}

}  // namespace bench_support
