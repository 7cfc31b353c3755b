/*
 * Holds the demo's cast table, the lookups over it, and the bust picture of a member. kCast is
 * written in number order, so demo_cast and cast_of hand members out in that order, and
 * cast_member finds one by a linear scan. cast_bust maps a 128-unit model onto the caller's box
 * through BustFrame. It then hands wolves and golems to their own drawing, or draws a person from
 * the member's three colours. Each shape is composed over those drawn before it, so the order of
 * the calls decides what covers what.
 */
#include "tools/demo/cast.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tools/demo/canvas.h"

namespace demo {
namespace {

// Second forms (2, 4, 6 and 8) keep the looks of the character they belong to, and its
// name with kSecondFormMark after it: the squad screen's pool lists both forms side by side.
const std::vector<CastMember> kCast = {
    {1, "レオン", CastRole::Party, rgb(70, 50, 35), rgb(80, 90, 110), rgb(60, 50, 40), false},
    {2, "レオンⅡ", CastRole::Party, rgb(70, 50, 35), rgb(80, 90, 110), rgb(60, 50, 40), false},
    {3, "エリン", CastRole::Party, rgb(120, 70, 40), rgb(60, 110, 170), rgb(40, 90, 60), true},
    {4, "エリンⅡ", CastRole::Party, rgb(120, 70, 40), rgb(60, 110, 170), rgb(40, 90, 60), true},
    {5, "カイル", CastRole::Party, rgb(170, 90, 40), rgb(60, 140, 90), rgb(70, 50, 30), false},
    {6, "カイルⅡ", CastRole::Party, rgb(170, 90, 40), rgb(60, 140, 90), rgb(70, 50, 30), false},
    {7, "ミラ", CastRole::Party, rgb(240, 220, 150), rgb(120, 70, 160), rgb(60, 80, 150), true},
    {8, "ミラⅡ", CastRole::Party, rgb(240, 220, 150), rgb(120, 70, 160), rgb(60, 80, 150), true},
    {11, "ガルド", CastRole::Story, rgb(40, 40, 50), rgb(150, 60, 50), rgb(90, 50, 30), false},
    {14, "ソラ", CastRole::Party, rgb(120, 160, 220), rgb(200, 200, 215), rgb(50, 70, 140), true},
    {27, "山賊", CastRole::Enemy, rgb(60, 50, 40), rgb(120, 90, 60), rgb(40, 30, 20), false},
    {28, "山賊弓兵", CastRole::Enemy, rgb(60, 50, 40), rgb(90, 110, 60), rgb(40, 30, 20), false},
    {29, "山賊頭", CastRole::Enemy, rgb(30, 30, 30), rgb(140, 30, 30), rgb(150, 40, 30), false},
    {100, "斥候", CastRole::Enemy, rgb(80, 60, 50), rgb(110, 60, 60), rgb(40, 30, 20), false},
    {101, "槍兵", CastRole::Enemy, rgb(70, 70, 80), rgb(90, 70, 110), rgb(40, 30, 20), false},
    {200, "魔狼", CastRole::Enemy, rgb(110, 110, 120), rgb(70, 70, 80), rgb(230, 70, 40), false,
     CastLook::Wolf},
    {201, "魔狼", CastRole::Enemy, rgb(110, 110, 120), rgb(70, 70, 80), rgb(230, 70, 40), false,
     CastLook::Wolf},
    {202, "魔狼", CastRole::Enemy, rgb(110, 110, 120), rgb(70, 70, 80), rgb(230, 70, 40), false,
     CastLook::Wolf},
    {203, "岩人形", CastRole::Enemy, rgb(140, 130, 110), rgb(100, 95, 90), rgb(250, 210, 80), false,
     CastLook::Golem},
    {204, "岩人形", CastRole::Enemy, rgb(140, 130, 110), rgb(100, 95, 90), rgb(250, 210, 80), false,
     CastLook::Golem},
    {205, "岩人形", CastRole::Enemy, rgb(140, 130, 110), rgb(100, 95, 90), rgb(250, 210, 80), false,
     CastLook::Golem},
};

}  // namespace

// Returns the static table itself, so the reference stays valid for the whole run.
const std::vector<CastMember>& demo_cast() { return kCast; }

// Scans all entries in order; the pointer returned points into the static table. A number the
// table lacks, such as 9 or 10, gives null.
const CastMember* cast_member(int chara) {
  for (const CastMember& m : kCast)
    if (m.chara == chara) return &m;
  return nullptr;
}

// Copies the matching members in table order; no members of a role gives an empty vector.
std::vector<CastMember> cast_of(CastRole role) {
  std::vector<CastMember> out;
  for (const CastMember& m : kCast)
    if (m.role == role) out.push_back(m);
  return out;
}

}  // namespace demo

namespace demo {

namespace {

// Places a model point of the 128 x 128 bust in the box: x from the middle, y from the top.
struct BustFrame {
  // The scale fits the model's square into the box's shorter side, centres it across and stands it
  // on the bottom edge. For example, the box {0, 0, 64, 128} gives s = 0.5, cx = 32 and top = 128
  // - 64 = 64, leaving the upper half empty.
  BustFrame(const Rect& box)
      : s(std::min(box.x1 - box.x0, box.y1 - box.y0) / 128.0),
        cx((box.x0 + box.x1) / 2),
        top(box.y1 - 128 * s) {}
  // Model x counts from the middle, negative to the left; model y counts down from the top.
  std::pair<double, double> at(double x, double y) const { return {cx + x * s, top + y * s}; }
  Rect rect(double x0, double y0, double x1, double y1) const {
    return {cx + x0 * s, top + y0 * s, cx + x1 * s, top + y1 * s};
  }
  // s is pixels per model unit.
  double s, cx, top;
};

// A wolf from the front: the mane over the shoulders, pointed ears, a pale muzzle
// with a dark nose, and slanted glowing eyes.
void wolf_bust(Canvas& c, const CastMember& m, const BustFrame& b) {
  // A darker and a paler shade of the fur, for the inner ears and the muzzle.
  const uint32_t dark = mix(m.hair, rgb(0, 0, 0), 0.45), pale = mix(m.hair, rgb(255, 255, 255), 0.55);
  // The lowest corners lie at model y 132, below the model's bottom at 128, so the mane runs off
  // the box's lower edge.
  c.polygon({b.at(-56, 132), b.at(-44, 92), b.at(-20, 80), b.at(20, 80), b.at(44, 92), b.at(56, 132)},
            m.coat);
  // k takes -36, -18, 0, 18 and 36: five dark tufts across the mane.
  for (double k = -36; k <= 36; k += 18)
    c.polygon({b.at(k - 9, 96), b.at(k + 9, 96), b.at(k, 116)}, mix(m.coat, rgb(0, 0, 0), 0.3));
  // side mirrors each shape: -1 for the left, 1 for the right.
  for (const double side : {-1.0, 1.0}) {
    c.polygon({b.at(side * 12, 40), b.at(side * 34, 12), b.at(side * 36, 52)}, m.hair);
    c.polygon({b.at(side * 18, 40), b.at(side * 32, 22), b.at(side * 32, 46)}, dark);
    // The cheek ruff, wider than the skull.
    c.polygon({b.at(side * 20, 54), b.at(side * 40, 66), b.at(side * 26, 86), b.at(side * 12, 80)}, m.hair);
  }
  // The skull is drawn after the ears and ruff, so it covers their inner corners.
  c.circle(b.cx, b.top + 56 * b.s, 26 * b.s, m.hair);
  c.polygon({b.at(-13, 62), b.at(13, 62), b.at(10, 90), b.at(-10, 90)}, pale);
  c.circle(b.cx, b.top + 88 * b.s, 10 * b.s, pale);
  c.round_rect(b.rect(-6, 70, 6, 78), 3 * b.s, rgb(30, 26, 28));
  c.line(b.cx, b.top + 78 * b.s, b.cx, b.top + 88 * b.s, 1.2 * b.s, rgb(60, 50, 50));
  for (const double side : {-1.0, 1.0})
    c.polygon({b.at(side * 6, 54), b.at(side * 18, 48), b.at(side * 17, 54)}, m.eyes);
}

// A golem: broad shoulders of stone blocks, a smaller square head with a heavy
// brow, two glowing slits for eyes, and cracks.
void golem_bust(Canvas& c, const CastMember& m, const BustFrame& b) {
  const uint32_t shade = mix(m.coat, rgb(0, 0, 0), 0.35), crack = mix(m.hair, rgb(0, 0, 0), 0.55);
  // The body block reaches model y 140, past the bottom, so its lower rounded corners are cut off
  // by the box's edge.
  c.round_rect(b.rect(-60, 86, 60, 140), 10 * b.s, m.coat);
  c.round_rect(b.rect(-60, 80, -30, 110), 8 * b.s, mix(m.coat, rgb(255, 255, 255), 0.15));
  c.round_rect(b.rect(30, 80, 60, 110), 8 * b.s, mix(m.coat, rgb(255, 255, 255), 0.15));
  c.round_rect(b.rect(-14, 78, 14, 92), 3 * b.s, shade);
  // The head, drawn after the neck block (78 to 92), covers that block's top four units.
  c.round_rect(b.rect(-26, 28, 26, 82), 7 * b.s, m.hair);
  c.round_rect(b.rect(-28, 44, 28, 54), 3 * b.s, mix(m.hair, rgb(0, 0, 0), 0.3));
  for (const double side : {-1.0, 1.0}) c.round_rect(b.rect(side * 6, 56, side * 20, 61), 2 * b.s, m.eyes);
  c.round_rect(b.rect(-12, 70, 12, 74), 2 * b.s, crack);
  c.line(b.cx - 14 * b.s, b.top + 30 * b.s, b.cx - 6 * b.s, b.top + 42 * b.s, 1.4 * b.s, crack);
  c.line(b.cx + 24 * b.s, b.top + 62 * b.s, b.cx + 16 * b.s, b.top + 76 * b.s, 1.4 * b.s, crack);
  c.line(b.cx - 44 * b.s, b.top + 96 * b.s, b.cx - 30 * b.s, b.top + 124 * b.s, 1.6 * b.s, shade);
  c.line(b.cx + 20 * b.s, b.top + 100 * b.s, b.cx + 36 * b.s, b.top + 128 * b.s, 1.6 * b.s, shade);
}

}  // namespace

void cast_bust(Canvas& c, const CastMember& m, const Rect& box) {
  const BustFrame b(box);
  // Both monster busts skip everything below, including the person's skin.
  if (m.look == CastLook::Wolf) return wolf_bust(c, m, b);
  if (m.look == CastLook::Golem) return golem_bust(c, m, b);
  constexpr uint32_t kSkin = rgb(248, 220, 198);
  const double s = b.s, cx = b.cx, top = b.top;
  const auto at = [&](double x, double y) { return b.at(x, y); };
  // Long hair is drawn first, so the face and coat cover it. Only the six units on each side of
  // the face and the part below the face show.
  if (m.long_hair) c.round_rect({cx - 34 * s, top + 30 * s, cx + 34 * s, top + 100 * s}, 22 * s, m.hair);
  // The coat reaches 24 units below box.y1, the model's bottom, so its rounded lower corners fall
  // outside the box.
  c.round_rect({cx - 46 * s, top + 90 * s, cx + 46 * s, box.y1 + 24 * s}, 26 * s, m.coat);
  c.polygon({at(-8, 90), at(8, 90), at(0, 104)}, mix(m.coat, rgb(0, 0, 0), 0.35));
  c.circle(cx, top + 58 * s, 28 * s, kSkin);
  c.shape(
      {cx - 32 * s, top + 24 * s, cx + 32 * s, top + 56 * s},
      [&](double x, double y) {
        // The larger of the two distances keeps only the points both shapes hold: a circle 3 units
        // wider than the face, cut off below model y 46. Its top lies at 58 - 31 = 27, inside the
        // bounds that start at 24.
        return std::max(std::hypot(x - cx, y - top - 58 * s) - 31 * s, y - top - 46 * s);
      },
      m.hair);
  // Eyes are drawn last, over the face, at 10 units each side of the middle.
  for (double ex : {-10.0, 10.0}) c.circle(cx + ex * s, top + 62 * s, 3.2 * s, m.eyes);
}

}  // namespace demo
