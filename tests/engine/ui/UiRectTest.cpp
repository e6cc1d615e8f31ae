/*
 * Checks a UI element's pixel rectangle against hand-worked corners, running one element through a
 * table of layouts under a fixed parent.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/ui/UiRect.h"

using engine::PixelRect;
using engine::Vector2;

// A parent of 1080 × 1920 pixels away from the origin, at half a pixel per reference unit.
TEST(UiRect, PlacesElementsByAnchorsPivotAndSize) {
  struct Case {
    const char* name;
    // Anchors and pivot are fractions; position and size are in reference units, and size adds to
    // the span between the anchors. Stretched over 1080 pixels, -100 at half scale leaves 1030.
    Vector2 anchorMin, anchorMax, pivot, position, size;
    PixelRect expected;
  };
  const PixelRect parent{{100, 200}, {1180, 2120}};
  // For the right-top pivot, the anchor (1180, 2120) moves by (-10, -20) to give the max corner.
  // In the last case a width of -5 pixels becomes zero at x 640, not an inverted rectangle.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}, {{540, 1110}, {740, 1210}}},
      {"from the left-bottom corner", {0, 0}, {0, 0}, {0, 0}, {20, 40}, {100, 50}, {{110, 220}, {160, 245}}},
      {"pivot at the right-top corner", {1, 1}, {1, 1}, {1, 1}, {-20, -40}, {100, 50}, {{1120, 2075}, {1170, 2100}}},
      {"stretched with a margin all round", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {{125, 250}, {1155, 2070}}},
      {"stretched along the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {-80, 200}, {{120, 1995}, {1160, 2095}}},
      {"stretched, the pivot takes the change from one side", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {-100, -100}, {{100, 200}, {1130, 2070}}},
      {"smaller than nothing", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-10, 20}, {{640, 1155}, {640, 1165}}},
  };
  engine::Scene scene;
  // The element is shared, so each case must set every layout field or inherit the previous one's.
  auto& rect = scene.CreateObject("Element").AddComponent<engine::UiRect>();
  for (const Case& c : cases) {
    rect.anchorMin = c.anchorMin;
    rect.anchorMax = c.anchorMax;
    rect.pivot = c.pivot;
    rect.position = c.position;
    rect.size = c.size;
    const PixelRect placed = rect.Place(parent, 0.5f);
    EXPECT_EQ(placed, c.expected) << c.name << ": got " << placed.min.x << ", " << placed.min.y
                                  << " to " << placed.max.x << ", " << placed.max.y;
  }
}
