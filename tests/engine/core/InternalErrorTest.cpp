#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/InternalError.h"

using engine::InternalError;

// A stop says what broke, runs the app's handler (which leaves the evidence) once, and ends
// the program; a report runs the handler the same way without stopping, once.
TEST(InternalError, AStopRunsTheHandlerOnceThenEndsTheProgram) {
  EXPECT_DEATH_IF_SUPPORTED(
      {
        InternalError::SetHandler([](std::string_view what) {
          std::fprintf(stderr, "evidence of \"%s\" left\n", std::string(what).c_str());
          InternalError::Stop("again, inside the handler");
        });
        InternalError::Stop("a broken invariant");
      },
      "internal error: a broken invariant(.|\n)*evidence of \"a broken invariant\" left(.|\n)*internal error: again");

  int calls = 0;
  InternalError::SetHandler([&](std::string_view) { ++calls; });
  InternalError::Report("an exception in a frame");
  InternalError::Report("another");
  EXPECT_EQ(calls, 1);
  InternalError::SetHandler(nullptr);
}
