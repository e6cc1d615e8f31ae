#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Primitive.h"

namespace engine {

// Triangles of one mesh on the CPU: positions and normals in the mesh's own units, three
// indices a triangle. Every triangle winds counter-clockwise as seen from the side its
// normals face (looking at it on screen), which is the side the renderer draws.
struct MeshData {
  struct Vertex {
    Vector3 position;
    Vector3 normal;
  };
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;

  size_t TriangleCount() const { return indices.size() / 3; }

  // The primitive's triangles, as described beside Primitive.
  static MeshData Build(Primitive primitive);
  // The sphere with two thirds of the segments and rings (some 40 % of the triangles), for
  // unlit spheres, whose flat colour shows only their outline.
  static MeshData BuildCoarseSphere();
};

}  // namespace engine
