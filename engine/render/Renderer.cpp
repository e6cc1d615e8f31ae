/*
 * Turns a scene's enabled render components into the instance, sprite, light and overlay data the
 * GL renderer draws. Meshes sit in buckets by mesh and shadow casting, laid out in the GPU's
 * instance buffer in the same order, so a frame uploads just the changed range unless the layout
 * itself changed. Draw sets up light and matrices, then has poses, fades, uploads and culling done
 * in that order, then sprites, then the overlay. Mesh components keep their bucket, slot and pose
 * handle, which must stay in step with the bucket arrays.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cassert>
#include <numeric>

#include "engine/core/Log.h"
#include "engine/render/Billboard.h"
#include "engine/render/ClearView.h"
#include "engine/render/Clouds.h"
#include "engine/render/ColorSpace.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Environment.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ViewFade.h"
#include "engine/render/Window.h"
#include "engine/render/WorldText.h"
#include "engine/render/detail/FrameInput.h"
#include "engine/render/detail/GlRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Font.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {

// The six planes of a view-projection's clip box (GL's, z from -w to w), each facing in.
struct Frustum {
  // A plane is (normal, offset): a point p is on its inner side when dot(normal, p) + offset is at
  // least 0. The normals are not unit length, so that sum gives a side, not a distance.
  glm::vec4 planes[6];
};

// A clip coordinate is one row of the matrix times the point, and glm stores columns, hence
// m[column][row]. Being inside means -w <= x <= w, which gives the planes w + x and w - x, and
// likewise for y and z.
Frustum FrustumOf(const Matrix4& m) {
  const glm::vec4 x(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 y(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 z(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 w(m[0][3], m[1][3], m[2][3], m[3][3]);
  return {{w + x, w - x, w + y, w - y, w + z, w - z}};
}

// Whether any of the box may be inside: it is out only when wholly behind one plane.
bool InView(const Frustum& f, const view_fade::Box& box) {
  // Tests the box corner farthest along the plane's normal; if even that is behind, the whole box
  // is. For the plane (1, 0, 0, 1), a box from x = -3 to -2 gives -2 + 1 = -1 and is out, one from
  // -3 to -0.5 gives 0.5 and stays. A box near an edge of the view may pass though it is outside,
  // which costs a draw but loses nothing.
  for (const glm::vec4& p : f.planes) {
    const Vector3 far(p.x >= 0.0f ? box.max.x : box.min.x, p.y >= 0.0f ? box.max.y : box.min.y,
                      p.z >= 0.0f ? box.max.z : box.min.z);
    if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0.0f) return false;
  }
  return true;
}


detail::GlDialect DialectOf(const Window& window) {
  return window.IsGles() ? detail::GlDialect::Es30 : detail::GlDialect::Core33;
}

// Keeps the order of the rest, which matters where the last entry is the one in use. An item that
// isn't in the list changes nothing.
template <class T>
void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// Widens one half-open range, empty when both ends are equal. Marking 3 and then 9 gives [3, 10),
// so the untouched instances between are uploaded too, in a single upload.
void Renderer::Bucket::MarkDirty(size_t index) {
  if (dirtyBegin == dirtyEnd) {
    dirtyBegin = index;
    dirtyEnd = index + 1;
  } else {
    dirtyBegin = std::min(dirtyBegin, index);
    dirtyEnd = std::max(dirtyEnd, index + 1);
  }
}

Renderer& Renderer::Attach(Scene& scene, Window& window, const Settings& settings) {
  if (Renderer* existing = scene.GetSystem<Renderer>()) {
    Log::Error("Renderer::Attach: the scene has a renderer already; it keeps the one it has");
    return *existing;
  }
  // The interpolator first: it records each step's poses after the physics world.
  PoseInterpolator::Of(scene);
  Renderer& renderer = scene.AddSystem<Renderer>(scene, window, settings);
  // Components enabled before the renderer existed are joined here; inactive ones are passed over.
  for (Transform* root : scene.Roots()) {
    root->ForEachDescendant([&](Transform& t) {
      for (const auto& component : t.gameObject().Components()) {
        if (!component->IsActiveAndEnabled()) continue;
        if (auto* mesh = dynamic_cast<MeshRenderer*>(component.get())) renderer.Add(*mesh);
        else if (auto* light = dynamic_cast<DirectionalLight*>(component.get())) renderer.Add(*light);
        else if (auto* air = dynamic_cast<Environment*>(component.get())) renderer.Add(*air);
        else if (auto* text = dynamic_cast<WorldText*>(component.get())) renderer.Add(*text);
        else if (auto* clear = dynamic_cast<ClearView*>(component.get())) renderer.Add(*clear);
        else if (auto* clouds = dynamic_cast<Clouds*>(component.get())) {
          renderer.Add(clouds->_set);
          clouds->_joined = true;
        }
      }
    });
  }
  return renderer;
}

Renderer* Renderer::Of(const Scene& scene) { return scene.GetSystem<Renderer>(); }

Renderer::Renderer(Scene& scene, Window& window, const Settings& settings)
    : _scene(scene),
      _window(window),
      _poses(PoseInterpolator::Of(scene)),
      _gl(std::make_unique<detail::GlRenderer>(DialectOf(window),
                                               detail::GlRenderer::Settings{0, settings.shadowMapSize, 4,
                                                                            settings.instanceDraws,
                                                                            settings.sceneStretch})),
      _shadowMapSize(settings.shadowMapSize) {
  // The order matters: the driver's name is known once the GL renderer exists, and SetQuality
  // picks the tier from _software.
  _software = IsSoftwareRasterizer(_gl->RendererName());
  SetQuality(settings.quality);
}

void Renderer::SetQuality(RenderQuality quality) {
  _quality = quality;
  _tier = TierOf(quality, _software);
  // Starts the scaler again from the tier's scale, dropping what it had adapted to under the
  // previous quality.
  _scaler.Reset(_tier.renderScale);
  _gl->SetSamplesAndTaps(_tier.msaaSamples, _tier.shadowTaps);
  // Read back after the request, so the tier tells what is in use rather than what was asked for.
  _tier.msaaSamples = _gl->MsaaSamples();  // as the driver allows
}

// Carries on from a scale reached earlier instead of adapting anew. A tier with a fixed scale
// ignores it, and the scale is read back because the scaler has the last word on it.
void Renderer::ResumeRenderScale(float scale) {
  if (!_tier.dynamicScale) return;
  _scaler.Reset(scale);
  _tier.renderScale = _scaler.Scale();
}

// A new scale takes effect at the next Draw, which passes the tier's scale to the GL renderer.
void Renderer::AddFrameTime(double seconds) {
  if (_tier.dynamicScale && _scaler.AddFrame(seconds)) _tier.renderScale = _scaler.Scale();
}

const std::string& Renderer::RendererName() const { return _gl->RendererName(); }
bool Renderer::FetchesInstances() const { return _gl->FetchesInstances(); }
bool Renderer::StretchesByDraw() const { return _gl->StretchesByDraw(); }

// Components can outlive the renderer, so those that point back to it are cut loose, which also
// lets them join another one. The pose handles are returned here, so the interpolator must still
// exist at this point.
Renderer::~Renderer() {
  for (WorldText* text : _texts) text->_renderer = nullptr;
  for (ClearView* view : _clearViews) view->_renderer = nullptr;
  for (Bucket& bucket : _buckets) {
    for (MeshRenderer* owner : bucket.owners) {
      _poses.Release(owner->_pose);
      owner->_renderer = nullptr;
      owner->_bucket = -1;
    }
  }
}

bool Renderer::Ok() const { return _gl->Ok(); }
const std::string& Renderer::Error() const { return _gl->Error(); }

static_assert(Renderer::kBucketCountForChecks == 2 * detail::kMeshCount, "a bucket for each mesh, casters apart");

// Casters get the even index and the others the odd one after it: a capsule (2) is in bucket 4
// when it casts shadows and in 5 when not. GatherMeshes relies on this pairing to find a mesh's
// casters first.
int Renderer::BucketOf(const MeshRenderer& renderer) {
  // An unlit sphere is one flat colour: its outline is all that shows, which the coarse
  // sphere draws as well with far fewer triangles (clouds are made of them).
  const int mesh = renderer.Mesh() == Primitive::Sphere && renderer.Unlit() ? detail::kCoarseSphereMesh
                                                                            : static_cast<int>(renderer.Mesh());
  return 2 * mesh + (renderer.CastsShadows() ? 0 : 1);
}

// Writes the colour and leaves the matrix rows alone. Flags and fade share the fourth component,
// so changing either one means writing both again.
void Renderer::WriteStyle(const MeshRenderer& renderer, detail::MeshInstance& instance, float fade) const {
  float flags = 0.0f;
  if (renderer.ReceivesShadows()) flags += detail::MeshInstance::kReceivesShadows;
  if (renderer.Unlit()) flags += detail::MeshInstance::kUnlit;
  instance.color = glm::vec4(SrgbToLinear(renderer.Color()), view_fade::PackFlags(flags, fade));
}

// Does nothing for a mesh that already belongs to a renderer. Owners, instances and fades are
// parallel arrays, so one slot number serves for the three and they must grow together.
void Renderer::Add(MeshRenderer& renderer) {
  if (renderer._renderer) return;
  const int b = BucketOf(renderer);
  Bucket& bucket = _buckets[static_cast<size_t>(b)];
  renderer._renderer = this;
  renderer._bucket = b;
  renderer._slot = static_cast<uint32_t>(bucket.owners.size());
  renderer._pose = _poses.Track(renderer.transform());
  bucket.owners.push_back(&renderer);
  // The rows are not filled in here: GatherMeshes writes them when the interpolator reports the
  // new track's matrix as changed.
  detail::MeshInstance instance{};
  WriteStyle(renderer, instance);
  bucket.instances.push_back(instance);
  bucket.fades.push_back(0.0f);
  // A longer bucket shifts the buckets after it in the GPU buffer, so the next frame uploads
  // everything again.
  _layoutChanged = true;
}

void Renderer::Remove(MeshRenderer& renderer) {
  if (renderer._renderer != this) return;
  Bucket& bucket = _buckets[static_cast<size_t>(renderer._bucket)];
  const uint32_t slot = renderer._slot;
  assert(slot < bucket.owners.size() && bucket.owners[slot] == &renderer && "a renderer out of its bucket");
  // Swap with the last one, which takes the freed place.
  MeshRenderer* last = bucket.owners.back();
  // With owners A B C D, removing B puts D in slot 1 and leaves C where it was. When the mesh is
  // itself the last one, these lines copy it onto itself and the pops below drop it.
  bucket.owners[slot] = last;
  bucket.instances[slot] = bucket.instances.back();
  bucket.fades[slot] = bucket.fades.back();
  last->_slot = slot;
  bucket.owners.pop_back();
  bucket.instances.pop_back();
  bucket.fades.pop_back();
  // The handle is released while the component, and with it the tracked transform, still exists,
  // as the interpolator requires.
  _poses.Release(renderer._pose);
  renderer._pose = {};
  renderer._renderer = nullptr;
  renderer._bucket = -1;
  // The whole upload this asks for also covers a dirty range that now reaches past the bucket's
  // shortened end.
  _layoutChanged = true;
}

void Renderer::Restyle(MeshRenderer& renderer) {
  if (renderer._renderer != this) return;
  // A new mesh, a change in casting or, for a sphere, in being unlit can call for another bucket.
  // The mesh then leaves and joins again, with a new pose handle and its fade back at 0.
  if (BucketOf(renderer) != renderer._bucket) {
    Remove(renderer);
    Add(renderer);
    return;
  }
  Bucket& bucket = _buckets[static_cast<size_t>(renderer._bucket)];
  // Passes the current fade along, or a restyle would undo a fade under way.
  WriteStyle(renderer, bucket.instances[renderer._slot], bucket.fades[renderer._slot]);
  bucket.MarkDirty(renderer._slot);
}

void Renderer::Add(DirectionalLight& light) {
  // Erasing first prevents duplicates and moves a light added again to the end, where Draw looks
  // for its sun. Removing that light hands the role back to the one before it. Environments work
  // the same way.
  Erase(_lights, &light);
  _lights.push_back(&light);
}
void Renderer::Remove(DirectionalLight& light) { Erase(_lights, &light); }
void Renderer::Add(Environment& environment) {
  Erase(_environments, &environment);
  _environments.push_back(&environment);
}
void Renderer::Remove(Environment& environment) { Erase(_environments, &environment); }
void Renderer::Add(BillboardSet& set) {
  Erase(_billboards, &set);
  _billboards.push_back(&set);
}
void Renderer::Remove(BillboardSet& set) { Erase(_billboards, &set); }
void Renderer::Add(WorldText& text) {
  // The back pointer stands in for a search of the list: a text that has one is already listed.
  if (text._renderer) return;
  text._renderer = this;
  _texts.push_back(&text);
}
void Renderer::Remove(WorldText& text) {
  if (text._renderer != this) return;
  text._renderer = nullptr;
  Erase(_texts, &text);
}
void Renderer::Add(ClearView& view) {
  // Moves the view to the end if it was listed already, since FadeInTheWay follows the last one.
  Erase(_clearViews, &view);
  _clearViews.push_back(&view);
  view._renderer = this;
}
void Renderer::Remove(ClearView& view) {
  Erase(_clearViews, &view);
  view._renderer = nullptr;
}

size_t Renderer::MeshCount() const {
  size_t count = 0;
  for (const Bucket& bucket : _buckets) count += bucket.owners.size();
  return count;
}

void Renderer::GatherMeshes(std::vector<detail::MeshDraw>& draws, const CameraView& view,
                            const Matrix4& viewProjection, const Matrix4& lightViewProjection, bool shadows) {
  size_t total = 0;
  for (const Bucket& bucket : _buckets) total += bucket.owners.size();
  // When the GL renderer reports true here, what the buffer held can't be counted on, so every
  // bucket is uploaded whole.
  if (_gl->ReserveInstances(total)) _layoutChanged = true;

  for (Bucket& bucket : _buckets) {
    for (size_t i = 0; i < bucket.owners.size(); ++i) {
      bool changed = false;
      // Meshes out of view are asked too: a change is told relative to the previous frame's call,
      // so a move missed now would leave old rows in the instance.
      const Matrix4& m = _poses.DrawnMatrix(bucket.owners[i]->_pose, &changed);
      if (!changed) continue;
      detail::MeshInstance& instance = bucket.instances[i];
      // Turns glm's columns into the three rows an instance stores; the fourth row of such a
      // matrix is (0, 0, 0, 1) and isn't kept.
      for (int r = 0; r < 3; ++r) instance.rows[r] = glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
      bucket.MarkDirty(i);
    }
  }
  // Has to follow the new rows, which it measures boxes from, and precede the uploads, since it
  // marks instances dirty itself.
  FadeInTheWay(view);

  // What each pass draws: the instances whose bounds are in the camera's view, and the
  // casters in the light's box, in runs of the buffer; a gap of a few instances out of view
  // is drawn through rather than split, a draw costing more than a few boxes.
  const Frustum seen = FrustumOf(viewProjection);
  const Frustum lit = FrustumOf(lightViewProjection);
  _runs.clear();
  // Indices must come in ascending order within a pass. If the last run is {10, 3}, covering 10 to
  // 12, then index 15 leaves a gap of two: with kRunGap at 2 or more the run grows to {10, 6},
  // otherwise a new one starts. A pass with no runs yet starts its own, so it never extends the
  // run of another pass.
  const auto add = [this](uint32_t index, uint32_t& runs) {
    if (runs > 0) {
      detail::InstanceRun& last = _runs.back();
      if (index <= last.first + last.count + kRunGap) {
        last.count = index + 1 - last.first;
        return;
      }
    }
    _runs.push_back({index, 1});
    ++runs;
  };
  // Buckets lie end to end in the buffer: with 3 casters and 5 others of the first mesh, the
  // others start at 3 and the next mesh at 8.
  size_t offset = 0;
  for (int p = 0; p < detail::kMeshCount; ++p) {
    // The coarse sphere has no Primitive of its own, so it is bounded as a sphere.
    const Primitive shape = p == detail::kCoarseSphereMesh ? Primitive::Sphere : static_cast<Primitive>(p);
    detail::MeshDraw draw;
    draw.mesh = p;
    const size_t first = offset;
    for (int casts = 0; casts < 2; ++casts) {
      Bucket& bucket = _buckets[static_cast<size_t>(2 * p + casts)];
      if (_layoutChanged) {
        _gl->UploadInstances(offset, bucket.instances);
      } else if (bucket.dirtyEnd > bucket.dirtyBegin) {
        _gl->UploadInstances(offset + bucket.dirtyBegin,
                             std::span<const detail::MeshInstance>(bucket.instances).subspan(
                                 bucket.dirtyBegin, bucket.dirtyEnd - bucket.dirtyBegin));
      }
      // Cleared after a whole upload as well, which has already sent the marked instances.
      bucket.dirtyBegin = bucket.dirtyEnd = 0;
      offset += bucket.owners.size();
    }
    // The opaque pass's runs over both buckets (casters first), then the shadow pass's over
    // the casters.
    draw.opaqueFirst = static_cast<uint32_t>(_runs.size());
    for (int casts = 0; casts < 2; ++casts) {
      const Bucket& bucket = _buckets[static_cast<size_t>(2 * p + casts)];
      // The non-casters start after the casters of the same mesh, so indices keep rising across
      // both buckets and one run may span the border.
      const size_t base = first + (casts == 0 ? 0 : _buckets[static_cast<size_t>(2 * p)].owners.size());
      for (size_t i = 0; i < bucket.instances.size(); ++i) {
        if (InView(seen, view_fade::InstanceBox(shape, bucket.instances[i].rows))) {
          add(static_cast<uint32_t>(base + i), draw.opaqueRuns);
        }
      }
    }
    draw.shadowFirst = static_cast<uint32_t>(_runs.size());
    if (shadows) {
      const Bucket& casters = _buckets[static_cast<size_t>(2 * p)];
      for (size_t i = 0; i < casters.instances.size(); ++i) {
        if (InView(lit, view_fade::InstanceBox(shape, casters.instances[i].rows))) {
          // Casters come first in the mesh's stretch of the buffer, so no further offset is
          // needed.
          add(static_cast<uint32_t>(first + i), draw.shadowRuns);
        }
      }
    }
    // A mesh with nothing in either view gets no draw at all, though its instances are uploaded
    // and stay current.
    if (draw.opaqueRuns + draw.shadowRuns > 0) draws.push_back(draw);
  }
  _layoutChanged = false;
}

void Renderer::FadeInTheWay(const CameraView& view) {
  // One clear view counts: the last enabled (a scene has its runner).
  const ClearView* clear = _clearViews.empty() ? nullptr : _clearViews.back();
  view_fade::Box focus = view_fade::Box::None();
  if (clear) {
    // The search through the children is repeated when another clear view takes over or the
    // scene's structure count moves on.
    if (_focusFor != clear || _focusAt != _scene.StructureCount()) {
      _focusMeshes.clear();
      clear->gameObject().GetComponentsInChildren(_focusMeshes, /*includeInactive*/ false);
      _focusFor = clear;
      _focusAt = _scene.StructureCount();
    }
    for (const MeshRenderer* mesh : _focusMeshes) {
      // A mesh in the kept list may have left the renderer since; its bucket is then -1 and can't
      // be used as an index.
      if (mesh->_renderer != this) continue;
      const Bucket& bucket = _buckets[static_cast<size_t>(mesh->_bucket)];
      focus.Grow(view_fade::InstanceBox(mesh->Mesh(), bucket.instances[mesh->_slot].rows));
    }
  }
  const float dt = _scene.time().unscaledFrameDelta;
  // The step is a share of the full range from 0 to 1: with seconds = 0.25 and a frame of 0.05 s
  // it is 0.2, so a goal of 0.6 takes three frames. Without a clear view, or with seconds at 0,
  // the step is 1 and a fade ends at once.
  const float step = clear && clear->seconds > 0.0f ? dt / clear->seconds : 1.0f;
  const Transform* own = clear ? &clear->transform() : nullptr;
  for (Bucket& bucket : _buckets) {
    for (size_t i = 0; i < bucket.owners.size(); ++i) {
      float goal = 0.0f;
      if (own && !focus.Empty()) {
        const MeshRenderer& mesh = *bucket.owners[i];
        const view_fade::Box box = view_fade::InstanceBox(mesh.Mesh(), bucket.instances[i].rows);
        // Meshes below the clear view's own object are left out, or the parts of the focus would
        // fade one another.
        if (view_fade::StandsBetween(box, view.position, focus, clear->radius, clear->margin) &&
            !mesh.transform().IsChildOf(*own)) {
          goal = clear->fade;
        }
      }
      float& fade = bucket.fades[i];
      // The clamping below lands exactly on the goal, so this comparison holds once a fade is done
      // and a settled mesh isn't uploaded again.
      if (fade == goal) continue;
      fade = goal > fade ? std::min(goal, fade + step) : std::max(goal, fade - step);
      WriteStyle(*bucket.owners[i], bucket.instances[i], fade);
      bucket.MarkDirty(i);
    }
  }
}

// The GL renderer holds one atlas at a time, so it is sent again when another atlas or a newer
// version of the same one is asked for.
void Renderer::UseAtlas(const FontAtlas& atlas) {
  if (_atlas == &atlas && _atlasVersion == atlas.version) return;
  _gl->SetAtlas(atlas.width, atlas.height, atlas.pixels);
  _atlas = &atlas;
  _atlasVersion = atlas.version;
}

void Renderer::GatherText(const CameraView& view, Font& font) {
  // Glyphs are laid out at a fixed pixel size and scaled to metres.
  constexpr float kLayoutPixels = 64.0f;
  const Vector3 cameraRight = view.rotation * math::kRight;
  const Vector3 cameraUp = view.rotation * math::kUp;
  const Vector3 forward = view.rotation * math::kForward;
  const FontAtlas& atlas = font.Atlas();
  for (WorldText* text : _texts) {
    WorldText::Cache& cache = text->_cache;
    // Layout is redone just for what affects it; size, colour and opacity are applied further down
    // and may change each frame at no layout cost.
    if (cache.font != &font || cache.generation != font.Generation() || cache.text != text->text ||
        cache.align != text->align) {
      TextSettings settings;
      settings.pixelSize = kLayoutPixels;
      settings.align = text->align;
      font.Layout(text->text, settings, cache.layout);
      cache.font = &font;
      cache.generation = font.Generation();
      cache.text = text->text;
      cache.align = text->align;
    }
    const TextLayout& layout = cache.layout;
    if (layout.glyphs.empty()) continue;
    // A text of size 0.64 gives 0.01 metres a layout pixel, so a glyph 32 pixels tall is drawn
    // 0.32 metres tall, before the object's own scale.
    const float metres = text->size / kLayoutPixels;
    // The block's centre on the object's origin: glyphs are placed from its left-top corner.
    const Vector2 offset(-0.5f * layout.size.x, 0.5f * layout.size.y);
    const Matrix4 world = text->transform().LocalToWorldMatrix();
    Vector3 origin = Vector3(world[3]);
    Vector3 right = Vector3(world[0]) * metres;
    Vector3 up = Vector3(world[1]) * metres;
    // Takes the camera's axes for direction but the lengths of the object's axes for size, so a
    // scaled object still scales its text.
    if (text->faceCamera) {
      right = cameraRight * glm::length(Vector3(world[0])) * metres;
      up = cameraUp * glm::length(Vector3(world[1])) * metres;
    }
    const glm::vec4 color(SrgbToLinear(text->color), text->opacity);
    const Vector2 texel(1.0f / static_cast<float>(std::max(atlas.width, 1)),
                        1.0f / static_cast<float>(std::max(atlas.height, 1)));
    for (const GlyphQuad& glyph : layout.glyphs) {
      const Vector2 centre = (glyph.min + glyph.max) * 0.5f + offset;
      const Vector2 half = (glyph.max - glyph.min) * 0.5f;
      const Vector3 position = origin + right * centre.x + up * centre.y;
      // Position, then the two half axes of the quad. The 1 after the first axis sits where
      // billboards put their fogged flag, so text is fogged.
      _sprites.push_back({glm::vec4(position, detail::SpriteInstance::kGlyph), glm::vec4(right * half.x, 1.0f),
                          glm::vec4(up * half.y, 0.0f),
                          glm::vec4(glyph.uvMin * texel, glyph.uvMax * texel), color});
      _spriteDepth.push_back(glm::dot(position - view.position, forward));
    }
  }
}

void Renderer::GatherOverlay(const UiDrawList& overlay) {
  _overlay.clear();
  // The list is measured in the scene's screen; the picture may differ (a resize this frame).
  const Vector2 pixels(static_cast<float>(_window.DrawableWidth()), static_cast<float>(_window.DrawableHeight()));
  // A list measured at 1280 × 720 and drawn at 2560 × 1440 is scaled by 2. An empty screen size
  // would divide by zero, so it leaves the scale at 1.
  const Vector2 scale = overlay.screenSize.x > 0.0f && overlay.screenSize.y > 0.0f ? pixels / overlay.screenSize
                                                                                   : Vector2(1.0f);
  Vector2 texel(1.0f);
  if (overlay.atlas) {
    UseAtlas(*overlay.atlas);
    texel = Vector2(1.0f / static_cast<float>(std::max(overlay.atlas->width, 1)),
                    1.0f / static_cast<float>(std::max(overlay.atlas->height, 1)));
  }
  _overlay.reserve(overlay.quads.size());
  for (const UiQuad& quad : overlay.quads) {
    if (quad.rect.Empty()) continue;
    const Vector2 min = quad.rect.min * scale;
    const Vector2 size = quad.rect.Size() * scale;
    const bool atlas = quad.texture == UiTexture::FontAtlas;
    // Quads keep the list's order, so later ones stay on top. The last vector holds the corner
    // radius in drawn pixels and whether the quad samples the atlas; glyphs have no rounding.
    _overlay.push_back({glm::vec4(min, size), glm::vec4(quad.uvMin * texel, quad.uvMax * texel),
                        glm::vec4(quad.color.r, quad.color.g, quad.color.b, quad.color.a),
                        glm::vec4(atlas ? 0.0f : quad.cornerRadius * scale.y, atlas ? 1.0f : 0.0f, 0.0f, 0.0f)});
  }
}

void Renderer::GatherSprites(const CameraView& view) {
  _sprites.clear();
  _spriteDepth.clear();
  const Vector3 right = view.rotation * math::kRight;
  const Vector3 up = view.rotation * math::kUp;
  const Vector3 forward = view.rotation * math::kForward;
  for (const BillboardSet* set : _billboards) {
    const float shape = set->shape == BillboardShape::SoftDisc ? detail::SpriteInstance::kSoftDisc
                                                               : detail::SpriteInstance::kSolid;
    for (const Billboard& b : set->billboards) {
      const float half = 0.5f * b.size;
      const float angle = glm::radians(b.rotation);
      // Turns the camera's axes within the view plane. With size 2 and rotation 90, half is 1, u
      // becomes the camera's up and v its left.
      const Vector3 u = (right * std::cos(angle) + up * std::sin(angle)) * half;
      const Vector3 v = (up * std::cos(angle) - right * std::sin(angle)) * half;
      _sprites.push_back({glm::vec4(b.position, shape), glm::vec4(u, set->fogged ? 1.0f : 0.0f), glm::vec4(v, 0.0f),
                          glm::vec4(0.0f, 0.0f, 1.0f, 1.0f),
                          glm::vec4(SrgbToLinear(b.color), std::clamp(b.opacity, 0.0f, 1.0f))});
      // Depth is measured along the view direction, not as the distance to the camera, and must be
      // pushed once for each sprite, as the sort pairs them by index.
      _spriteDepth.push_back(glm::dot(b.position - view.position, forward));
    }
  }
  if (!_texts.empty()) {
    if (Font* font = Overlay::Of(_scene).TextFont()) {
      GatherText(view, *font);
      // Comes after the layout, so that whatever it changed in the atlas is sent before the glyphs
      // are drawn.
      UseAtlas(font->Atlas());
    }
  }
  // Far to near, so nearer quads blend over farther ones.
  _spriteOrder.resize(_sprites.size());
  std::iota(_spriteOrder.begin(), _spriteOrder.end(), 0u);
  // Sorts indices rather than the larger instances: depths 5, 12 and 8 give the order 1, 2, 0.
  // Sprites at equal depth come in no fixed order.
  std::sort(_spriteOrder.begin(), _spriteOrder.end(),
            [this](uint32_t a, uint32_t b) { return _spriteDepth[a] > _spriteDepth[b]; });
  _sortedSprites.resize(_sprites.size());
  for (size_t i = 0; i < _spriteOrder.size(); ++i) _sortedSprites[i] = _sprites[_spriteOrder[i]];
}

void Renderer::Draw(const CameraView& view, const UiDrawList* overlay) {
  if (!_gl->Ok()) return;
  detail::SceneLighting lighting;
  if (!_lights.empty()) {
    const DirectionalLight& sun = *_lights.back();
    // The light shines along its object's forward axis, while the lighting wants the direction
    // back towards it.
    lighting.towardLight = -glm::normalize(sun.transform().Forward());
    lighting.lightColor = SrgbToLinear(sun.color) * sun.intensity;
    lighting.shadows = sun.shadows;
    lighting.shadowStrength = sun.shadowStrength;
    lighting.shadowDistance = sun.shadowDistance;
  } else {
    // A scene without a light still gets a plain one from above, so its meshes aren't left to the
    // ambient light alone.
    lighting.towardLight = glm::normalize(Vector3(0.3f, 1.0f, -0.4f));
    lighting.lightColor = Vector3(0.9f);
  }
  if (!_environments.empty()) {
    const Environment& air = *_environments.back();
    lighting.skyZenith = SrgbToLinear(air.skyZenith);
    lighting.skyHorizon = SrgbToLinear(air.skyHorizon);
    lighting.ambientSky = SrgbToLinear(air.ambientSky) * air.ambientIntensity;
    lighting.ambientGround = SrgbToLinear(air.ambientGround) * air.ambientIntensity;
    lighting.fogColor = SrgbToLinear(air.fogColor);
    lighting.fogStart = air.fogStart;
    lighting.fogEnd = air.fogEnd;
    lighting.fogStrength = air.fogStrength;
  }

  const int width = _window.DrawableWidth();
  const int height = _window.DrawableHeight();
  // A window of zero height would divide by zero here.
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  const Matrix4 viewProjection = view.ProjectionMatrix(aspect) * view.ViewMatrix();
  // Fitted before the meshes are gathered, because its matrix decides which casters the shadow
  // pass draws.
  const detail::ShadowFit fit = detail::ShadowFit::Fit(view, aspect, lighting.shadowDistance, lighting.towardLight,
                                                       _shadowMapSize);
  std::vector<detail::MeshDraw> draws;
  draws.reserve(detail::kMeshCount);
  // Shadows of no strength wouldn't show, so their casters aren't gathered either.
  GatherMeshes(draws, view, viewProjection, fit.viewProjection, lighting.shadows && lighting.shadowStrength > 0.0f);
  GatherSprites(view);
  // Cleared here too, or a frame without an overlay would draw the last one again.
  _overlay.clear();
  if (overlay) GatherOverlay(*overlay);

  detail::FrameInput frame;
  frame.view = view;
  frame.lighting = lighting;
  frame.shadowFit = fit;
  frame.meshes = draws;
  frame.runs = _runs;
  frame.sprites = _sortedSprites;
  frame.overlay = _overlay;
  _stats = _gl->Render(frame, width, height, _tier.renderScale);
}

Image Renderer::ReadPixels() const { return _gl->ReadPixels(); }

}  // namespace engine
