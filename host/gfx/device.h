// The graphics device: Direct3D 8 semantics (states, pools, lock and copy rules, device
// loss) over plain memory, drawn by our own rasterizer. Names are ours; the numeric values
// of formats and state values follow the historic ones because game code stores them.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/gfx/formats.h"
#include "host/gfx/math.h"

namespace host::gfx {

namespace raster {
struct Target;
struct State;
struct Vertex;
}  // namespace raster

enum class Result { Ok = 0, InvalidCall, DeviceLost, DeviceNotReset, OutOfMemory, NotAvailable };

enum class Pool : uint32_t { Default = 0, Managed = 1, SystemMem = 2 };
inline constexpr uint32_t kUsageRenderTarget = 0x1;
inline constexpr uint32_t kUsageWriteOnly = 0x8;
inline constexpr uint32_t kUsageSoftwareProcessing = 0x10;

// Vertex formats the renderer, the present quad and the quad manager use.
inline constexpr uint32_t kFvfXyz = 0x002, kFvfXyzRhw = 0x004, kFvfNormal = 0x010, kFvfDiffuse = 0x040,
                          kFvfTex1 = 0x100;
inline constexpr uint32_t kFvfScreenColorTex = kFvfXyzRhw | kFvfDiffuse | kFvfTex1;  // 0x144
inline constexpr uint32_t kFvfWorldColorTex = kFvfXyz | kFvfDiffuse | kFvfTex1;      // 0x142
inline constexpr uint32_t kFvfScreenTex = kFvfXyzRhw | kFvfTex1;                     // 0x104
inline constexpr uint32_t kFvfWorldNormalTex = kFvfXyz | kFvfNormal | kFvfTex1;      // 0x112

enum class Primitive : uint32_t { TriangleList = 4, TriangleStrip = 5, TriangleFan = 6 };

enum class RenderState : uint32_t {
  ZEnable,
  ZWriteEnable,
  ZFunc,
  AlphaTestEnable,
  AlphaRef,
  AlphaFunc,
  AlphaBlendEnable,
  SrcBlend,
  DestBlend,
  CullMode,
  Lighting,
  LastPixel,
  Count
};
enum class StageState : uint32_t {
  ColorOp,
  ColorArg1,
  ColorArg2,
  AlphaOp,
  AlphaArg1,
  AlphaArg2,
  AddressU,
  AddressV,
  MagFilter,
  MinFilter,
  MipFilter,
  Count
};
inline constexpr uint32_t kStageCount = 8;

// State values.
enum Blend : uint32_t {
  kBlendZero = 1,
  kBlendOne = 2,
  kBlendSrcColor = 3,
  kBlendInvSrcColor = 4,
  kBlendSrcAlpha = 5,
  kBlendInvSrcAlpha = 6,
  kBlendDestAlpha = 7,
  kBlendInvDestAlpha = 8,
  kBlendDestColor = 9,
  kBlendInvDestColor = 10
};
enum Cmp : uint32_t {
  kCmpNever = 1,
  kCmpLess = 2,
  kCmpEqual = 3,
  kCmpLessEqual = 4,
  kCmpGreater = 5,
  kCmpNotEqual = 6,
  kCmpGreaterEqual = 7,
  kCmpAlways = 8
};
enum Cull : uint32_t { kCullNone = 1, kCullCw = 2, kCullCcw = 3 };
enum TextureOp : uint32_t {
  kOpDisable = 1,
  kOpSelectArg1 = 2,
  kOpSelectArg2 = 3,
  kOpModulate = 4,
  kOpAdd = 7,
  kOpSubtract = 10
};
enum TextureArg : uint32_t { kArgDiffuse = 0, kArgCurrent = 1, kArgTexture = 2 };
enum Filter : uint32_t { kFilterNone = 0, kFilterPoint = 1, kFilterLinear = 2 };
enum Address : uint32_t { kAddressWrap = 1, kAddressMirror = 2, kAddressClamp = 3 };

inline constexpr uint32_t kClearTarget = 0x1, kClearZBuffer = 0x2, kClearStencil = 0x4;

enum class TransformType : uint32_t { World, View, Projection, Count };

struct Viewport {
  uint32_t x = 0, y = 0, width = 0, height = 0;
  float min_z = 0.0f, max_z = 1.0f;
};
struct Rect {
  int32_t left, top, right, bottom;
};  // right and bottom exclusive
struct Point {
  int32_t x, y;
};

struct DisplayMode {
  uint32_t width = 1920, height = 1080, refresh_rate = 60;
  Format format = Format::X8R8G8B8;
};

// What the adapter can do; tests change it (a 16-bit desktop, no 32-bit textures).
struct Caps {
  bool can_render_windowed = true;
  uint32_t max_texture_size = 4096;
  bool textures_32bit = true;
  DisplayMode desktop;
};

struct PresentParams {
  uint32_t back_buffer_width = 0, back_buffer_height = 0;
  Format back_buffer_format = Format::X8R8G8B8;
  uint32_t back_buffer_count = 1;
  bool windowed = true;
  bool auto_depth_stencil = false;
  bool lockable_back_buffer = true;
};

struct SurfaceDesc {
  Format format = Format::Unknown;
  Pool pool = Pool::Default;
  uint32_t usage = 0;
  uint32_t width = 0, height = 0;
};
struct LockedRect {
  int32_t pitch = 0;
  void* bits = nullptr;
};

// Intrusive reference count, as game code holds raw pointers and releases them itself.
class RefCounted {
 public:
  virtual uint32_t add_ref();
  virtual uint32_t release();

 protected:
  RefCounted() = default;
  virtual ~RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  uint32_t refs() const { return refs_.load(); }

 private:
  std::atomic<uint32_t> refs_{1};
};

// Holds one reference; for the device's bindings and for tests.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* p) : p_(p) {}  // adopts
  Ref(const Ref& o) : p_(o.p_) {
    if (p_) p_->add_ref();
  }
  Ref& operator=(const Ref& o) {
    Ref(o).swap(*this);
    return *this;
  }
  Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  Ref& operator=(Ref&& o) noexcept {
    Ref(std::move(o)).swap(*this);
    return *this;
  }
  ~Ref() {
    if (p_) p_->release();
  }
  static Ref share(T* p) {
    if (p) p->add_ref();
    return Ref(p);
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** out() {
    reset();
    return &p_;
  }
  void reset() {
    if (p_) p_->release();
    p_ = nullptr;
  }
  void swap(Ref& o) noexcept {
    T* t = p_;
    p_ = o.p_;
    o.p_ = t;
  }

 private:
  T* p_ = nullptr;
};

class Device;
class Texture;
struct DeviceCore;
struct FrameCache;

class Surface final : public RefCounted {
 public:
  uint32_t add_ref() override;
  uint32_t release() override;

  SurfaceDesc desc() const { return desc_; }
  // Whole surface when rect is null. Refused on DEFAULT surfaces that are not render
  // targets, on a surface already locked and on a rectangle outside the surface.
  Result lock(LockedRect* out, const Rect* rect = nullptr, uint32_t flags = 0);
  Result unlock();
  Texture* container() const { return container_; }

  // Device side: raw storage and a number that changes whenever the pixels may have,
  // never the same for two contents of any surface of the process (a surface made
  // where a freed one lived does not take its number). Reading the storage first
  // draws what the device still holds back of the frame (see Device::set_frame_cache).
  uint8_t* bits();
  const uint8_t* bits() const;
  uint32_t pitch() const { return pitch_; }
  bool locked() const { return locked_; }
  void touch();
  uint64_t version() const { return version_; }
  // The pixels as 0xAARRGGBB rows of exactly width texels (converted on demand).
  const uint32_t* argb();

 private:
  friend class Device;
  friend class Texture;
  friend struct FrameCache;
  Surface(std::shared_ptr<DeviceCore> core, Texture* container, const SurfaceDesc& d);
  ~Surface() override;
  // What the device reads and writes itself, without settling the held-back frame.
  uint8_t* raw() { return data_.data(); }
  const uint32_t* raw_argb();
  void settle() const;

  std::shared_ptr<DeviceCore> core_;
  Texture* container_;
  SurfaceDesc desc_;
  uint32_t pitch_;
  std::vector<uint8_t> data_;
  bool locked_ = false;
  bool counted_ = false;  // among the device's live DEFAULT resources
  uint64_t version_ = 0, argb_version_ = 0;
  std::vector<uint32_t> argb_;
};

class Texture final : public RefCounted {
 public:
  Format format() const { return format_; }
  Pool pool() const { return pool_; }
  uint32_t usage() const { return usage_; }
  uint32_t level_count() const { return static_cast<uint32_t>(levels_.size()); }
  Result level_desc(uint32_t level, SurfaceDesc* out) const;
  Result surface_level(uint32_t level, Surface** out);  // adds a reference
  Result lock(uint32_t level, LockedRect* out, const Rect* rect = nullptr, uint32_t flags = 0);
  Result unlock(uint32_t level);
  // The device that made it, with a reference; NotAvailable after the device is gone.
  Result device(Device** out) const;
  Surface* level(uint32_t i) const { return i < levels_.size() ? levels_[i] : nullptr; }

 private:
  friend class Device;
  Texture(std::shared_ptr<DeviceCore> core, uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, Format f,
          Pool pool);
  ~Texture() override;

  std::shared_ptr<DeviceCore> core_;
  Format format_;
  Pool pool_;
  uint32_t usage_;
  std::vector<Surface*> levels_;  // owned; their counts forward to ours
};

// Vertex and index buffers live in plain memory: readable although created write-only.
class Buffer : public RefCounted {
 public:
  uint32_t size() const { return static_cast<uint32_t>(data_.size()); }
  Pool pool() const { return pool_; }
  uint32_t usage() const { return usage_; }
  // size 0 locks from offset to the end. Refused when locked or out of range.
  Result lock(uint32_t offset, uint32_t size, void** out, uint32_t flags = 0);
  Result unlock();
  const uint8_t* data() const { return data_.data(); }
  bool locked() const { return locked_; }

 protected:
  Buffer(std::shared_ptr<DeviceCore> core, uint32_t size, uint32_t usage, Pool pool);
  ~Buffer() override;

 private:
  std::shared_ptr<DeviceCore> core_;
  std::vector<uint8_t> data_;
  uint32_t usage_;
  Pool pool_;
  bool locked_ = false;
};

class VertexBuffer final : public Buffer {
 public:
  uint32_t fvf() const { return fvf_; }

 private:
  friend class Device;
  VertexBuffer(std::shared_ptr<DeviceCore> c, uint32_t size, uint32_t usage, uint32_t fvf, Pool pool)
      : Buffer(std::move(c), size, usage, pool), fvf_(fvf) {}
  uint32_t fvf_;
};

class IndexBuffer final : public Buffer {
 public:
  Format format() const { return Format::Index16; }

 private:
  friend class Device;
  IndexBuffer(std::shared_ptr<DeviceCore> c, uint32_t size, uint32_t usage, Pool pool)
      : Buffer(std::move(c), size, usage, pool) {}
};

// Receives the back buffer at every present.
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual Result present(Surface& back_buffer) = 0;
};

// Keeps the last presented frame as 0xAARRGGBB; for headless runs and tests.
class MemoryPresenter final : public Presenter {
 public:
  Result present(Surface& back_buffer) override;
  uint32_t frames() const { return frames_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  const std::vector<uint32_t>& pixels() const { return pixels_; }

 private:
  uint32_t frames_ = 0, width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};

// The adapter object: capabilities, the desktop mode, device creation.
class Gfx final : public RefCounted {
 public:
  static Gfx* create(const Caps& caps = {});
  const Caps& caps() const { return caps_; }
  DisplayMode display_mode() const { return caps_.desktop; }
  // presenter may be null (frames then go nowhere); it must outlive the device.
  Result create_device(const PresentParams& params, Presenter* presenter, Device** out);

 private:
  explicit Gfx(const Caps& c) : caps_(c) {}
  Caps caps_;
};

class Device final : public RefCounted {
 public:
  const Caps& caps() const;

  // Loss and reset.
  Result test_cooperative_level();
  // Refused (InvalidCall) while DEFAULT resources or references to the back buffer
  // obtained from the device are alive. Restores the default states.
  Result reset(const PresentParams& params);
  // The device becomes lost (test hook, and what a desktop-size change does).
  void simulate_loss();
  // The desktop changed its size: the back buffer must follow, so the device is lost.
  void desktop_changed(const DisplayMode& mode);
  Result resource_manager_discard_bytes(uint32_t bytes);

  // Resources.
  Result create_texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                        Pool pool, Texture** out);
  Result create_vertex_buffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool, VertexBuffer** out);
  Result create_index_buffer(uint32_t length, uint32_t usage, Format format, Pool pool, IndexBuffer** out);

  // Targets, viewport, clear, scenes.
  Result get_render_target(Surface** out);  // adds a reference
  Result get_back_buffer(Surface** out);    // adds a reference
  // Sets the viewport to the whole target. depth must be null (there is no depth buffer).
  Result set_render_target(Surface* target, Surface* depth);
  Result set_viewport(const Viewport& vp);
  Result get_viewport(Viewport* out) const;
  Result clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil);
  Result begin_scene();
  Result end_scene();
  uint32_t scene_depth() const { return scene_depth_; }
  Result present();

  // States.
  Result set_transform(TransformType t, const Mat4& m);
  Result get_transform(TransformType t, Mat4* out) const;
  Result set_render_state(RenderState s, uint32_t v);
  Result get_render_state(RenderState s, uint32_t* out) const;
  Result set_texture_stage_state(uint32_t stage, StageState s, uint32_t v);
  Result get_texture_stage_state(uint32_t stage, StageState s, uint32_t* out) const;
  Result set_texture(uint32_t stage, Texture* t);
  Texture* texture(uint32_t stage) const;
  Result set_fvf(uint32_t fvf);
  uint32_t fvf() const { return fvf_; }
  Result set_stream_source(uint32_t stream, VertexBuffer* vb, uint32_t stride);
  Result set_indices(IndexBuffer* ib, uint32_t base_vertex);

  // Drawing. Indices must lie in [min_index, min_index + num_vertices) and inside the
  // stream, or the draw is skipped (InvalidCall).
  Result draw_indexed_primitive(Primitive p, uint32_t min_index, uint32_t num_vertices, uint32_t start_index,
                                uint32_t prim_count);
  Result draw_primitive(Primitive p, uint32_t start_vertex, uint32_t prim_count);
  Result draw_primitive_up(Primitive p, uint32_t prim_count, const void* vertices, uint32_t stride);

  // Raw copies between surfaces of the same format; rects null copies the whole source
  // to points (or the origin). Every rectangle must fit both surfaces.
  Result copy_rects(Surface* src, const Rect* rects, uint32_t count, Surface* dst, const Point* points);

  // Test switch: the span fast paths may be turned off to compare with the general path.
  void set_fast_paths(bool on) { fast_paths_ = on; }

  // The frame cache (on unless turned off). A clear of a whole target starts a list of
  // what is drawn into it; the draws are held back while the list is the same, draw for
  // draw (the rasterizer's whole input: its states, the vertices after the transforms,
  // the indices, the texture and its contents' number), as the one drawn into that
  // target before. The pixels after the longest prefix the two lists share are kept,
  // and the next list that shares it starts from them. The list ends, and what is held
  // back is drawn, before anything can see or change the target or a texture: a lock, a
  // read of a surface's storage, a copy, another target, a present, a clear, a loss or
  // a reset. Turned off, every draw goes straight to the rasterizer and the kept
  // pixels are neither used nor changed; a loss or a reset forgets them.
  void set_frame_cache(bool on);
  bool frame_cache() const { return frame_cache_on_; }
  // Ends the open list: draws what is held back. Surfaces call it before their storage
  // is read or locked.
  void settle_frame();
  // Draws of the lists so far that the rasterizer did not draw, their pixels coming
  // from the kept ones (for tests and benchmarks).
  uint64_t cached_draws() const { return cached_draws_; }
  // Draws skipped because of bad input since creation (logged as well).
  uint32_t refused_draws() const { return refused_draws_; }

 private:
  friend class Gfx;
  Device(Gfx* gfx, const PresentParams& p, Presenter* presenter);
  // Counts skipped triangles of one draw and reports them: the first such draw, then
  // each time the number of such draws doubles, so that a frame drawn again and again
  // with the same fault names it without a line a frame.
  void report_skipped_triangles(uint32_t skipped);
  ~Device() override;
  Result make_back_buffer(const PresentParams& p);
  void reset_states();
  Result draw_tris(const uint8_t* vertices, uint32_t stride, uint32_t vertex_count,
                   const std::vector<uint32_t>& tris);
  // Draws into rt with texture t's level 0; the triangles skipped, counted and logged.
  uint32_t rasterize(const raster::Target& rt, const raster::State& st, Texture* t,
                     const std::vector<raster::Vertex>& v, const uint32_t* tris, size_t tri_count,
                     bool clip_space);
  void forget_frames();
  friend struct FrameCache;

  Ref<Gfx> gfx_;
  std::shared_ptr<DeviceCore> core_;
  Presenter* presenter_;
  PresentParams params_;
  enum class Coop { Ok, Lost, NotReset } coop_ = Coop::Ok;
  Surface* back_buffer_ = nullptr;  // owned (one reference)
  Ref<Surface> target_;
  Viewport viewport_;
  uint32_t scene_depth_ = 0;
  Mat4 transforms_[static_cast<int>(TransformType::Count)];
  uint32_t rs_[static_cast<int>(RenderState::Count)];
  uint32_t ts_[kStageCount][static_cast<int>(StageState::Count)];
  Ref<Texture> textures_[kStageCount];
  uint32_t fvf_ = 0;
  Ref<VertexBuffer> stream_;
  uint32_t stride_ = 0;
  Ref<IndexBuffer> indices_;
  bool fast_paths_ = true;
  uint32_t refused_draws_ = 0;
  // Draws that skipped triangles, and the count at which the next is reported.
  uint64_t skipping_draws_ = 0;
  uint64_t next_skip_report_ = 1;
  bool frame_cache_on_ = true;
  uint64_t cached_draws_ = 0;
  std::unique_ptr<FrameCache> frames_;
};

// Stand-ins for the utility library's texture creation.
// Like the device's, but a format the device cannot hold is replaced by the nearest one
// it can (no 32-bit textures: 21 becomes 26, 22 becomes 23). Sizes are kept exactly.
Result create_texture_util(Device* dev, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                           Format format, Pool pool, Texture** out);

struct ImageInfo {
  uint32_t width = 0, height = 0;
  Format format = Format::Unknown;  // the picture's own format (21 with alpha, else 22)
};
// Decodes a picture (PNG, JPEG, BMP, TGA) into a texture of exactly its size in the
// requested format (Unknown keeps the picture's). width/height 0 take the picture's
// size; any other value must match it. Pictures larger than the device maximum are
// refused.
Result create_texture_from_memory(Device* dev, const void* data, size_t size, uint32_t width, uint32_t height,
                                  uint32_t levels, uint32_t usage, Format format, Pool pool, ImageInfo* info,
                                  Texture** out);

}  // namespace host::gfx
