#include "engine/render/MeshData.h"

#include <cassert>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kSegments = 24;  // around the y axis of round shapes
constexpr int kRings = 12;     // pole to pole of a sphere (each capsule cap takes half)

class Builder {
 public:
  explicit Builder(MeshData& mesh, int segments = kSegments) : _mesh(mesh), _segments(segments) {}

  uint16_t Vertex(const Vector3& position, const Vector3& normal) {
    assert(_mesh.vertices.size() < 65535 && "primitive meshes use 16-bit indices");
    _mesh.vertices.push_back({position, normal});
    return static_cast<uint16_t>(_mesh.vertices.size() - 1);
  }
  void Triangle(uint16_t a, uint16_t b, uint16_t c) {
    _mesh.indices.insert(_mesh.indices.end(), {a, b, c});
  }
  void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // A flat face through four corners in order around it, with one normal.
  void FlatQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                const Vector3& normal) {
    Quad(Vertex(a, normal), Vertex(b, normal), Vertex(c, normal), Vertex(d, normal));
  }
  void FlatTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& normal) {
    Triangle(Vertex(a, normal), Vertex(b, normal), Vertex(c, normal));
  }
  // A disc in the plane y = `y` of radius `r`, facing +y or -y.
  void Disc(float y, float r, bool up) {
    const Vector3 normal(0.0f, up ? 1.0f : -1.0f, 0.0f);
    const uint16_t centre = Vertex({0.0f, y, 0.0f}, normal);
    const uint16_t first = static_cast<uint16_t>(_mesh.vertices.size());
    for (int i = 0; i < _segments; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(_segments);
      Vertex({r * std::sin(a), y, r * std::cos(a)}, normal);
    }
    for (int i = 0; i < _segments; ++i) {
      Triangle(centre, static_cast<uint16_t>(first + i),
               static_cast<uint16_t>(first + (i + 1) % _segments));
    }
  }
  // Rows of rings around the y axis, joined into a band: ring(i) gives the profile point
  // (radius, height) and its profile normal (radial, vertical) for row i.
  template <class Profile>
  void Lathe(int rows, Profile ring) {
    const uint16_t first = static_cast<uint16_t>(_mesh.vertices.size());
    for (int row = 0; row <= rows; ++row) {
      const auto [radius, height, nr, ny] = ring(row);
      for (int i = 0; i <= _segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(_segments);
        const Vector3 out(std::sin(a), 0.0f, std::cos(a));
        Vertex({out.x * radius, height, out.z * radius},
               glm::normalize(Vector3(out.x * nr, ny, out.z * nr)));
      }
    }
    const int stride = _segments + 1;
    for (int row = 0; row < rows; ++row) {
      for (int i = 0; i < _segments; ++i) {
        const auto at = [&](int r, int s) { return static_cast<uint16_t>(first + r * stride + s); };
        Quad(at(row, i), at(row, i + 1), at(row + 1, i + 1), at(row + 1, i));
      }
    }
  }

 private:
  MeshData& _mesh;
  int _segments;
};

struct Ring {
  float radius, height, normalRadial, normalUp;
};

void BuildBox(Builder& b) {
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      Vector3 n(0.0f);
      n[axis] = side;
      Vector3 u(0.0f), v(0.0f);
      u[(axis + 1) % 3] = h;
      v[(axis + 2) % 3] = h;
      const Vector3 c = n * h;
      b.FlatQuad(c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
  }
}

void BuildSphere(Builder& b, int rings = kRings) {
  b.Lathe(rings, [rings](int row) {
    const float polar = kPi * static_cast<float>(row) / static_cast<float>(rings);  // 0 at the top
    return Ring{0.5f * std::sin(polar), 0.5f * std::cos(polar), std::sin(polar),
                std::cos(polar)};
  });
}

void BuildCapsule(Builder& b) {
  // Half rings of a sphere at each end, the straight part between y = -0.5 and +0.5.
  constexpr int half = kRings / 2;
  b.Lathe(half, [](int row) {
    const float polar = 0.5f * kPi * static_cast<float>(row) / half;
    return Ring{0.5f * std::sin(polar), 0.5f + 0.5f * std::cos(polar), std::sin(polar),
                std::cos(polar)};
  });
  b.Lathe(1, [](int row) { return Ring{0.5f, row == 0 ? 0.5f : -0.5f, 1.0f, 0.0f}; });
  b.Lathe(half, [](int row) {
    const float polar = 0.5f * kPi + 0.5f * kPi * static_cast<float>(row) / half;
    return Ring{0.5f * std::sin(polar), -0.5f + 0.5f * std::cos(polar), std::sin(polar),
                std::cos(polar)};
  });
}

void BuildCylinder(Builder& b) {
  b.Lathe(1, [](int row) { return Ring{0.5f, row == 0 ? 1.0f : -1.0f, 1.0f, 0.0f}; });
  b.Disc(1.0f, 0.5f, true);
  b.Disc(-1.0f, 0.5f, false);
}

void BuildPlane(Builder& b) {
  const Vector3 n = math::kUp;
  b.FlatQuad({-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, {-0.5f, 0.0f, 0.5f}, n);
}

void BuildWedge(Builder& b) {
  const float h = 0.5f;
  const Vector3 frontLeft(-h, -h, -h), frontRight(h, -h, -h);
  const Vector3 backLeft(-h, -h, h), backRight(h, -h, h);
  const Vector3 topLeft(-h, h, h), topRight(h, h, h);
  b.FlatQuad(frontLeft, frontRight, backRight, backLeft, {0.0f, -1.0f, 0.0f});
  b.FlatQuad(backLeft, backRight, topRight, topLeft, {0.0f, 0.0f, 1.0f});
  b.FlatQuad(frontLeft, frontRight, topRight, topLeft, glm::normalize(Vector3(0.0f, 1.0f, -1.0f)));
  b.FlatTriangle(frontLeft, backLeft, topLeft, {-1.0f, 0.0f, 0.0f});
  b.FlatTriangle(frontRight, backRight, topRight, {1.0f, 0.0f, 0.0f});
}

void BuildCone(Builder& b) {
  // The side's normal leans up by the slope: radius 0.5 over height 1.
  const float up = 0.5f;
  b.Lathe(1, [up](int row) { return Ring{row == 0 ? 0.0f : 0.5f, row == 0 ? 0.5f : -0.5f, 1.0f, up}; });
  b.Disc(-0.5f, 0.5f, false);
}

// Builders emit corners in whichever order reads best; this turns every triangle to the
// winding the renderer draws, judged by the normals of its corners.
void FixWinding(MeshData& mesh) {
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const auto& a = mesh.vertices[mesh.indices[i]];
    const auto& b = mesh.vertices[mesh.indices[i + 1]];
    const auto& c = mesh.vertices[mesh.indices[i + 2]];
    const Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::dot(face, a.normal + b.normal + c.normal) > 0.0f) {
      std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    }
  }
}

// Rows that meet at a pole or at a cone's tip give triangles of no area; drop them.
void DropDegenerate(MeshData& mesh) {
  std::vector<uint16_t> kept;
  kept.reserve(mesh.indices.size());
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vector3 a = mesh.vertices[mesh.indices[i]].position;
    const Vector3 b = mesh.vertices[mesh.indices[i + 1]].position;
    const Vector3 c = mesh.vertices[mesh.indices[i + 2]].position;
    if (glm::length(glm::cross(b - a, c - a)) > 1e-7f) {
      kept.insert(kept.end(), {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
    }
  }
  mesh.indices = std::move(kept);
}

}  // namespace

MeshData MeshData::Build(Primitive primitive) {
  MeshData mesh;
  Builder b(mesh);
  switch (primitive) {
    case Primitive::Box: BuildBox(b); break;
    case Primitive::Sphere: BuildSphere(b); break;
    case Primitive::Capsule: BuildCapsule(b); break;
    case Primitive::Cylinder: BuildCylinder(b); break;
    case Primitive::Plane: BuildPlane(b); break;
    case Primitive::Wedge: BuildWedge(b); break;
    case Primitive::Cone: BuildCone(b); break;
  }
  DropDegenerate(mesh);
  FixWinding(mesh);
  return mesh;
}

MeshData MeshData::BuildCoarseSphere() {
  MeshData mesh;
  Builder b(mesh, kSegments * 2 / 3);
  BuildSphere(b, kRings * 2 / 3);
  DropDegenerate(mesh);
  FixWinding(mesh);
  return mesh;
}

}  // namespace engine
