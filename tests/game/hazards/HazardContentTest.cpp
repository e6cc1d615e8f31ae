/*
 * Breaks one field at a time in the default content texts, loads the result and checks the first
 * problem it reports. Each table row names the field to overwrite, the bad value and the problem
 * expected.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/game/content/DefaultContent.h"
#include "tests/game/hazards/FloorLevel.h"

using hazards_test::TemplateFields;
using testing_support::CheckedContent;
using testing_support::ContentTexts;

// A broken hazard or floor template is reported when the content loads, at its file and
// field.
TEST(HazardContent, ABrokenFieldIsReportedAtItsFileAndPlace) {
  const struct {
    const char* file;
    const char* id;
    const char* type;
    const char* field;
    engine::Json value;
    // Starts with the object's display name, not its id: hazard.hitBack is reported under
    // Roadblock, then the component type and the field.
    const char* path;     // of the problem
    const char* message;  // a part of it
  } cases[] = {
      {"hazards.json", "hazard.hitBack", "ObstacleHitBack", "force", 0, "Roadblock.ObstacleHitBack.force",
       "from 0.25 to 100"},
      {"hazards.json", "hazard.speedUp", "ObstacleSpeedUp", "time", -1, "Speed Pad.ObstacleSpeedUp.time",
       "from 0 to 60"},
      {"hazards.json", "hazard.hitBack", "ObstacleHitBack", "layer", engine::Json::array({"Players"}),
       "Roadblock.ObstacleHitBack.layer", "Players"},
      {"floors.json", "floor.walking.1", "ObstacleWalkingFloor", "walkSpeed", -0.5,
       "Walking Floor 1.ObstacleWalkingFloor.walkSpeed", "from 0 to 100"},
      {"floors.json", "floor.walking.1", "ObstacleWalkingFloor", "injured", "floor.walking.1",
       "Walking Floor 1.ObstacleWalkingFloor.injured", ""},
      {"floors.json", "floor.speedUp", "ObstacleSpeedUpFloor", "aid", nullptr,
       "Speed-up Floor.ObstacleSpeedUpFloor.aid", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Taken anew for each case, so a field broken by an earlier row cannot be the problem found
    // here.
    ContentTexts texts = ContentTexts::Default();
    TemplateFields(texts, c.file, c.id, c.type)[c.field] = c.value;
    const CheckedContent checked(texts);
    // Must stop the test when nothing was reported, since the next line reads element 0.
    ASSERT_FALSE(checked.problems.empty());
    const auto& p = checked.problems[0];
    EXPECT_EQ(p.file, std::string("content/") + c.file) << checked.ProblemText();
    EXPECT_EQ(p.path, c.path) << checked.ProblemText();
    // Matches a substring, so the wording around the range can change freely.
    EXPECT_NE(p.message.find(c.message), std::string::npos) << p.message;
    EXPECT_GT(p.line, 0);
  }
}
