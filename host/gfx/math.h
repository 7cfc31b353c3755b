// Vector, matrix and plane helpers with the conventions of the D3DX utility library:
// row vectors (v' = v * M), left-handed view space, the translation in the fourth row.
#pragma once
#include <optional>

namespace host::gfx {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

// m[row][col]; m[3][0..2] holds the translation.
struct Mat4 {
  float m[4][4] = {};
};

// a x + b y + c z + d = 0; (a, b, c) is the normal.
struct Plane {
  float a = 0, b = 0, c = 0, d = 0;
};

inline Vec3 operator+(Vec3 p, Vec3 q) { return {p.x + q.x, p.y + q.y, p.z + q.z}; }
inline Vec3 operator-(Vec3 p, Vec3 q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
inline Vec3 operator*(Vec3 p, float s) { return {p.x * s, p.y * s, p.z * s}; }
float Vec3Dot(Vec3 p, Vec3 q);
Vec3 Vec3Cross(Vec3 p, Vec3 q);
float Vec3Length(Vec3 p);
// The zero vector stays zero.
Vec3 Vec3Normalize(Vec3 p);

Mat4 MatrixIdentity();
// a * b: a applied first, then b.
Mat4 MatrixMultiply(const Mat4& a, const Mat4& b);
Mat4 MatrixTranspose(const Mat4& m);
Mat4 MatrixTranslation(float x, float y, float z);
Mat4 MatrixScaling(float x, float y, float z);
// Angles in radians; positive turns x towards y about z (and cyclically), seen from the
// positive axis looking at the origin in a left-handed frame.
Mat4 MatrixRotationX(float angle);
Mat4 MatrixRotationY(float angle);
Mat4 MatrixRotationZ(float angle);
// View matrix looking from eye at `at` with `up` roughly up.
Mat4 MatrixLookAtLH(Vec3 eye, Vec3 at, Vec3 up);
// Perspective with vertical field of view fovy (radians) and aspect = width / height;
// depth maps near..far to 0..1.
Mat4 MatrixPerspectiveFovLH(float fovy, float aspect, float zn, float zf);
// The inverse, or nothing when the matrix is singular (determinant 0 or not finite).
// *determinant receives the determinant in both cases.
std::optional<Mat4> MatrixInverse(const Mat4& m, float* determinant = nullptr);

// (x, y, z, 1) * M divided by the resulting w.
Vec3 Vec3TransformCoord(Vec3 v, const Mat4& m);
// (x, y, z, 0) * M: direction only, no translation.
Vec3 Vec3TransformNormal(Vec3 v, const Mat4& m);

// The plane through three points, normal (b - a) x (c - a) normalised.
Plane PlaneFromPoints(Vec3 a, Vec3 b, Vec3 c);
// Where the line through p and q meets the plane (anywhere on the infinite line), or
// nothing when the line is parallel to it.
std::optional<Vec3> PlaneIntersectLine(const Plane& plane, Vec3 p, Vec3 q);

}  // namespace host::gfx
