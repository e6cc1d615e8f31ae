#pragma once

namespace engine {

// Whether a ray or overlap query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

}  // namespace engine
