#include "host/gfx/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace host::gfx;

Mat4 rows(std::initializer_list<std::initializer_list<float>> r) {
  Mat4 m;
  int i = 0;
  for (auto row : r) {
    int j = 0;
    for (float v : row) m.m[i][j++] = v;
    ++i;
  }
  return m;
}

void expect_mat(const Mat4& got, const Mat4& want, float tol = 1e-5f) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(got.m[i][j], want.m[i][j], tol) << "element " << i << "," << j;
}

void expect_vec(Vec3 got, Vec3 want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST(Math, MultiplyIsRowVectorOrder) {
  // Translate, then scale: the origin ends at (2, 6, 12); the other order at (1, 2, 3).
  const Mat4 t = MatrixTranslation(1, 2, 3), s = MatrixScaling(2, 3, 4);
  expect_mat(MatrixMultiply(t, s), rows({{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {2, 6, 12, 1}}));
  expect_mat(MatrixMultiply(s, t), rows({{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, 2, 3, 1}}));
  expect_vec(Vec3TransformCoord({0, 0, 0}, MatrixMultiply(t, s)), {2, 6, 12});

  // Multiplying by a column permutation on the right swaps columns, not rows.
  const Mat4 a = rows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
  const Mat4 p = rows({{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}});
  expect_mat(MatrixMultiply(a, p), rows({{2, 1, 4, 3}, {6, 5, 8, 7}, {10, 9, 12, 11}, {14, 13, 16, 15}}));
  expect_mat(MatrixMultiply(p, a), rows({{5, 6, 7, 8}, {1, 2, 3, 4}, {13, 14, 15, 16}, {9, 10, 11, 12}}));
  expect_mat(MatrixMultiply(a, MatrixIdentity()), a);
}

TEST(Math, RotationsTurnAxesLeftHanded) {
  const float q = static_cast<float>(M_PI / 2);
  expect_vec(Vec3TransformNormal({1, 0, 0}, MatrixRotationZ(q)), {0, 1, 0});
  expect_vec(Vec3TransformNormal({0, 1, 0}, MatrixRotationX(q)), {0, 0, 1});
  expect_vec(Vec3TransformNormal({0, 0, 1}, MatrixRotationY(q)), {1, 0, 0});

  // The object rotation is Rz x Ry x Rx; its closed form, row by row.
  const float ax = 1.1f, ay = -0.7f, az = 0.3f;
  const float sx = std::sin(ax), cx = std::cos(ax), sy = std::sin(ay), cy = std::cos(ay), sz = std::sin(az),
              cz = std::cos(az);
  const Mat4 r =
      MatrixMultiply(MatrixMultiply(MatrixRotationZ(az), MatrixRotationY(ay)), MatrixRotationX(ax));
  expect_mat(r, rows({{cz * cy, sz * cx + cz * sy * sx, sz * sx - cz * sy * cx, 0},
                      {-sz * cy, cz * cx - sz * sy * sx, cz * sx + sz * sy * cx, 0},
                      {sy, -cy * sx, cy * cx, 0},
                      {0, 0, 0, 1}}));
}

TEST(Math, LookAtLH) {
  // The default camera after its half-pixel shift: axes unchanged, only a translation.
  expect_mat(MatrixLookAtLH({0.5f, -0.5f, -600}, {0.5f, -0.5f, 0}, {0, 1, 0}),
             rows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-0.5f, 0.5f, 600, 1}}));

  // Looking down at 45 degrees: the eye goes to the origin, the target onto +z at the
  // distance, and a point above the target leans towards +y and the viewer.
  const float a = static_cast<float>(1 / std::sqrt(2.0));
  const Mat4 v = MatrixLookAtLH({0, 600, -600}, {0, 0, 0}, {0, 1, 0});
  expect_mat(v, rows({{1, 0, 0, 0}, {0, a, -a, 0}, {0, a, a, 0}, {0, 0, 1200 * a, 1}}), 1e-3f);
  expect_vec(Vec3TransformCoord({0, 600, -600}, v), {0, 0, 0}, 1e-3f);
  expect_vec(Vec3TransformCoord({0, 0, 0}, v), {0, 0, 1200 * a}, 1e-3f);
  expect_vec(Vec3TransformCoord({0, 100, 0}, v), {0, 100 * a, 1200 * a - 100 * a}, 1e-3f);
}

TEST(Math, PerspectiveFovLHMapsNearAndFarToZeroAndOne) {
  const Mat4 p = MatrixPerspectiveFovLH(static_cast<float>(M_PI / 2), 2.0f, 1, 101);
  expect_mat(p, rows({{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}}));
  expect_vec(Vec3TransformCoord({2, 1, 1}, p), {1, 1, 0});
  expect_vec(Vec3TransformCoord({0, 0, 101}, p), {0, 0, 1});
  expect_vec(Vec3TransformCoord({-101, 50.5f, 50.5f}, p), {-1, 1, 1.01f * 49.5f / 50.5f});
}

TEST(Math, InverseAndDeterminant) {
  float det = 0;
  const Mat4 m = rows({{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 8, 0}, {1, 2, 3, 1}});
  const auto inv = MatrixInverse(m, &det);
  ASSERT_TRUE(inv);
  EXPECT_FLOAT_EQ(det, 64);
  expect_mat(*inv, rows({{0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 0.125f, 0}, {-0.5f, -0.5f, -0.375f, 1}}));

  // A view-projection product (what picking inverts) times its inverse is the identity.
  const Mat4 vp = MatrixMultiply(MatrixLookAtLH({100, 300, -500}, {0, 0, 0}, {0, 1, 0}),
                                 MatrixPerspectiveFovLH(0.76f, 1.29f, 200, 1800));
  const auto vpi = MatrixInverse(vp, &det);
  ASSERT_TRUE(vpi);
  EXPECT_NE(det, 0);
  expect_mat(MatrixMultiply(vp, *vpi), MatrixIdentity(), 2e-4f);  // float products of terms near 1000
  const Vec3 world{12, -34, 56};
  expect_vec(Vec3TransformCoord(Vec3TransformCoord(world, vp), *vpi), world, 1e-2f);

  // Singular: the third row is the sum of the first two.
  det = 5;
  EXPECT_FALSE(MatrixInverse(rows({{1, 2, 3, 0}, {4, 5, 6, 0}, {5, 7, 9, 0}, {0, 0, 0, 1}}), &det));
  EXPECT_EQ(det, 0);
  EXPECT_FALSE(MatrixInverse(Mat4{}));
}

TEST(Math, TransformCoordDividesAndNormalIgnoresTranslation) {
  Mat4 m = MatrixTranslation(5, 6, 7);
  m.m[3][3] = 2;  // w = 2 for every point
  expect_vec(Vec3TransformCoord({1, 2, 3}, m), {3, 4, 5});
  expect_vec(Vec3TransformNormal({1, 2, 3}, m), {1, 2, 3});
}

TEST(Math, PlanesFromPointsAndLineIntersection) {
  struct Case {
    Vec3 a, b, c;
    Plane want;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1, 0}},
      {{0, 0, 5}, {0, 1, 5}, {1, 0, 5}, {0, 0, -1, 5}},  // winding flips the normal
      {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}, {0, -1, 0, 0}},  // normalised
      {{1, 1, 0}, {1, 1, 1}, {1, 0, 0}, {1, 0, 0, -1}},
  };
  for (const Case& c : cases) {
    const Plane p = PlaneFromPoints(c.a, c.b, c.c);
    EXPECT_NEAR(p.a, c.want.a, 1e-6);
    EXPECT_NEAR(p.b, c.want.b, 1e-6);
    EXPECT_NEAR(p.c, c.want.c, 1e-6);
    EXPECT_NEAR(p.d, c.want.d, 1e-6);
  }

  const Plane ground{0, 1, 0, 0};
  expect_vec(*PlaneIntersectLine(ground, {1, 2, 3}, {1, -2, 3}), {1, 0, 3});
  // The line, not the segment: the meeting point may lie beyond both ends.
  expect_vec(*PlaneIntersectLine(ground, {0, 5, 0}, {0, 4, 0}), {0, 0, 0});
  expect_vec(*PlaneIntersectLine({0, 0, -1, 5}, {0, 0, 0}, {1, 1, 1}), {5, 5, 5});
  EXPECT_FALSE(PlaneIntersectLine(ground, {0, 1, 0}, {5, 1, 0}));
  EXPECT_FALSE(PlaneIntersectLine(ground, {3, 0, 3}, {3, 0, 3}));  // no direction at all
}

}  // namespace
