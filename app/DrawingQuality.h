#pragma once

#include <optional>
#include <string>

#include "engine/render/RenderQuality.h"

namespace engine {
class Renderer;
}
class Settings;

// The drawing's quality: the --quality flag's when given, else the player's settings'
// (auto when they name none the renderer knows).
engine::RenderQuality DrawingQuality(const Settings& settings, const std::optional<std::string>& flag);

// Gives `renderer` that quality now and, without a flag, again whenever the settings
// change it (the settings screen's quality row), for as long as the settings live.
void FollowDrawingQuality(engine::Renderer& renderer, Settings& settings, const std::optional<std::string>& flag);
