#include <gtest/gtest.h>

#include "engine/content/JsonDocument.h"

using engine::JsonDocument;

TEST(JsonDocument, PlacesEveryValueAndKey) {
  const std::string text =
      "{\n"
      "  \"a\": [1, -2.5e3, true, null, \"x\\\"y\\\\\"],\n"
      "  \"b\": {\"c\": {}, \"d/e\": []}\n"
      "}";
  engine::ContentProblems problems;
  auto doc = JsonDocument::Parse(text, "t.json", problems);
  ASSERT_TRUE(doc) << (problems.empty() ? "" : problems[0].ToString());
  struct Case {
    const char* pointer;
    int line;
    int column;
  };
  const Case cases[] = {
      {"", 1, 1},      {"/a", 2, 3},      {"/a/0", 2, 9},   {"/a/1", 2, 12}, {"/a/2", 2, 20},
      {"/a/3", 2, 26}, {"/a/4", 2, 32},   {"/b", 3, 3},     {"/b/c", 3, 9},  {"/b/d~1e", 3, 18},
      {"/b/c/zz", 3, 9}, {"/a/9", 2, 3},  {"/nothing", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    EXPECT_EQ(doc->Locate(c.pointer), std::make_pair(c.line, c.column));
  }
  EXPECT_EQ(doc->Root()["a"][4], "x\"y\\");
  EXPECT_EQ(JsonDocument::Child("/b", "d/e~"), "/b/d~1e~0");
}

TEST(JsonDocument, SyntaxErrorsGiveTheirLineAndColumn) {
  struct Case {
    const char* text;
    int line;
    int column;
  };
  const Case cases[] = {
      {"", 1, 1},
      {"{\"a\": 1,\n \"b\" 2}", 2, 6},
      {"{\"a\": [1, 2}\n", 1, 12},
      {"{\"a\": tru}", 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::ContentProblems problems;
    EXPECT_FALSE(JsonDocument::Parse(c.text, "t.json", problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, c.line);
    EXPECT_EQ(problems[0].column, c.column);
    EXPECT_EQ(problems[0].message.rfind("not valid JSON: ", 0), 0u) << problems[0].message;
    EXPECT_EQ(problems[0].message.find("[json.exception"), std::string::npos);
  }
}
