#pragma once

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
