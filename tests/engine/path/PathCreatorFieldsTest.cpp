/*
 * Feeds a path component its points and normals angle through its field list and checks what it
 * builds from them. The list call resizes the target and then visits its elements one by one, and
 * each visit comes back to the writer for a vector. Three points give a path, one gives an error
 * that names the object and the field, and none gives neither a path nor an error.
 */
#include "engine/path/PathCreator.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/IgnoringFieldVisitor.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Writes a path component's fields the way content loading does: by name, through the
// component's own field list.
class PathFieldWriter final : public testing_support::IgnoringFieldVisitor {
 public:
  PathFieldWriter(std::vector<Vector3> points, float angle) : _points(std::move(points)), _angle(angle) {}

  void Float(std::string_view name, float& value) override {
    if (name == "globalNormalsAngle") value = _angle;
  }
  // The name is ignored and _element picks the point, so this is right only while List is running
  // its loop.
  void Vec3(std::string_view, Vector3& value) override { value = _points[_element]; }
  void List(std::string_view name, ListAccess& list) override {
    if (name != "points") return;
    list.Resize(_points.size());
    // The loop counts in the member itself, because VisitElement calls back into Vec3, which has
    // no other way to learn the index.
    for (_element = 0; _element < _points.size(); ++_element) list.VisitElement(*this, _element);
  }

 private:
  std::vector<Vector3> _points;
  float _angle;
  size_t _element = 0;
};

}  // namespace

TEST(PathCreator, PointsFromContentBuildThePathOrReportWhyNot) {
  struct Case {
    std::vector<Vector3> points;
    bool builds;
  };
  const Case cases[] = {
      {{{0, 0, 0}, {3, 0, 4}, {3, 0, 14}}, true},
      {{{1, 2, 3}}, false},
      {{}, false},  // no path, and nothing wrong with that
  };
  for (const Case& c : cases) {
    Scene scene;
    LogCapture log;
    PathCreator* creator = nullptr;
    {
      // The scope ends the build before any check runs; creator is declared outside it so that it
      // can still be read afterwards.
      auto build = scene.Build();
      creator = &scene.CreateObject("opening path").AddComponent<PathCreator>();
      PathFieldWriter writer(c.points, 90.0f);
      creator->Fields(writer);
    }
    if (c.builds) {
      const BezierPath* path = creator->Path();
      const VertexPath* vertexPath = creator->GetVertexPath();
      ASSERT_TRUE(path && vertexPath);
      EXPECT_EQ(path->globalNormalsAngle, 90.0f);
      // The chords are 5 and 10 long; the curve through the same points bends and so runs a little
      // longer than 15.
      EXPECT_NEAR(vertexPath->Length(), 15.0f, 0.5f);
      EXPECT_TRUE(log.ErrorLines().empty());
    } else {
      EXPECT_EQ(creator->Path(), nullptr);
      EXPECT_EQ(creator->GetVertexPath(), nullptr);
    }
    if (c.points.size() == 1) {
      ASSERT_EQ(log.ErrorLines().size(), 1u);
      EXPECT_TRUE(log.HasError("\"opening path\"")) << log.ErrorLines()[0];
      EXPECT_TRUE(log.HasError("\"points\"")) << log.ErrorLines()[0];
    }
    if (c.points.empty()) {
      EXPECT_TRUE(log.ErrorLines().empty());
    }
  }
}
