#include "app/DrawingQuality.h"

#include "engine/render/Renderer.h"
#include "game/common/Settings.h"

engine::RenderQuality DrawingQuality(const Settings& settings, const std::optional<std::string>& flag) {
  return engine::RenderQualityNamed(flag.value_or(settings.Quality())).value_or(engine::RenderQuality::Auto);
}

void FollowDrawingQuality(engine::Renderer& renderer, Settings& settings, const std::optional<std::string>& flag) {
  renderer.SetQuality(DrawingQuality(settings, flag));
  if (flag) return;
  settings.changed.Add([&renderer, &settings] {
    // A change of the volume or the steering keeps the drawing (and its settled scale).
    const engine::RenderQuality now = DrawingQuality(settings, std::nullopt);
    if (now != renderer.Quality()) renderer.SetQuality(now);
  });
}
