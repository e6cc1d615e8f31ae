#pragma once

namespace engine {
class ContentRegistry;
}

// Registers the track hazards and the counted obstacle groups, for content and the schema.
void RegisterHazardsTypes(engine::ContentRegistry& registry);
