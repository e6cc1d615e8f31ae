/*
 * Parses JSON text and checks both outcomes: a document that can place JSON pointers back in the
 * text, or a refusal with one located problem. Accepted text gives a handle whose Locate turns a
 * pointer into a line and column, both counted from 1. Refused text gives an empty handle and adds
 * the reason to the caller's ContentProblems. The expected positions are counted from the
 * literals, so editing a literal moves them.
 */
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
  // An object member is placed at its key and a list element at its value: "/a" is column 3, where
  // the key's quote stands, not column 8, where the list opens. A pointer to something absent
  // falls back to its nearest existing ancestor, so "/a/9" gives the place of "/a" and "/nothing"
  // that of the root.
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
  // Escaping the slash before the tilde would spoil the result: the "~1" made from the slash would
  // then turn into "~01".
  EXPECT_EQ(JsonDocument::Child("/b", "d/e~"), "/b/d~1e~0");
}

TEST(JsonDocument, SyntaxErrorsGiveTheirLineAndColumn) {
  struct Case {
    const char* text;
    int line;
    int column;
  };
  // The place is where parsing breaks, not where the bad token starts: "tru" begins at column 7,
  // but the brace at column 10 is what ends the literal too early.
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
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(problems[0].message.rfind("not valid JSON: ", 0), 0u) << problems[0].message;
    EXPECT_EQ(problems[0].message.find("[json.exception"), std::string::npos);
  }
}

TEST(JsonDocument, NestingPastTheLimitIsOneProblemAtTheFirstBracketTooDeep) {
  const int depth = JsonDocument::kMaxDepth + 50;
  // Arrays and objects both count: each level here is an object holding an array.
  std::string text;
  for (int i = 0; i < depth; ++i) text += i % 2 ? "[" : "{\"a\":";
  engine::ContentProblems problems;
  // None of the brackets is closed, so the depth has to be reported without a second problem for
  // the unexpected end of the text.
  EXPECT_FALSE(JsonDocument::Parse(text, "deep.json", problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].file, "deep.json");
  EXPECT_EQ(problems[0].line, 1);
  // The bracket that opens level kMaxDepth + 1.
  size_t offset = 0;
  // Even levels open with the five characters {"a": and odd ones with a single bracket. For 100
  // levels that is 50 * 5 + 50 * 1 = 300 characters, which puts the next bracket at column 301.
  for (int level = 0; level < JsonDocument::kMaxDepth; ++level) offset += level % 2 ? 1 : 5;
  EXPECT_EQ(problems[0].column, static_cast<int>(offset) + 1);
  EXPECT_NE(problems[0].message.find("nested deeper than 100 levels"), std::string::npos)
      << problems[0].message;

  // At the limit itself the file reads.
  std::string deepest(JsonDocument::kMaxDepth, '[');
  deepest += std::string(JsonDocument::kMaxDepth, ']');
  engine::ContentProblems none;
  EXPECT_TRUE(JsonDocument::Parse(deepest, "t.json", none)) << none[0].ToString();
}

TEST(JsonDocument, WideObjectsAndListsArePlacedAndTheirDuplicatesFound) {
  // Past the few keys that are compared one by one, keys are looked up in a hash set.
  std::string text = "{\n";
  for (int i = 0; i < 5000; ++i) text += "\"k" + std::to_string(i) + "\": [" + std::to_string(i) + "],\n";
  text += "\"last\": [0, 1, 2, {\"x\": 3}]}";
  engine::ContentProblems problems;
  auto doc = JsonDocument::Parse(text, "t.json", problems);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->Locate("/k4999"), std::make_pair(5001, 1));
  EXPECT_EQ(doc->Locate("/k4999/0"), std::make_pair(5001, 11));
  EXPECT_EQ(doc->Locate("/last/3/x"), std::make_pair(5002, 20));
  EXPECT_EQ(doc->Root()["k17"][0], 17);

  // The closing brace is cut off to append a second "k1234" after all the other keys. A repeated
  // key refuses the document instead of replacing the earlier value.
  const std::string twice = text.substr(0, text.size() - 1) + ", \"k1234\": 1}";
  engine::ContentProblems found;
  EXPECT_FALSE(JsonDocument::Parse(twice, "t.json", found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].message.find("the key \"k1234\" is written twice"), std::string::npos);
}

TEST(JsonDocument, ATokenTooLongToQuoteIsCutInTheMessage) {
  const std::string text = "{\"a\": " + std::string(100000, 'x') + "}";
  engine::ContentProblems problems;
  EXPECT_FALSE(JsonDocument::Parse(text, "t.json", problems));
  ASSERT_EQ(problems.size(), 1u);
  // The length of the message must not grow with the token: 100000 bad characters still give fewer
  // than 200.
  EXPECT_LT(problems[0].message.size(), 200u) << problems[0].message;
}
