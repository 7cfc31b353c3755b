/*
 * Implements stateless vector, matrix and plane math for row vectors, so a point is transformed as
 * v * M. The three axis rotations share one plane-rotation builder, and the view and plane
 * builders rely on Vec3Normalize turning a zero vector into zero. MatrixInverse works in double
 * and rejects singular matrices only after rounding the determinant to float.
 */
#include "host/gfx/math.h"

#include <cmath>

namespace host::gfx {

float Vec3Dot(Vec3 p, Vec3 q) { return p.x * q.x + p.y * q.y + p.z * q.z; }

Vec3 Vec3Cross(Vec3 p, Vec3 q) {
  return {p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
}

float Vec3Length(Vec3 p) { return std::sqrt(Vec3Dot(p, p)); }

Vec3 Vec3Normalize(Vec3 p) {
  const float len = Vec3Length(p);
  // A zero or NaN length fails the test and yields the zero vector instead of dividing by it.
  return len > 0 ? p * (1.0f / len) : Vec3{};
}

Mat4 MatrixIdentity() {
  Mat4 r;
  // Mat4 starts all zero, so only the diagonal needs setting.
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
  return r;
}

Mat4 MatrixMultiply(const Mat4& a, const Mat4& b) {
  Mat4 r;
  // Entry (i, j) is row i of a dotted with column j of b, so v * (a * b) applies a before b.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] =
          a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  return r;
}

Mat4 MatrixTranspose(const Mat4& m) {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[j][i];
  return r;
}

Mat4 MatrixTranslation(float x, float y, float z) {
  Mat4 r = MatrixIdentity();
  // The fourth row carries the translation because a point's w of 1 multiplies it.
  r.m[3][0] = x, r.m[3][1] = y, r.m[3][2] = z;
  return r;
}

Mat4 MatrixScaling(float x, float y, float z) {
  Mat4 r;
  // m[3][3] stays 1 so w passes through unchanged.
  r.m[0][0] = x, r.m[1][1] = y, r.m[2][2] = z, r.m[3][3] = 1;
  return r;
}

namespace {
// A turn in the plane of axes i and j that takes axis i towards axis j.
Mat4 rotation(int i, int j, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  Mat4 r = MatrixIdentity();
  // For example, rotation(0, 1, pi/2) has c = 0 and s = 1, so row 0 becomes (0, 1, 0, 0) and the x
  // axis maps onto y.
  r.m[i][i] = c, r.m[i][j] = s;
  r.m[j][i] = -s, r.m[j][j] = c;
  return r;
}
}  // namespace

Mat4 MatrixRotationX(float angle) { return rotation(1, 2, angle); }
// The pairs (1,2), (2,0) and (0,1) keep the cyclic order: y to z, z to x, x to y.
Mat4 MatrixRotationY(float angle) { return rotation(2, 0, angle); }
Mat4 MatrixRotationZ(float angle) { return rotation(0, 1, angle); }

Mat4 MatrixLookAtLH(Vec3 eye, Vec3 at, Vec3 up) {
  // z points from eye to target, x = up x z, and y = z x x completes the frame. If up is parallel
  // to z, x and y both come out zero.
  const Vec3 z = Vec3Normalize(at - eye);
  const Vec3 x = Vec3Normalize(Vec3Cross(up, z));
  const Vec3 y = Vec3Cross(z, x);
  Mat4 r;
  // The axes are placed as columns, so v * r yields v's components along x, y and z.
  r.m[0][0] = x.x, r.m[0][1] = y.x, r.m[0][2] = z.x;
  r.m[1][0] = x.y, r.m[1][1] = y.y, r.m[1][2] = z.y;
  r.m[2][0] = x.z, r.m[2][1] = y.z, r.m[2][2] = z.z;
  // Negated dot products send the eye itself to the origin.
  r.m[3][0] = -Vec3Dot(x, eye), r.m[3][1] = -Vec3Dot(y, eye), r.m[3][2] = -Vec3Dot(z, eye);
  r.m[3][3] = 1;
  return r;
}

Mat4 MatrixPerspectiveFovLH(float fovy, float aspect, float zn, float zf) {
  // ys is the cotangent of half the field of view; fovy = pi/2 gives ys = 1.
  const float ys = 1.0f / std::tan(fovy / 2);
  Mat4 r;
  r.m[0][0] = ys / aspect;
  r.m[1][1] = ys;
  // With m[2][3] = 1, w becomes view z. At z = zn, depth is zn*zf/(zf-zn) - zn*zf/(zf-zn) = 0. At
  // z = zf, it is (zf*zf - zn*zf)/(zf-zn) / zf = 1.
  r.m[2][2] = zf / (zf - zn);
  r.m[2][3] = 1;
  r.m[3][2] = -zn * zf / (zf - zn);
  return r;
}

std::optional<Mat4> MatrixInverse(const Mat4& src, float* determinant) {
  // Cofactor expansion in double, rounded to float once at the end.
  double a[16];
  // Row-major flattening: a[4*row + col].
  for (int i = 0; i < 16; ++i) a[i] = src.m[i / 4][i % 4];
  double inv[16];
  // inv fills with the adjugate: each entry is a signed 3x3 cofactor, already transposed.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first row, using the cofactors of a[0..3] held in inv[0], inv[4], inv[8] and
  // inv[12].
  const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  const float det_f = static_cast<float>(det);
  if (determinant) *determinant = det_f;
  // The float value is tested, so a double determinant that underflows to zero or overflows to
  // infinity in float is refused.
  if (det_f == 0.0f || !std::isfinite(det_f)) return std::nullopt;
  Mat4 r;
  for (int i = 0; i < 16; ++i) r.m[i / 4][i % 4] = static_cast<float>(inv[i] / det);
  return r;
}

Vec3 Vec3TransformCoord(Vec3 v, const Mat4& m) {
  const float x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0];
  const float y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1];
  const float z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2];
  // An affine matrix leaves w at 1.
  const float w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3];
  // A point in the eye plane (w = 0) gives infinities, as the divide does in D3DX.
  return {x / w, y / w, z / w};
}

Vec3 Vec3TransformNormal(Vec3 v, const Mat4& m) {
  // The fourth row and column are skipped, so translation and projection are ignored.
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

Plane PlaneFromPoints(Vec3 a, Vec3 b, Vec3 c) {
  // Collinear or coincident points give a zero cross product, hence a zero normal and d = 0.
  const Vec3 n = Vec3Normalize(Vec3Cross(b - a, c - a));
  // d = -n.a places point a on the plane.
  return {n.x, n.y, n.z, -Vec3Dot(n, a)};
}

std::optional<Vec3> PlaneIntersectLine(const Plane& plane, Vec3 p, Vec3 q) {
  const Vec3 n{plane.a, plane.b, plane.c};
  const Vec3 dir = q - p;
  // Zero when the direction lies in the plane or when p equals q.
  const float denom = Vec3Dot(n, dir);
  if (denom == 0.0f) return std::nullopt;
  // t solves n.(p + t dir) + d = 0. For example, plane z = 0 with p = (0,0,2) and q = (0,0,1)
  // gives denom = -1 and t = 2, landing at the origin beyond q.
  const float t = -(Vec3Dot(n, p) + plane.d) / denom;
  return p + dir * t;
}

}  // namespace host::gfx
