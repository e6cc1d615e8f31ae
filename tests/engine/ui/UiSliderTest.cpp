#include "engine/ui/UiSlider.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/ui/OverlayFixture.h"

namespace {

using testing_support::OverlayFixture;

// A slider 600 units wide in the middle of a 1080 × 1920 screen (pixels = units, y up):
// its left edge at x 240, its right edge at 840.
struct SliderScene : OverlayFixture {
  SliderScene() : OverlayFixture(1080, 1920) {
    engine::UiScreen& ui = Screen("Screen");
    engine::GameObject& object = Element("Slider", ui.gameObject(), {0.5f, 0.5f}, {600, 150});
    object.AddComponent<engine::UiButton>();
    fill = Element("Fill", object, {0.0f, 0.5f}, {0, 20}).GetComponent<engine::UiRect>();
    knob = Element("Knob", object, {0.5f, 0.5f}, {60, 60}).GetComponent<engine::UiRect>();
    slider = &object.AddComponent<engine::UiSlider>();
    slider->fill = fill;
    slider->knob = knob;
    slider->SetValue(0.5f);
    slider->onChanged.Add([this](float v) { heard.push_back(v); });
    Frames(1);
  }
  engine::UiSlider* slider = nullptr;
  engine::UiRect* fill = nullptr;
  engine::UiRect* knob = nullptr;
  std::vector<float> heard;
};

TEST(UiSlider, FollowsTheDragThatHoldsItAcrossItsWidthAndPastItsEnds) {
  SliderScene s;
  // Down on the slider's first quarter, then along and out past its right end.
  s.Play(engine::PointerScript().Press(0.0f, {390, 960}).Move(0.1f, {390, 960}).Glide(0.5f, {1000, 900}).Release(0.6f));
  ASSERT_FALSE(s.heard.empty());
  EXPECT_NEAR(s.heard.front(), 0.25f, 0.01f);  // where it went down
  EXPECT_FLOAT_EQ(s.slider->value, 1.0f);       // held at the end past it
  for (size_t i = 1; i < s.heard.size(); ++i) EXPECT_GT(s.heard[i], s.heard[i - 1]);
  EXPECT_FLOAT_EQ(s.fill->anchorMax.x, 1.0f);
  EXPECT_FLOAT_EQ(s.knob->anchorMin.x, 1.0f);

  // A pointer that goes down elsewhere and crosses it moves nothing.
  s.heard.clear();
  s.Play(engine::PointerScript().Press(0.0f, {540, 300}).Glide(0.4f, {300, 960}).Release(0.5f));
  EXPECT_TRUE(s.heard.empty());
  EXPECT_FLOAT_EQ(s.slider->value, 1.0f);
}

TEST(UiSlider, ShowsAValueCodeSetsWithoutTellingItsListeners) {
  SliderScene s;
  s.slider->SetValue(0.2f);
  EXPECT_FLOAT_EQ(s.fill->anchorMax.x, 0.2f);
  EXPECT_FLOAT_EQ(s.knob->anchorMax.x, 0.2f);
  s.slider->SetValue(7.0f);
  EXPECT_FLOAT_EQ(s.slider->value, 1.0f);
  EXPECT_TRUE(s.heard.empty());
}

}  // namespace
