/*
 * Keeps surfaces, textures and buffers in host memory, checks each call the way a fixed-function
 * device would, draws triangles with a software rasterizer and hands the back buffer to a
 * Presenter. Every resource holds a shared DeviceCore with the device, which counts live
 * DEFAULT-pool resources; reset refuses while any remain. A draw goes through assemble to index
 * triples, then draw_tris converts the vertices and either rasterizes into the target or passes
 * them to the frame cache while a cached frame is open. Any read of a surface's bits first settles
 * that open frame. A surface's version number changes on unlock and after drawing, so its ARGB
 * copy is rebuilt only when the contents changed.
 */
#include "host/gfx/device.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "host/gfx/frame_cache.h"
#include "host/gfx/raster.h"

namespace host::gfx {

// State every resource shares with its device; it outlives the device when resources do.
struct DeviceCore {
  // Surface::settle and Texture::device check this, so resources kept past the device never reach
  // a deleted one.
  Device* device = nullptr;  // null once the device is gone
  Caps caps;
  // The surface, texture and buffer constructors raise this and their destructors lower it.
  // Texture levels are not counted, because their texture counts for them.
  uint32_t live_default = 0;  // DEFAULT-pool resources alive
};

namespace {

void log_refusal(const char* what) { std::fprintf(stderr, "gfx: %s\n", what); }

// Rows are padded to a multiple of 4 bytes: at 2 bytes per pixel, width 3 gives 6 bytes, padded to
// 8. At 4 bytes per pixel the pitch is exactly 4 x width, which raw_argb relies on.
uint32_t row_pitch(Format f, uint32_t width) { return (width * bytes_per_pixel(f) + 3) & ~3u; }

// Right and bottom are exclusive, and an empty or inverted rectangle is refused. The casts come
// only after the sign checks, so a negative edge cannot wrap around into a large unsigned one.
bool rect_inside(const Rect& r, uint32_t w, uint32_t h) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
         static_cast<uint32_t>(r.right) <= w && static_cast<uint32_t>(r.bottom) <= h;
}

// Contents' numbers are handed out once per process, so that a number names one
// content of one surface even when a new surface takes a freed one's place.
std::atomic<uint64_t> g_next_version{1};
// Only uniqueness matters here, so relaxed ordering is enough.
uint64_t next_version() { return g_next_version.fetch_add(1, std::memory_order_relaxed); }

// Sizes in bytes, matching the reads in draw_tris: 28 is x, y, z, w, colour, u, v; 24 is either x,
// y, z, colour, u, v or x, y, z, w, u, v. 0 marks an unknown format, and every draw call refuses
// it. A 32-byte format passes the size checks but draw_tris refuses it.
uint32_t fvf_size(uint32_t fvf) {
  switch (fvf) {
    case kFvfScreenColorTex: return 28;
    case kFvfWorldColorTex: return 24;
    case kFvfScreenTex: return 24;
    case kFvfWorldNormalTex: return 32;
    default: return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------- reference counting

uint32_t RefCounted::add_ref() { return ++refs_; }

// Returns the new count; once it reaches 0 the object is deleted, and the caller must not touch it
// again.
uint32_t RefCounted::release() {
  uint32_t n = --refs_;
  if (n == 0) delete this;
  return n;
}

// ---------------------------------------------------------------- surfaces

Surface::Surface(std::shared_ptr<DeviceCore> core, Texture* container, const SurfaceDesc& d)
    : core_(std::move(core)),
      container_(container),
      desc_(d),
      pitch_(row_pitch(d.format, d.width)),
      data_(static_cast<size_t>(pitch_) * d.height, 0),
      version_(next_version()) {
  // Only a standalone DEFAULT surface counts. Texture levels are counted through their texture,
  // and the back buffer is built in SystemMem so that it is not counted.
  counted_ = !container_ && desc_.pool == Pool::Default;
  if (counted_) ++core_->live_default;
}

Surface::~Surface() {
  if (counted_) --core_->live_default;
}

// A texture's level shares its texture's count.
uint32_t Surface::add_ref() { return container_ ? container_->add_ref() : RefCounted::add_ref(); }
uint32_t Surface::release() { return container_ ? container_->release() : RefCounted::release(); }

// Closes an open cached frame so that drawing held back lands in the pixels before anyone reads or
// writes them. This does nothing once the device is gone.
void Surface::settle() const {
  if (core_->device) core_->device->settle_frame();
}

uint8_t* Surface::bits() {
  settle();
  return data_.data();
}

const uint8_t* Surface::bits() const {
  settle();
  return data_.data();
}

// A fresh process-wide number marks the contents as changed, so a cached ARGB copy keyed by the
// old number gets rebuilt.
void Surface::touch() { version_ = next_version(); }

// Only one lock at a time; flags are ignored. The settle runs before the checks, so even a refused
// lock closes an open frame.
Result Surface::lock(LockedRect* out, const Rect* rect, uint32_t /*flags*/) {
  if (!out) return Result::InvalidCall;
  settle();
  if (desc_.pool == Pool::Default && !(desc_.usage & kUsageRenderTarget)) {
    log_refusal("lock refused on a DEFAULT-pool surface");
    return Result::InvalidCall;
  }
  if (locked_) return Result::InvalidCall;
  size_t off = 0;
  if (rect) {
    if (!rect_inside(*rect, desc_.width, desc_.height)) return Result::InvalidCall;
    // Offset example: top 2, left 3, pitch 64, 4 bytes per pixel gives 2*64 + 3*4 = 140.
    off = static_cast<size_t>(rect->top) * pitch_ + rect->left * bytes_per_pixel(desc_.format);
  }
  locked_ = true;
  out->pitch = static_cast<int32_t>(pitch_);
  out->bits = data_.data() + off;
  return Result::Ok;
}

// The caller may have written through the lock, so a new version is taken.
Result Surface::unlock() {
  if (!locked_) return Result::InvalidCall;
  locked_ = false;
  touch();
  return Result::Ok;
}

// Same as raw_argb, but any held-back drawing is settled first.
const uint32_t* Surface::argb() {
  settle();
  return raw_argb();
}

// Does not settle, because rasterize reads textures through this while a frame may be open. 32-bit
// formats are returned in place; other formats are converted row by row into argb_, and the copy
// is rebuilt only when version_ has moved since the last conversion.
const uint32_t* Surface::raw_argb() {
  if (desc_.format == Format::A8R8G8B8 || desc_.format == Format::X8R8G8B8)
    return reinterpret_cast<const uint32_t*>(data_.data());  // pitch is exactly 4 * width
  if (argb_version_ != version_) {
    argb_.resize(static_cast<size_t>(desc_.width) * desc_.height);
    for (uint32_t y = 0; y < desc_.height; ++y)
      to_argb8(desc_.format, data_.data() + static_cast<size_t>(y) * pitch_,
               argb_.data() + static_cast<size_t>(y) * desc_.width, desc_.width);
    argb_version_ = version_;
  }
  return argb_.data();
}

// ---------------------------------------------------------------- textures

Texture::Texture(std::shared_ptr<DeviceCore> core, uint32_t w, uint32_t h, uint32_t levels, uint32_t usage,
                 Format f, Pool pool)
    : core_(std::move(core)), format_(f), pool_(pool), usage_(usage) {
  // Each level halves the size, clamped at 1: 100x40 gives level 3 at 12x5. Every level points
  // back to this texture as its container.
  for (uint32_t i = 0; i < levels; ++i) {
    SurfaceDesc d{f, pool, usage, std::max(1u, w >> i), std::max(1u, h >> i)};
    levels_.push_back(new Surface(core_, this, d));
  }
  // The texture counts once for itself and all its levels.
  if (pool_ == Pool::Default) ++core_->live_default;
}

Texture::~Texture() {
  // Levels are deleted directly, not released, because their counts forward to this texture.
  for (Surface* s : levels_) delete s;
  if (pool_ == Pool::Default) --core_->live_default;
}

Result Texture::level_desc(uint32_t level, SurfaceDesc* out) const {
  if (!out || level >= levels_.size()) return Result::InvalidCall;
  *out = levels_[level]->desc();
  return Result::Ok;
}

// The texture's count is raised because the level shares it; the caller's later release on the
// surface lowers it again.
Result Texture::surface_level(uint32_t level, Surface** out) {
  if (!out || level >= levels_.size()) return Result::InvalidCall;
  add_ref();
  *out = levels_[level];
  return Result::Ok;
}

Result Texture::lock(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) {
  if (level >= levels_.size()) return Result::InvalidCall;
  return levels_[level]->lock(out, rect, flags);
}

Result Texture::unlock(uint32_t level) {
  if (level >= levels_.size()) return Result::InvalidCall;
  return levels_[level]->unlock();
}

// The device is add_ref'd, so the caller must release it. NotAvailable means the device has
// already been destroyed.
Result Texture::device(Device** out) const {
  if (!out) return Result::InvalidCall;
  *out = core_->device;
  if (!*out) return Result::NotAvailable;
  (*out)->add_ref();
  return Result::Ok;
}

// ---------------------------------------------------------------- buffers

Buffer::Buffer(std::shared_ptr<DeviceCore> core, uint32_t size, uint32_t usage, Pool pool)
    : core_(std::move(core)), data_(size, 0), usage_(usage), pool_(pool) {
  if (pool_ == Pool::Default) ++core_->live_default;
}

Buffer::~Buffer() {
  if (pool_ == Pool::Default) --core_->live_default;
}

// Size 0 means up to the end: for a 100-byte buffer, offset 40 gives 60 bytes. An offset equal to
// the size with size 0 gives an empty range. Size is compared with size minus offset, so offset +
// size never has to be formed.
Result Buffer::lock(uint32_t offset, uint32_t size, void** out, uint32_t /*flags*/) {
  if (!out) return Result::InvalidCall;
  *out = nullptr;
  if (locked_ || offset > data_.size()) return Result::InvalidCall;
  if (size == 0) size = static_cast<uint32_t>(data_.size()) - offset;
  if (size > data_.size() - offset) return Result::InvalidCall;
  locked_ = true;
  *out = data_.data() + offset;
  return Result::Ok;
}

Result Buffer::unlock() {
  if (!locked_) return Result::InvalidCall;
  locked_ = false;
  return Result::Ok;
}

// ---------------------------------------------------------------- presenter, adapter

Result MemoryPresenter::present(Surface& bb) {
  // bb.bits() settles the frame first. Each row is read at the surface's pitch and written packed,
  // width pixels per row.
  SurfaceDesc d = bb.desc();
  width_ = d.width;
  height_ = d.height;
  pixels_.resize(static_cast<size_t>(d.width) * d.height);
  for (uint32_t y = 0; y < d.height; ++y)
    to_argb8(d.format, bb.bits() + static_cast<size_t>(y) * bb.pitch(),
             pixels_.data() + static_cast<size_t>(y) * d.width, d.width);
  ++frames_;
  return Result::Ok;
}

Gfx* Gfx::create(const Caps& caps) { return new Gfx(caps); }

// A windowed device needs the caps to allow it. If the back buffer cannot be made, the new device
// is released and InvalidCall is returned.
Result Gfx::create_device(const PresentParams& params, Presenter* presenter, Device** out) {
  if (!out) return Result::InvalidCall;
  *out = nullptr;
  if (params.windowed && !caps_.can_render_windowed) return Result::NotAvailable;
  auto* dev = new Device(this, params, presenter);
  if (dev->make_back_buffer(params) != Result::Ok) {
    dev->release();
    return Result::InvalidCall;
  }
  // The render target starts as the back buffer, and the viewport covers all of it.
  dev->target_ = Ref<Surface>::share(dev->back_buffer_);
  dev->viewport_ = {0, 0, params.back_buffer_width, params.back_buffer_height, 0.0f, 1.0f};
  *out = dev;
  return Result::Ok;
}

// ---------------------------------------------------------------- device

Device::Device(Gfx* gfx, const PresentParams& p, Presenter* presenter)
    : gfx_(Ref<Gfx>::share(gfx)), core_(std::make_shared<DeviceCore>()), presenter_(presenter), params_(p) {
  // Resources made later copy core_, so this pointer and these caps reach them.
  core_->device = this;
  core_->caps = gfx->caps();
  reset_states();
}

Device::~Device() {
  frames_.reset();  // it holds the target and textures of a list not drawn
  // Bindings are dropped before the back buffer, and core_->device is cleared last, so resources
  // that outlive the device stop settling through it.
  for (auto& t : textures_) t.reset();
  stream_.reset();
  indices_.reset();
  target_.reset();
  if (back_buffer_) back_buffer_->release();
  core_->device = nullptr;
}

const Caps& Device::caps() const { return core_->caps; }

// The size must be nonzero, and the format must be one of the two the device can render to.
Result Device::make_back_buffer(const PresentParams& p) {
  if (p.back_buffer_width == 0 || p.back_buffer_height == 0 ||
      (p.back_buffer_format != Format::X8R8G8B8 && p.back_buffer_format != Format::R5G6B5))
    return Result::InvalidCall;
  // The back buffer belongs to the device; it does not count as a live DEFAULT resource.
  SurfaceDesc d{p.back_buffer_format, Pool::SystemMem, kUsageRenderTarget, p.back_buffer_width,
                p.back_buffer_height};
  back_buffer_ = new Surface(core_, nullptr, d);
  // The pool changes only after construction, so counted_ stays false while desc() reports
  // Default. lock still allows it because the usage is render target.
  back_buffer_->desc_.pool = Pool::Default;
  return Result::Ok;
}

// A frame begun under the old setting is closed first.
void Device::set_frame_cache(bool on) {
  settle_frame();
  frame_cache_on_ = on;
}

void Device::settle_frame() {
  // Draws what the open cached frame has held back. Every path that reads pixels, switches targets
  // or presents calls this first.
  if (frames_ && frames_->open) frames_->close(*this);
}

// Also drops the cache's references to the target and textures.
void Device::forget_frames() {
  settle_frame();
  frames_.reset();
}

void Device::reset_states() {
  auto rs = [&](RenderState s, uint32_t v) { rs_[static_cast<int>(s)] = v; };
  rs(RenderState::ZEnable, 0);
  rs(RenderState::ZWriteEnable, 1);
  rs(RenderState::ZFunc, kCmpLessEqual);
  rs(RenderState::AlphaTestEnable, 0);
  rs(RenderState::AlphaRef, 0);
  rs(RenderState::AlphaFunc, kCmpAlways);
  rs(RenderState::AlphaBlendEnable, 0);
  rs(RenderState::SrcBlend, kBlendOne);
  rs(RenderState::DestBlend, kBlendZero);
  rs(RenderState::CullMode, kCullCcw);
  rs(RenderState::Lighting, 1);
  rs(RenderState::LastPixel, 1);
  for (uint32_t s = 0; s < kStageCount; ++s) {
    auto ts = [&](StageState k, uint32_t v) { ts_[s][static_cast<int>(k)] = v; };
    // Only stage 0 is enabled by default: it modulates colour and takes alpha from the texture.
    ts(StageState::ColorOp, s == 0 ? kOpModulate : kOpDisable);
    ts(StageState::ColorArg1, kArgTexture);
    ts(StageState::ColorArg2, kArgCurrent);
    ts(StageState::AlphaOp, s == 0 ? kOpSelectArg1 : kOpDisable);
    ts(StageState::AlphaArg1, kArgTexture);
    ts(StageState::AlphaArg2, kArgCurrent);
    ts(StageState::AddressU, kAddressWrap);
    ts(StageState::AddressV, kAddressWrap);
    ts(StageState::MagFilter, kFilterPoint);
    ts(StageState::MinFilter, kFilterPoint);
    ts(StageState::MipFilter, kFilterNone);
  }
  for (auto& m : transforms_) m = MatrixIdentity();
}

// A lost device reports DeviceLost once, then DeviceNotReset on every query until reset()
// succeeds: Lost, then NotReset, NotReset and so on, then Ok.
Result Device::test_cooperative_level() {
  switch (coop_) {
    case Coop::Ok: return Result::Ok;
    case Coop::Lost:
      // Nothing holds the screen away from us: the next query may reset.
      coop_ = Coop::NotReset;
      return Result::DeviceLost;
    default: return Result::DeviceNotReset;
  }
}

void Device::simulate_loss() {
  // Held-back drawing is settled into the target before the device is marked lost.
  forget_frames();
  coop_ = Coop::Lost;
}

void Device::desktop_changed(const DisplayMode& mode) {
  forget_frames();
  // The new desktop mode becomes part of the caps that resources and callers read.
  core_->caps.desktop = mode;
  coop_ = Coop::Lost;
}

// Does nothing.
Result Device::resource_manager_discard_bytes(uint32_t) { return Result::Ok; }

Result Device::reset(const PresentParams& params) {
  // Runs first so the cache's references to the target and textures do not keep DEFAULT resources
  // alive or the back buffer referenced.
  forget_frames();
  if (core_->live_default != 0) {
    log_refusal("reset refused: DEFAULT-pool resources are still alive");
    return Result::InvalidCall;
  }
  // The device holds one reference, and target_ holds a second while it is the back buffer. Any
  // reference beyond those belongs to a caller, and the reset is refused.
  if (back_buffer_->refs() > (target_.get() == back_buffer_ ? 2u : 1u)) {
    log_refusal("reset refused: the back buffer is still referenced");
    return Result::InvalidCall;
  }
  Surface* old = back_buffer_;
  back_buffer_ = nullptr;
  // On failure the old back buffer is restored, and nothing else has changed.
  if (make_back_buffer(params) != Result::Ok) {
    back_buffer_ = old;
    return Result::InvalidCall;
  }
  // Rebinding the target drops target_'s reference to the old buffer; release then drops the
  // device's own.
  target_ = Ref<Surface>::share(back_buffer_);
  old->release();
  params_ = params;
  // Bindings, states and viewport return to their defaults, as after creation.
  for (auto& t : textures_) t.reset();
  stream_.reset();
  indices_.reset();
  stride_ = 0;
  fvf_ = 0;
  scene_depth_ = 0;
  reset_states();
  viewport_ = {0, 0, params.back_buffer_width, params.back_buffer_height, 0.0f, 1.0f};
  coop_ = Coop::Ok;
  return Result::Ok;
}

Result Device::create_texture(uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, Format f, Pool pool,
                              Texture** out) {
  if (!out) return Result::InvalidCall;
  *out = nullptr;
  const Caps& c = core_->caps;
  // Zero or oversized dimensions, non-pixel formats and the Managed pool are refused. Without
  // 32-bit texture caps, 4-byte formats are refused unless the texture is a render target.
  if (w == 0 || h == 0 || w > c.max_texture_size || h > c.max_texture_size || !is_pixel_format(f) ||
      pool == Pool::Managed)
    return Result::InvalidCall;
  if (!c.textures_32bit && bytes_per_pixel(f) == 4 && !(usage & kUsageRenderTarget))
    return Result::InvalidCall;
  if (usage & kUsageRenderTarget) {
    // A render target must be in the DEFAULT pool, use a back-buffer format and have exactly one
    // level.
    if (pool != Pool::Default || (f != Format::X8R8G8B8 && f != Format::R5G6B5)) return Result::InvalidCall;
    levels = 1;
  }
  uint32_t full = 1;
  // Counts the full chain down to 1x1: 256x64 halves 256 eight times, giving 9 levels. A levels
  // value of 0, or one above the full count, means the full chain.
  for (uint32_t m = std::max(w, h); m > 1; m >>= 1) ++full;
  if (levels == 0 || levels > full) levels = full;
  *out = new Texture(core_, w, h, levels, usage, f, pool);
  return Result::Ok;
}

Result Device::create_vertex_buffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                    VertexBuffer** out) {
  if (!out) return Result::InvalidCall;
  *out = nullptr;
  // The fvf is not checked here; draw calls check it.
  if (length == 0 || pool == Pool::Managed) return Result::InvalidCall;
  *out = new VertexBuffer(core_, length, usage, fvf, pool);
  return Result::Ok;
}

Result Device::create_index_buffer(uint32_t length, uint32_t usage, Format f, Pool pool, IndexBuffer** out) {
  if (!out) return Result::InvalidCall;
  *out = nullptr;
  // Only 16-bit indices are accepted.
  if (length == 0 || f != Format::Index16 || pool == Pool::Managed) return Result::InvalidCall;
  *out = new IndexBuffer(core_, length, usage, pool);
  return Result::Ok;
}

Result Device::get_render_target(Surface** out) {
  // The returned surface is add_ref'd, and the caller releases it.
  if (!out) return Result::InvalidCall;
  *out = target_.get();
  (*out)->add_ref();
  return Result::Ok;
}

Result Device::get_back_buffer(Surface** out) {
  if (!out) return Result::InvalidCall;
  *out = back_buffer_;
  back_buffer_->add_ref();
  return Result::Ok;
}

Result Device::set_render_target(Surface* target, Surface* depth) {
  // Depth surfaces are refused. A null target changes nothing and is not an error.
  if (depth) return Result::InvalidCall;
  if (!target) return Result::Ok;  // keep the current target, as with a null colour target
  SurfaceDesc d = target->desc();
  if (!(d.usage & kUsageRenderTarget)) return Result::InvalidCall;
  // Drawing held back for the old target lands there before the switch, and the viewport is reset
  // to cover the new target.
  settle_frame();
  target_ = Ref<Surface>::share(target);
  viewport_ = {0, 0, d.width, d.height, 0.0f, 1.0f};
  return Result::Ok;
}

Result Device::set_viewport(const Viewport& vp) {
  SurfaceDesc d = target_->desc();
  // The viewport must be nonempty and lie inside the current target.
  if (vp.width == 0 || vp.height == 0 || vp.x + vp.width > d.width || vp.y + vp.height > d.height)
    return Result::InvalidCall;
  viewport_ = vp;
  return Result::Ok;
}

Result Device::get_viewport(Viewport* out) const {
  if (!out) return Result::InvalidCall;
  *out = viewport_;
  return Result::Ok;
}

Result Device::clear(uint32_t flags, uint32_t argb, float, uint32_t) {
  // Depth and stencil values are ignored.
  if (!(flags & kClearTarget)) return Result::Ok;  // there is no depth or stencil buffer
  Surface* t = target_.get();
  const SurfaceDesc td = t->desc();
  // When the viewport covers the whole target, a cached frame is started with this colour instead
  // of filling pixels. The fill is left to the cache.
  if (frame_cache_on_ && coop_ == Coop::Ok && viewport_.x == 0 && viewport_.y == 0 &&
      viewport_.width == td.width && viewport_.height == td.height) {
    if (!frames_) frames_ = std::make_unique<FrameCache>();
    frames_->begin(*this, t, argb);
    return Result::Ok;
  }
  // Otherwise the viewport rectangle is filled now and the target gets a new version.
  settle_frame();
  raster::Target rt{t->raw(), t->pitch(), td.width, td.height, td.format};
  raster::fill_rect(rt, static_cast<int32_t>(viewport_.x), static_cast<int32_t>(viewport_.y),
                    static_cast<int32_t>(viewport_.x + viewport_.width),
                    static_cast<int32_t>(viewport_.y + viewport_.height), argb);
  t->touch();
  return Result::Ok;
}

// Copies bracket their own scenes inside an open one, so scenes nest.
Result Device::begin_scene() {
  // The depth is only counted; drawing does not depend on it.
  ++scene_depth_;
  return Result::Ok;
}

Result Device::end_scene() {
  // An end_scene without a matching begin_scene is refused.
  if (scene_depth_ == 0) return Result::InvalidCall;
  --scene_depth_;
  return Result::Ok;
}

Result Device::present() {
  // A lost device shows nothing and reports DeviceLost. Without a presenter, presenting succeeds
  // without doing anything.
  settle_frame();
  if (coop_ != Coop::Ok) return Result::DeviceLost;
  if (presenter_) return presenter_->present(*back_buffer_);
  return Result::Ok;
}

Result Device::set_transform(TransformType t, const Mat4& m) {
  // Out-of-range enum values are refused before they can index the array.
  if (t >= TransformType::Count) return Result::InvalidCall;
  transforms_[static_cast<int>(t)] = m;
  return Result::Ok;
}

Result Device::get_transform(TransformType t, Mat4* out) const {
  if (!out || t >= TransformType::Count) return Result::InvalidCall;
  *out = transforms_[static_cast<int>(t)];
  return Result::Ok;
}

Result Device::set_render_state(RenderState s, uint32_t v) {
  if (s >= RenderState::Count) return Result::InvalidCall;
  rs_[static_cast<int>(s)] = v;
  return Result::Ok;
}

Result Device::get_render_state(RenderState s, uint32_t* out) const {
  if (!out || s >= RenderState::Count) return Result::InvalidCall;
  *out = rs_[static_cast<int>(s)];
  return Result::Ok;
}

Result Device::set_texture_stage_state(uint32_t stage, StageState s, uint32_t v) {
  if (stage >= kStageCount || s >= StageState::Count) return Result::InvalidCall;
  ts_[stage][static_cast<int>(s)] = v;
  return Result::Ok;
}

Result Device::get_texture_stage_state(uint32_t stage, StageState s, uint32_t* out) const {
  if (!out || stage >= kStageCount || s >= StageState::Count) return Result::InvalidCall;
  *out = ts_[stage][static_cast<int>(s)];
  return Result::Ok;
}

Result Device::set_texture(uint32_t stage, Texture* t) {
  if (stage >= kStageCount) return Result::InvalidCall;
  // The stage takes its own reference through Ref::share.
  textures_[stage] = Ref<Texture>::share(t);
  return Result::Ok;
}

Texture* Device::texture(uint32_t stage) const {
  return stage < kStageCount ? textures_[stage].get() : nullptr;
}

Result Device::set_fvf(uint32_t fvf) {
  fvf_ = fvf;
  return Result::Ok;
}

Result Device::set_stream_source(uint32_t stream, VertexBuffer* vb, uint32_t stride) {
  // Only stream 0 exists. The stride is kept as given and checked against the vertex size at draw
  // time.
  if (stream != 0) return Result::InvalidCall;
  stream_ = Ref<VertexBuffer>::share(vb);
  stride_ = stride;
  return Result::Ok;
}

Result Device::set_indices(IndexBuffer* ib, uint32_t base_vertex) {
  // Only a base vertex of 0 is accepted.
  if (base_vertex != 0) return Result::InvalidCall;
  indices_ = Ref<IndexBuffer>::share(ib);
  return Result::Ok;
}

namespace {

// Index triples of prim_count triangles of primitive p over the given index source.
bool assemble(Primitive p, uint32_t prim_count, uint32_t available, std::vector<uint32_t>& out,
              auto index_at) {
  // List example: 2 triangles need 6 indices; a strip or fan of 2 needs 4. On a false return, out
  // is left unchanged.
  uint64_t need = p == Primitive::TriangleList ? 3ull * prim_count : prim_count + 2ull;
  if (prim_count == 0 || need > available) return false;
  out.clear();
  out.reserve(3ull * prim_count);
  for (uint32_t i = 0; i < prim_count; ++i) {
    switch (p) {
      case Primitive::TriangleList:
        out.insert(out.end(), {index_at(3 * i), index_at(3 * i + 1), index_at(3 * i + 2)});
        break;
      case Primitive::TriangleStrip:
        // Odd strip triangles swap their first two vertices to keep the winding: triangle 1
        // becomes (2, 1, 3).
        if (i & 1)
          out.insert(out.end(), {index_at(i + 1), index_at(i), index_at(i + 2)});
        else
          out.insert(out.end(), {index_at(i), index_at(i + 1), index_at(i + 2)});
        break;
      case Primitive::TriangleFan:
        // Every fan triangle starts at index 0: triangle 1 is (0, 2, 3).
        out.insert(out.end(), {index_at(0), index_at(i + 1), index_at(i + 2)});
        break;
    }
  }
  return true;
}

}  // namespace

Result Device::draw_indexed_primitive(Primitive p, uint32_t min_index, uint32_t num_vertices,
                                      uint32_t start_index, uint32_t prim_count) {
  if (!stream_ || !indices_ || num_vertices == 0) {
    ++refused_draws_;
    log_refusal("indexed draw without stream or indices");
    return Result::InvalidCall;
  }
  // Number of 16-bit indices in the buffer. A start equal to this count leaves none available, and
  // assemble then refuses the draw.
  uint32_t count = indices_->size() / 2;
  if (start_index > count) {
    ++refused_draws_;
    return Result::InvalidCall;
  }
  const auto* ib = reinterpret_cast<const uint16_t*>(indices_->data()) + start_index;
  std::vector<uint32_t> tris;
  if (!assemble(p, prim_count, count - start_index, tris, [&](uint32_t k) -> uint32_t {
        uint16_t v;
        // Read with memcpy, so the buffer's data need not be aligned for uint16_t.
        std::memcpy(&v, ib + k, 2);
        return v;
      })) {
    ++refused_draws_;
    log_refusal("indexed draw past the end of the index buffer");
    return Result::InvalidCall;
  }
  for (uint32_t ix : tris) {
    // Every index must lie in [min_index, min_index + num_vertices). The sum is taken in 64 bits
    // so it cannot wrap.
    if (ix < min_index || ix >= static_cast<uint64_t>(min_index) + num_vertices) {
      ++refused_draws_;
      log_refusal("indexed draw skipped: an index lies outside the vertex range");
      return Result::InvalidCall;
    }
  }
  uint32_t vsize = fvf_size(fvf_);
  if (stride_ < vsize || vsize == 0) {
    ++refused_draws_;
    return Result::InvalidCall;
  }
  uint64_t last = static_cast<uint64_t>(min_index) + num_vertices;
  // The last vertex must fit completely: stride 28, 28-byte vertices, min_index 0 and 10 vertices
  // need 9*28 + 28 = 280 bytes.
  if ((last - 1) * stride_ + vsize > stream_->size()) {
    ++refused_draws_;
    log_refusal("indexed draw skipped: vertices past the end of the vertex buffer");
    return Result::InvalidCall;
  }
  // Converts vertices 0 to last-1, including those below min_index, because indices are absolute.
  return draw_tris(stream_->data(), stride_, static_cast<uint32_t>(last), tris);
}

Result Device::draw_primitive(Primitive p, uint32_t start_vertex, uint32_t prim_count) {
  uint32_t vsize = fvf_size(fvf_);
  if (!stream_ || vsize == 0 || stride_ < vsize) {
    ++refused_draws_;
    return Result::InvalidCall;
  }
  // Counts vertices whose vsize bytes fit, even if a final stride's padding does not. 100 bytes
  // with stride and size 28 gives 72/28 + 1 = 3.
  uint64_t avail = stream_->size() >= vsize ? (stream_->size() - vsize) / stride_ + 1 : 0;
  if (start_vertex >= avail) {
    ++refused_draws_;
    return Result::InvalidCall;
  }
  std::vector<uint32_t> tris;
  if (!assemble(p, prim_count, static_cast<uint32_t>(avail - start_vertex), tris,
                [&](uint32_t k) { return start_vertex + k; })) {
    ++refused_draws_;
    log_refusal("draw past the end of the vertex buffer");
    return Result::InvalidCall;
  }
  // All available vertices are converted, not only the ones the triangles use.
  return draw_tris(stream_->data(), stride_, static_cast<uint32_t>(avail), tris);
}

Result Device::draw_primitive_up(Primitive p, uint32_t prim_count, const void* vertices, uint32_t stride) {
  uint32_t vsize = fvf_size(fvf_);
  if (!vertices || vsize == 0 || stride < vsize) {
    ++refused_draws_;
    return Result::InvalidCall;
  }
  // The user memory is assumed to hold exactly this many vertices, so assemble fails only when
  // prim_count is 0.
  uint32_t n = p == Primitive::TriangleList ? 3 * prim_count : prim_count + 2;
  std::vector<uint32_t> tris;
  if (!assemble(p, prim_count, n, tris, [](uint32_t k) { return k; })) {
    ++refused_draws_;
    return Result::InvalidCall;
  }
  // Drawing from user memory unbinds the stream, as on the original device.
  stream_.reset();
  // The stride goes with the stream, so the next stream draw needs set_stream_source again.
  stride_ = 0;
  return draw_tris(static_cast<const uint8_t*>(vertices), stride, n, tris);
}

namespace {

float read_f(const uint8_t* p) {
  float f;
  std::memcpy(&f, p, 4);
  return f;
}
uint32_t read_u(const uint8_t* p) {
  uint32_t u;
  std::memcpy(&u, p, 4);
  return u;
}

}  // namespace

Result Device::draw_tris(const uint8_t* vb, uint32_t stride, uint32_t vertex_count,
                         const std::vector<uint32_t>& tris) {
  if (coop_ != Coop::Ok) return Result::Ok;  // a lost device draws nothing, silently
  // Only three formats are drawn. The 32-byte format passes the size checks in the draw calls but
  // is refused here.
  if (fvf_ != kFvfScreenColorTex && fvf_ != kFvfWorldColorTex && fvf_ != kFvfScreenTex) {
    ++refused_draws_;
    log_refusal("draw refused: vertex format not drawn by this device");
    return Result::InvalidCall;
  }
  bool clip_space = fvf_ == kFvfWorldColorTex;
  std::vector<raster::Vertex> v(vertex_count);
  Mat4 wvp;
  // World vertices are multiplied by the product of the first three transforms, in index order.
  // Each position is treated as a row vector with w = 1, times the matrix.
  if (clip_space) wvp = MatrixMultiply(MatrixMultiply(transforms_[0], transforms_[1]), transforms_[2]);
  for (uint32_t i = 0; i < vertex_count; ++i) {
    const uint8_t* p = vb + static_cast<size_t>(i) * stride;
    raster::Vertex& o = v[i];
    if (clip_space) {
      float x = read_f(p), y = read_f(p + 4), z = read_f(p + 8);
      const auto& m = wvp.m;
      o.x = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
      o.y = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
      o.z = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
      o.w = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
      o.color = read_u(p + 12);
      o.u = read_f(p + 16);
      o.v = read_f(p + 20);
    } else {
      o.x = read_f(p);
      o.y = read_f(p + 4);
      o.z = read_f(p + 8);
      o.w = read_f(p + 12);
      // Screen formats carry w directly. Without a colour, vertices are opaque white, and u and v
      // start 4 bytes earlier.
      bool has_color = fvf_ == kFvfScreenColorTex;
      o.color = has_color ? read_u(p + 16) : 0xFFFFFFFFu;
      o.u = read_f(p + (has_color ? 20 : 16));
      o.v = read_f(p + (has_color ? 24 : 20));
    }
  }

  // Only stage 0's states reach the rasterizer, and the alpha reference keeps its low 8 bits. The
  // clip rectangle and scaling both come from the viewport.
  raster::State st;
  auto ts = [&](StageState s) { return ts_[0][static_cast<int>(s)]; };
  auto rs = [&](RenderState s) { return rs_[static_cast<int>(s)]; };
  st.color_op = ts(StageState::ColorOp);
  st.color_arg1 = ts(StageState::ColorArg1);
  st.color_arg2 = ts(StageState::ColorArg2);
  st.alpha_op = ts(StageState::AlphaOp);
  st.alpha_arg1 = ts(StageState::AlphaArg1);
  st.alpha_arg2 = ts(StageState::AlphaArg2);
  st.mag_filter = ts(StageState::MagFilter);
  st.min_filter = ts(StageState::MinFilter);
  st.address_u = ts(StageState::AddressU);
  st.address_v = ts(StageState::AddressV);
  st.alpha_test = rs(RenderState::AlphaTestEnable) != 0;
  st.alpha_func = rs(RenderState::AlphaFunc);
  st.alpha_ref = rs(RenderState::AlphaRef) & 255;
  st.blend = rs(RenderState::AlphaBlendEnable) != 0;
  st.src_blend = rs(RenderState::SrcBlend);
  st.dest_blend = rs(RenderState::DestBlend);
  st.clip_x0 = static_cast<int32_t>(viewport_.x);
  st.clip_y0 = static_cast<int32_t>(viewport_.y);
  st.clip_x1 = static_cast<int32_t>(viewport_.x + viewport_.width);
  st.clip_y1 = static_cast<int32_t>(viewport_.y + viewport_.height);
  st.vp_x = static_cast<float>(viewport_.x);
  st.vp_y = static_cast<float>(viewport_.y);
  st.vp_w = static_cast<float>(viewport_.width);
  st.vp_h = static_cast<float>(viewport_.height);
  st.fast_paths = fast_paths_;

  Texture* tex = textures_[0].get();
  Surface* tgt = target_.get();
  if (frames_ && frames_->open) {
    // A texture whose level 0 is the target must see the drawing held back so far, so the frame is
    // settled and the draw goes straight to the pixels.
    if (tex && tex->level(0) == tgt) {
      settle_frame();  // a target drawn from itself: nothing to hold back
    } else {
      frames_->draw(*this, st, clip_space, tex, v, tris);
      return Result::Ok;
    }
  }
  // Drawing directly writes the target's pixels, so its version changes.
  raster::Target rt{tgt->raw(), tgt->pitch(), tgt->desc().width, tgt->desc().height, tgt->desc().format};
  rasterize(rt, st, tex, v, tris.data(), tris.size() / 3, clip_space);
  tgt->touch();
  return Result::Ok;
}

// Uses only level 0 of the texture. raw_argb is read without settling because this may run while a
// cached frame is being drawn. Returns the number of triangles skipped.
uint32_t Device::rasterize(const raster::Target& rt, const raster::State& st, Texture* t,
                           const std::vector<raster::Vertex>& v, const uint32_t* tris, size_t tri_count,
                           bool clip_space) {
  raster::Texture tex;
  if (t) {
    Surface* s = t->level(0);
    tex.texels = s->raw_argb();
    tex.width = s->desc().width;
    tex.height = s->desc().height;
    // Formats without alpha get their alpha bits forced to opaque.
    tex.alpha_or = has_alpha(s->desc().format) ? 0 : 0xFF000000u;
  }
  const uint32_t skipped =
      raster::draw_triangles(rt, st, tex, v.data(), v.size(), tris, tri_count, clip_space);
  if (skipped) report_skipped_triangles(skipped);
  return skipped;
}

void Device::report_skipped_triangles(uint32_t skipped) {
  // Skipped triangles are added to the refused count. The log comes on the draw whose count
  // reaches next_skip_report_, and that threshold then doubles. Starting from 1, logs come at the
  // 1st, 2nd, 4th, 8th and later skipping draws.
  refused_draws_ += skipped;
  if (++skipping_draws_ < next_skip_report_) return;
  next_skip_report_ *= 2;
  std::fprintf(stderr,
               "gfx: triangles skipped: coordinates not finite or out of range (%u in this draw; %llu draws "
               "have skipped triangles)\n",
               skipped, static_cast<unsigned long long>(skipping_draws_));
}

Result Device::copy_rects(Surface* src, const Rect* rects, uint32_t count, Surface* dst,
                          const Point* points) {
  // Copying a surface onto itself is refused. Held-back drawing is settled so the copy reads and
  // overwrites current pixels.
  if (!src || !dst || src == dst) return Result::InvalidCall;
  settle_frame();
  SurfaceDesc sd = src->desc(), dd = dst->desc();
  if (sd.format != dd.format || src->locked() || dst->locked()) {
    log_refusal("copy refused: formats differ or a surface is locked");
    return Result::InvalidCall;
  }
  Rect whole{0, 0, static_cast<int32_t>(sd.width), static_cast<int32_t>(sd.height)};
  // Without rectangles, the whole source is one rectangle.
  if (!rects) count = 1;
  // Check every rectangle before copying any, so a refused copy changes nothing.
  for (uint32_t i = 0; i < count; ++i) {
    const Rect& r = rects ? rects[i] : whole;
    Point at = points ? points[i] : Point{r.left, r.top};
    // With neither rectangles nor points, the whole source goes to 0,0. With points but no
    // rectangles, it goes to points[0].
    if (!rects && !points) at = {0, 0};
    // The destination has the source's size at `at`: source {2,3,10,7} to point {0,0} gives
    // {0,0,8,4}.
    Rect dr{at.x, at.y, at.x + (r.right - r.left), at.y + (r.bottom - r.top)};
    if (!rect_inside(r, sd.width, sd.height) || !rect_inside(dr, dd.width, dd.height)) {
      log_refusal("copy refused: a rectangle does not fit both surfaces");
      return Result::InvalidCall;
    }
  }
  uint32_t bpp = bytes_per_pixel(sd.format);
  for (uint32_t i = 0; i < count; ++i) {
    const Rect& r = rects ? rects[i] : whole;
    Point at = points ? points[i] : Point{r.left, r.top};
    if (!rects && !points) at = {0, 0};
    // Rows are copied one by one, each surface stepping by its own pitch.
    size_t row = static_cast<size_t>(r.right - r.left) * bpp;
    for (int32_t y = r.top; y < r.bottom; ++y)
      std::memcpy(
          dst->raw() + static_cast<size_t>(at.y + y - r.top) * dst->pitch() + static_cast<size_t>(at.x) * bpp,
          src->raw() + static_cast<size_t>(y) * src->pitch() + static_cast<size_t>(r.left) * bpp, row);
  }
  // Only the destination's contents change, so only it gets a new version.
  dst->touch();
  return Result::Ok;
}

// ---------------------------------------------------------------- utility library

Result create_texture_util(Device* dev, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                           Format format, Pool pool, Texture** out) {
  if (!dev || !out) return Result::InvalidCall;
  // Without 32-bit texture caps, non-render-target 32-bit formats are swapped for narrower ones
  // that keep or drop alpha alike, so create_texture does not refuse them. Other 4-byte formats
  // are passed on unchanged and are still refused.
  if (!dev->caps().textures_32bit && !(usage & kUsageRenderTarget)) {
    if (format == Format::A8R8G8B8)
      format = Format::A4R4G4B4;
    else if (format == Format::X8R8G8B8)
      format = Format::R5G6B5;
  }
  return dev->create_texture(width, height, levels, usage, format, pool, out);
}

}  // namespace host::gfx
