/*
 * Rasterizes triangles and screen-aligned rectangles into a target. Vertices are snapped to 1/256
 * of a pixel and edges get a top-left fill rule, then the bounding box is clipped. shade_rows then
 * builds attribute planes for s, t, the four diffuse channels and, under perspective, q. Each row
 * goes to one of three paths: a fast function for affine triangles whose t and colours do not
 * change along x, a varying function for other draws the fast paths accept, or span_general, which
 * works out every pixel alone. Both entry points return false on a non-finite or out-of-range
 * vertex and true otherwise, an empty or clipped-away shape included.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "host/gfx/raster_internal.h"

namespace host::gfx::raster::internal {

// ---------------------------------------------------------------- the general path

namespace {

// The general path: any state, perspective or affine, per-pixel interpolation.
void span_general(const Draw& d, const Setup& su, int32_t j, int32_t xl, int32_t xr, bool linear) {
  const Target& t = *d.tgt;
  const State& st = *d.st;
  Sampler sp = d.sp;
  sp.linear = linear;
  // R5G6B5 pixels take 2 bytes and every other format takes 4; p starts at pixel xl of row j.
  size_t bpp = t.format == Format::R5G6B5 ? 2 : 4;
  uint8_t* p = t.bits + static_cast<size_t>(j) * t.pitch + static_cast<size_t>(xl) * bpp;
  // Affine: every plane is read once at xl as 16.16 fixed point, then stepped by its x derivative
  // for each pixel, with no division.
  if (su.affine) {
    int64_t s = fix16(su.ps.at(xl, j, su.x0, su.y0)), sx = fix16(su.ps.a);
    int64_t tt = fix16(su.pt.at(xl, j, su.x0, su.y0)), tx = fix16(su.pt.a);
    int64_t c[4], cx[4];
    for (int k = 0; k < 4; ++k) {
      c[k] = fix16(su.pc[k].at(xl, j, su.x0, su.y0));
      cx[k] = fix16(su.pc[k].a);
    }
    for (int32_t i = xl; i < xr; ++i, p += bpp) {
      uint32_t dif = pack(color8(c[0]), color8(c[1]), color8(c[2]), color8(c[3]));
      // An untextured draw hands combine an all-ones texel, so only the diffuse colour counts.
      uint32_t tex = d.uses_tex ? sample(sp, s, tt) : 0xFFFFFFFFu;
      uint32_t out = combine(d.cb, tex, dif);
      // The alpha test reads the combined alpha; an opaque write then forces alpha to 255.
      if (!st.alpha_test || alpha_pass(st.alpha_func, out >> 24, st.alpha_ref))
        write_dst(t, p, d.bk == kOpaque ? out | 0xFF000000u : blend(d.bk, st, out, read_dst(t, p)));
      s += sx;
      tt += tx;
      for (int k = 0; k < 4; ++k) c[k] += cx[k];
    }
    return;
  }
  // Perspective: the planes hold value times q, so dividing by the interpolated q gives the
  // perspective-correct value; a pixel whose q is not above 0 (NaN included) is skipped.
  for (int32_t i = xl; i < xr; ++i, p += bpp) {
    double q = su.pq.at(i, j, su.x0, su.y0);
    if (!(q > 0)) continue;
    double inv = 1.0 / q;
    uint32_t cc[4];
    for (int k = 0; k < 4; ++k) {
      double v = su.pc[k].at(i, j, su.x0, su.y0) * inv;
      cc[k] = color8(fix16(v));
    }
    // Channels equal at all three vertices take the vertex value exactly, so the rounding of the
    // division cannot move them.
    uint32_t dif = (pack(cc[0], cc[1], cc[2], cc[3]) & ~su.flat_mask) | su.flat_bits;
    uint32_t tex = d.uses_tex ? sample(sp, fix16(su.ps.at(i, j, su.x0, su.y0) * inv),
                                       fix16(su.pt.at(i, j, su.x0, su.y0) * inv))
                              : 0xFFFFFFFFu;
    uint32_t out = combine(d.cb, tex, dif);
    if (!st.alpha_test || alpha_pass(st.alpha_func, out >> 24, st.alpha_ref))
      write_dst(t, p, d.bk == kOpaque ? out | 0xFF000000u : blend(d.bk, st, out, read_dst(t, p)));
  }
}

// ---------------------------------------------------------------- triangles and rectangles

// Span extent of one row from the three edges. Returns false when empty.
struct Edge {
  // Edge vector and start vertex, in 1/256 pixel.
  int64_t dx, dy, xa, ya;
  int64_t bias;  // 0 for top-left edges, -1 otherwise (E >= 0 versus E > 0)
  // A vertical edge bounds every row alike: its bound is computed once.
  bool vertical;
  // Bounds of a vertical edge; every other edge keeps the halved extremes, which never limit a
  // span.
  int64_t lo, hi;
};

// Floor division. Example: floor_div(-3, 2) has q = -1 and remainder -1, so it returns -2.
inline int64_t floor_div(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Narrows the [xl, xr) passed in to the pixels i whose integer position (256*i in 1/256 units) is
// inside all three edges.
bool row_span(const Edge* e, int64_t j, int64_t* xl, int64_t* xr) {
  int64_t lo = *xl, hi = *xr;  // [lo, hi)
  for (int k = 0; k < 3; ++k) {
    if (e[k].vertical) {
      lo = std::max(lo, e[k].lo);
      hi = std::min(hi, e[k].hi);
      continue;
    }
    // E(i) = -dy*256*i + dx*(256 j - ya) + dy*xa + bias >= 0
    int64_t a = -e[k].dy * 256;
    int64_t kk = e[k].dx * (256 * j - e[k].ya) + e[k].dy * e[k].xa + e[k].bias;
    // E grows with i, so the bound is i >= ceil(-kk/a). Example: kk = -300, a = 256 gives
    // -floor_div(-300, 256) = 2.
    if (a > 0) {
      lo = std::max(lo, -floor_div(kk, a));  // i >= ceil(-kk / a)
    } else if (a < 0) {
      hi = std::min(hi, floor_div(kk, -a) + 1);  // i <= floor(kk / -a)
    } else if (kk < 0) {
      return false;
    }
  }
  *xl = lo;
  *xr = hi;
  return lo < hi;
}

// Solves the plane through three vertex values by Cramer's rule, with det as twice the signed
// area: a is df/dx, b is df/dy, and c is the value at vertex 0, which is why at() measures from
// x0, y0.
AttrPlane make_plane(const SVert* v, double f0, double f1, double f2, double det) {
  double ex1 = v[1].x - v[0].x, ey1 = v[1].y - v[0].y, ex2 = v[2].x - v[0].x, ey2 = v[2].y - v[0].y;
  AttrPlane p;
  p.a = ((f1 - f0) * ey2 - (f2 - f0) * ey1) / det;
  p.b = ((f2 - f0) * ex1 - (f1 - f0) * ex2) / det;
  p.c = f0;
  return p;
}

void shade_rows(const Draw& d, const SVert* v, int64_t bx0, int64_t bx1, int64_t by0, int64_t by1,
                const Edge* e);

}  // namespace

// May swap v[1] and v[2], and overwrites every x and y with its snapped position.
bool raster_triangle(const Draw& d, SVert v[3]) {
  // A NaN or an infinity would reach the 16.16 stepping of the spans as a value no
  // integer holds.
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(v[k].x) < kMaxCoord && std::fabs(v[k].y) < kMaxCoord) || !std::isfinite(v[k].q) ||
        !std::isfinite(v[k].u) || !std::isfinite(v[k].v))
      return false;
  int64_t X[3], Y[3];
  for (int k = 0; k < 3; ++k) {
    X[k] = static_cast<int64_t>(std::llround(v[k].x * 256.0));
    Y[k] = static_cast<int64_t>(std::llround(v[k].y * 256.0));
  }
  // Twice the signed area in 1/65536-pixel units; zero means a degenerate triangle, which draws
  // nothing but still succeeds.
  int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
  if (area == 0) return true;
  // Swapping makes the area positive, so for every edge the inside is E >= 0.
  if (area < 0) {  // no culling: both windings are drawn
    std::swap(v[1], v[2]);
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
  }
  for (int k = 0; k < 3; ++k) {  // attributes use the snapped positions
    v[k].x = X[k] / 256.0;
    v[k].y = Y[k] / 256.0;
  }
  Edge e[3];
  for (int k = 0; k < 3; ++k) {
    int a = k, b = (k + 1) % 3;
    e[k].dx = X[b] - X[a];
    e[k].dy = Y[b] - Y[a];
    e[k].xa = X[a];
    e[k].ya = Y[a];
    // An edge going up, or horizontal going right, keeps pixels where E == 0; bias -1 turns E >= 0
    // into E > 0 for the rest. A shared edge runs the other way in the neighbour, so only one of
    // the two triangles draws its pixels.
    bool top_left = e[k].dy < 0 || (e[k].dy == 0 && e[k].dx > 0);
    e[k].bias = top_left ? 0 : -1;
    // With dx = 0, kk has no j term, so the bound is the same for every row and is computed here
    // once.
    e[k].vertical = e[k].dx == 0 && e[k].dy != 0;
    e[k].lo = INT64_MIN / 2;
    e[k].hi = INT64_MAX / 2;
    if (e[k].vertical) {
      int64_t a = -e[k].dy * 256, kk = e[k].dy * e[k].xa + e[k].bias;
      if (a > 0)
        e[k].lo = -floor_div(kk, a);
      else
        e[k].hi = floor_div(kk, -a) + 1;
    }
  }
  const State& st = *d.st;
  int64_t minx = std::min({X[0], X[1], X[2]}), maxx = std::max({X[0], X[1], X[2]});
  int64_t miny = std::min({Y[0], Y[1], Y[2]}), maxy = std::max({Y[0], Y[1], Y[2]});
  // The box's first pixel is ceil(min/256). Example: minx = 300 gives -floor_div(-300, 256) = 2.
  int64_t bx0 = std::max<int64_t>(-floor_div(-minx, 256), st.clip_x0);
  // Exclusive end floor(max/256) + 1. Example: maxx = 512 gives 3, so pixel 2, which lies on the
  // vertex, is still tested against the edges.
  int64_t bx1 = std::min<int64_t>(floor_div(maxx, 256) + 1, st.clip_x1);
  int64_t by0 = std::max<int64_t>(-floor_div(-miny, 256), st.clip_y0);
  int64_t by1 = std::min<int64_t>(floor_div(maxy, 256) + 1, st.clip_y1);
  if (bx0 >= bx1 || by0 >= by1) return true;
  shade_rows(d, v, bx0, bx1, by0, by1, e);
  return true;
}

namespace {

// Sets up the attribute planes from v (snapped positions) and shades rows by0..by1-1,
// each within [bx0, bx1) and, for triangles, within the edges e (null for rectangles).
void shade_rows(const Draw& d, const SVert* v, int64_t bx0, int64_t bx1, int64_t by0, int64_t by1,
                const Edge* e) {
  const State& st = *d.st;
  Setup su;
  su.x0 = v[0].x;
  su.y0 = v[0].y;
  // det is taken from the snapped positions that the edges use.
  double det = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
  // Equal q at all three vertices makes interpolation affine; otherwise each attribute is
  // multiplied by q here and divided by the interpolated q for each pixel.
  su.affine = v[0].q == v[1].q && v[1].q == v[2].q;
  double W = d.sp.w, H = d.sp.h;
  auto attr = [&](int k, int which) -> double {
    const SVert& s = v[k];
    double val = which == 0   ? s.u * W
                 : which == 1 ? s.v * H
                 : which == 2 ? s.a
                 : which == 3 ? s.r
                 : which == 4 ? s.g
                              : s.b;
    // which 0 is u scaled to texels by the width and 1 is v scaled by the height; 2 to 5 are a, r,
    // g and b.
    return su.affine ? val : val * s.q;
  };
  auto plane = [&](int which) { return make_plane(v, attr(0, which), attr(1, which), attr(2, which), det); };
  su.ps = plane(0);
  su.pt = plane(1);
  for (int k = 0; k < 4; ++k) su.pc[k] = plane(2 + k);
  if (!su.affine) {
    su.pq = make_plane(v, v[0].q, v[1].q, v[2].q, det);
    for (int k = 0; k < 4; ++k) {
      const float SVert::*m = k == 0 ? &SVert::a : k == 1 ? &SVert::r : k == 2 ? &SVert::g : &SVert::b;
      if (v[0].*m == v[1].*m && v[1].*m == v[2].*m) {
        // Channel k sits at bit 24 - 8k: alpha in the top byte, then r, g, b.
        su.flat_mask |= 0xFFu << (24 - 8 * k);
        su.flat_bits |= color8(fix16(v[0].*m)) << (24 - 8 * k);
      }
    }
  }

  // Magnification or minification from the texel footprint of one pixel.
  bool linear = st.mag_filter == kFilterLinear;
  // When the two filters differ, the texel footprint of one pixel decides: the determinant of the
  // texel-per-pixel derivatives. Under perspective they come from the quotient rule, (ds - s/q dq)
  // / q, taken at the centroid. Example: ja = 2, jd = 1, jb = jc = 0 gives 2 > 1, so minify.
  if (st.mag_filter != st.min_filter && d.uses_tex) {
    double ja = su.ps.a, jb = su.ps.b, jc = su.pt.a, jd = su.pt.b;
    if (!su.affine) {
      double cx = (v[0].x + v[1].x + v[2].x) / 3, cy = (v[0].y + v[1].y + v[2].y) / 3;
      double q = su.pq.at(cx, cy, su.x0, su.y0);
      double s = su.ps.at(cx, cy, su.x0, su.y0), t = su.pt.at(cx, cy, su.x0, su.y0);
      if (q > 0) {
        ja = (su.ps.a - s / q * su.pq.a) / q;
        jb = (su.ps.b - s / q * su.pq.b) / q;
        jc = (su.pt.a - t / q * su.pq.a) / q;
        jd = (su.pt.b - t / q * su.pq.b) / q;
      }
    }
    bool minify = std::fabs(ja * jd - jb * jc) > 1.0;
    linear = (minify ? st.min_filter : st.mag_filter) == kFilterLinear;
  }

  // Fast path eligibility for this triangle.
  FastFn fast = nullptr;
  VaryFn vary = nullptr;
  ColorKind ck, ak;
  if (st.fast_paths && d.bk != kGeneral && d.tgt->format != Format::R5G6B5 &&
      classify(st.color_op, st.color_arg1, st.color_arg2, &ck) &&
      classify(st.alpha_op, st.alpha_arg1, st.alpha_arg2, &ak)) {
    // A fast row requires t and every colour to be constant along x; anything else classified goes
    // to the varying path, with perspective when q varies.
    if (su.affine && su.pt.a == 0 && su.pc[0].a == 0 && su.pc[1].a == 0 && su.pc[2].a == 0 && su.pc[3].a == 0)
      fast = pick_fast(ck, ak, d.bk, linear);
    else
      vary = pick_vary(ck, ak, d.bk, linear, !su.affine);
  }

  const Target& t = *d.tgt;
  // One span kernel per triangle, shared by every fast or varying row.
  const simd::SpanFn kernel = fast || vary ? span_kernel(d.bk) : nullptr;
  const int level = vector_level();
  FastRow row{};
  row.sx = fix16(su.ps.a);
  // INT64_MIN matches no xl, so the first fast row computes s and the colours.
  int64_t row_xl = INT64_MIN;  // the start of the row before (fast rows only)
  const bool s_level = su.ps.b == 0;
  const bool dif_level = su.pc[0].b == 0 && su.pc[1].b == 0 && su.pc[2].b == 0 && su.pc[3].b == 0;
  for (int64_t j = by0; j < by1; ++j) {
    int64_t xl = bx0, xr = bx1;
    // Rectangles pass no edges and use the whole clipped width on every row.
    if (e && !row_span(e, j, &xl, &xr)) continue;
    if (vary) {
      VaryRow r{reinterpret_cast<uint32_t*>(t.bits + static_cast<size_t>(j) * t.pitch) + xl,
                static_cast<int32_t>(xl),
                static_cast<int32_t>(xr),
                static_cast<int32_t>(j),
                st.alpha_test,
                st.alpha_func,
                st.alpha_ref,
                kernel,
                level};
      vary(d.sp, su, r);
      continue;
    }
    if (!fast) {
      span_general(d, su, static_cast<int32_t>(j), static_cast<int32_t>(xl), static_cast<int32_t>(xr),
                   linear);
      continue;
    }
    FastRow& r = row;
    r.dst = reinterpret_cast<uint32_t*>(t.bits + static_cast<size_t>(j) * t.pitch) + xl;
    r.n = static_cast<int32_t>(xr - xl);
    // A plane without a y term gives every row starting at the same x the same value
    // (its last term is +-0, which leaves the sum as it is).
    if (xl != row_xl || !s_level)
      r.s = fix16(su.ps.at(static_cast<double>(xl), static_cast<double>(j), su.x0, su.y0));
    if (xl != row_xl || !dif_level) {
      int64_t c[4];
      for (int k = 0; k < 4; ++k)
        c[k] = fix16(su.pc[k].at(static_cast<double>(xl), static_cast<double>(j), su.x0, su.y0));
      r.dif = pack(color8(c[0]), color8(c[1]), color8(c[2]), color8(c[3]));
    }
    row_xl = xl;
    // t is taken on every row, since it selects the texel rows.
    int64_t tt = fix16(su.pt.at(static_cast<double>(xl), static_cast<double>(j), su.x0, su.y0));
    r.row0 = r.row1 = nullptr;
    r.fy = 0;
    if (d.sp.texels) {
      if (linear) {
        // Linear: t less half a texel, with bits 8 to 15 of the remainder as the weight of the row
        // below. Example: tt = 0x28000 (2.5) gives tl = 0x20000, so row 2 with fy = 0.
        int64_t tl = tt - 32768;
        r.fy = static_cast<uint32_t>((tl >> 8) & 255);
        r.row0 = d.sp.texels + wrap_coord(tl >> 16, d.sp.h, d.sp.addr_v) * d.sp.w;
        r.row1 = d.sp.texels + wrap_coord((tl >> 16) + 1, d.sp.h, d.sp.addr_v) * d.sp.w;
      } else {
        // Point sampling: the integer part of t picks a single row.
        r.row0 = d.sp.texels + wrap_coord(tt >> 16, d.sp.h, d.sp.addr_v) * d.sp.w;
      }
    }
    r.test = st.alpha_test;
    r.ref = st.alpha_ref;
    r.func = st.alpha_func;
    r.kernel = kernel;
    r.level = level;
    // Row state not set here (sx) carries over from before the loop.
    fast(d.sp, r);
  }
}

}  // namespace

// Two triangles that make a screen-aligned, unrotated rectangle (u following x, v
// following y, colour constant along rows, one rhw) are shaded as one rectangle: the
// top-left rule gives the union of the two triangles, and each row is one span.
bool raster_rect(const Draw& d, SVert q[4]) {
  int64_t X[4], Y[4];
  for (int k = 0; k < 4; ++k) {
    if (!(std::fabs(q[k].x) < kMaxCoord && std::fabs(q[k].y) < kMaxCoord) || !std::isfinite(q[k].q) ||
        !std::isfinite(q[k].u) || !std::isfinite(q[k].v))
      return false;
    X[k] = static_cast<int64_t>(std::llround(q[k].x * 256.0));
    Y[k] = static_cast<int64_t>(std::llround(q[k].y * 256.0));
  }
  // Corners: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
  int64_t xl = std::min({X[0], X[1], X[2], X[3]}), xr = std::max({X[0], X[1], X[2], X[3]});
  int64_t yt = std::min({Y[0], Y[1], Y[2], Y[3]}), yb = std::max({Y[0], Y[1], Y[2], Y[3]});
  // at maps each corner slot to its input vertex. The shape is refused when a vertex is off the
  // box corners, the box has zero width or height, or two vertices share a corner.
  int at[4] = {-1, -1, -1, -1};
  for (int k = 0; k < 4; ++k) {
    bool left = X[k] == xl, right = X[k] == xr, top = Y[k] == yt, bottom = Y[k] == yb;
    if (!(left || right) || !(top || bottom) || xl == xr || yt == yb) return false;
    // Example: a vertex at (xr, yb) takes slot 3.
    int slot = (bottom ? 2 : 0) + (right ? 1 : 0);
    if (at[slot] >= 0) return false;
    at[slot] = k;
  }
  const SVert &lt = q[at[0]], &rt = q[at[1]], &lb = q[at[2]], &rb = q[at[3]];
  // u must follow x only and v y only, colour may change only down the rows, and all four corners
  // need one q.
  if (lt.u != lb.u || rt.u != rb.u || lt.v != rt.v || lb.v != rb.v) return false;
  if (lt.a != rt.a || lt.r != rt.r || lt.g != rt.g || lt.b != rt.b) return false;
  if (lb.a != rb.a || lb.r != rb.r || lb.g != rb.g || lb.b != rb.b) return false;
  if (lt.q != rt.q || lt.q != lb.q || lt.q != rb.q) return false;
  const State& st = *d.st;
  // Pixels i with xl <= 256i < xr: the left and top edges are inclusive and the right and bottom
  // exclusive, as the two triangles' top-left rule gives. Example: xl = 256, xr = 768 gives pixels
  // 1 and 2.
  int64_t bx0 = std::max<int64_t>(-floor_div(-xl, 256), st.clip_x0);
  int64_t bx1 = std::min<int64_t>(-floor_div(-xr, 256), st.clip_x1);
  int64_t by0 = std::max<int64_t>(-floor_div(-yt, 256), st.clip_y0);
  int64_t by1 = std::min<int64_t>(-floor_div(-yb, 256), st.clip_y1);
  if (bx0 < bx1 && by0 < by1) {
    // Three corners fix every plane; their snapped positions keep the planes matching the triangle
    // path's.
    SVert v[3] = {lt, rt, lb};
    v[0].x = v[2].x = xl / 256.0;
    v[1].x = xr / 256.0;
    v[0].y = v[1].y = yt / 256.0;
    v[2].y = yb / 256.0;
    shade_rows(d, v, bx0, bx1, by0, by1, nullptr);
  }
  // Success even when clipping leaves nothing to shade.
  return true;
}

}  // namespace host::gfx::raster::internal
