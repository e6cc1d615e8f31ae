/*
 * Exercises a component that holds a path together with its sampled form and tells subscribers
 * when the path changes. SetPath samples first and notifies afterwards, so a listener can read the
 * new vertices from inside its callback. A path that cannot be sampled clears both forms, is
 * logged, and is still announced. Subscribe hands back a key that Unsubscribe takes, and
 * instantiating a template copies the path but leaves the subscriptions behind.
 */
#include "engine/path/PathCreator.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// A huge length still gives a path here as long as it is finite; it is refused only later, when
// SetPath samples it.
BezierPath Line(float length, float normalsAngle = 0.0f) {
  const std::vector<Vector3> points = {{0, 0, 0}, {0, 0, length}};
  auto path = BezierPath::Through(points);
  path->globalNormalsAngle = normalsAngle;
  return *path;
}

}  // namespace

TEST(PathCreator, SetPathSamplesItThenNotifiesEveryListenerInOrder) {
  Scene scene;
  auto& creator = scene.CreateObject("track").AddComponent<PathCreator>();
  EXPECT_EQ(creator.Path(), nullptr);
  EXPECT_EQ(creator.GetVertexPath(), nullptr);

  std::vector<std::string> heard;
  const int first = creator.Subscribe([&] {
    // Reading the vertices inside the callback proves the order: were listeners told before the
    // sampling, the first entry would be "first, no path".
    const VertexPath* vertexPath = creator.GetVertexPath();
    heard.push_back(vertexPath ? "first " + std::to_string(static_cast<int>(vertexPath->Length())) : "first, no path");
  });
  creator.Subscribe([&] { heard.push_back("second"); });

  creator.SetPath(Line(10.0f));
  const BezierPath* path = creator.Path();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->NumSegments(), 1u);
  EXPECT_EQ(heard, (std::vector<std::string>{"first 10", "second"}));

  creator.SetPath(Line(20.0f));
  const VertexPath* vertexPath = creator.GetVertexPath();
  ASSERT_NE(vertexPath, nullptr);
  EXPECT_NEAR(vertexPath->Length(), 20.0f, 1e-4f);
  creator.Unsubscribe(first);
  creator.SetPath(Line(5.0f));
  // The third SetPath adds only "second", since the first listener's key was given back before it.
  EXPECT_EQ(heard, (std::vector<std::string>{"first 10", "second", "first 20", "second", "second"}));
}

TEST(PathCreator, AListenerMayUnsubscribeItselfWhileNotified) {
  Scene scene;
  auto& creator = scene.CreateObject("track").AddComponent<PathCreator>();
  int once = 0;
  int always = 0;
  int key = 0;
  // The callback needs its own key, which is known only once Subscribe has returned. So key is
  // declared beforehand and captured by reference, and the callback first runs in SetPath, after
  // the assignment.
  key = creator.Subscribe([&] {
    ++once;
    creator.Unsubscribe(key);
  });
  creator.Subscribe([&] { ++always; });
  creator.SetPath(Line(1.0f));
  creator.SetPath(Line(2.0f));
  EXPECT_EQ(once, 1);
  // A count of 2 shows that removing the first listener in mid-round does not make the round skip
  // the one after it.
  EXPECT_EQ(always, 2);
}

TEST(PathCreator, ACopyOfATemplateCarriesItsPathButNotItsListeners) {
  Scene scene;
  auto& tmpl = scene.CreateTemplate("lane");
  auto& original = tmpl.AddComponent<PathCreator>();
  const std::vector<Vector3> points = {{0, 0, 0}, {0, 0, 10}, {5, 0, 15}};
  auto path = BezierPath::Through(points);
  path->globalNormalsAngle = 90.0f;
  original.SetPath(*path);
  int heard = 0;
  // Subscribed after SetPath, so heard would count only a notification caused by the copying.
  original.Subscribe([&] { ++heard; });

  auto& copy = scene.Instantiate(tmpl);
  const auto* copied = copy.GetComponent<PathCreator>();
  ASSERT_NE(copied, nullptr);
  const BezierPath* copiedPath = copied->Path();
  const VertexPath* copiedVertices = copied->GetVertexPath();
  const VertexPath* originalVertices = original.GetVertexPath();
  ASSERT_TRUE(copiedPath && copiedVertices && originalVertices);
  // Different addresses with equal contents: the copy has a path of its own, not a share in the
  // template's.
  EXPECT_NE(copiedPath, original.Path());
  EXPECT_TRUE(std::equal(points.begin(), points.end(), copiedPath->Anchors().begin(),
                         copiedPath->Anchors().end()));
  EXPECT_EQ(copiedPath->globalNormalsAngle, 90.0f);
  EXPECT_FLOAT_EQ(copiedVertices->Length(), originalVertices->Length());
  EXPECT_EQ(heard, 0);
}

TEST(PathCreator, APathTooLongToSampleLeavesItWithoutAPathAndSaysSo) {
  Scene scene;
  auto& creator = scene.CreateObject("Drive").AddComponent<PathCreator>();
  // A good path comes first so that the failing call has something to take away; the listener
  // joins after it and so counts the failing call alone.
  ASSERT_TRUE(creator.SetPath(Line(10.0f)));
  int heard = 0;
  creator.Subscribe([&] { ++heard; });
  engine::LogCapture log;
  EXPECT_FALSE(creator.SetPath(Line(1e20f)));
  EXPECT_EQ(creator.Path(), nullptr);
  EXPECT_EQ(creator.GetVertexPath(), nullptr);
  EXPECT_EQ(heard, 1);  // the old path is gone: listeners hear it
  ASSERT_EQ(log.ErrorLines().size(), 1u);
  EXPECT_NE(log.ErrorLines()[0].find("PathCreator on \"Drive\": field \"points\" spans 1e+20 units"),
            std::string::npos)
      << log.ErrorLines()[0];
}
