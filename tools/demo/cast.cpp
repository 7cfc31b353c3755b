#include "tools/demo/cast.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tools/demo/canvas.h"

namespace demo {
namespace {

// Second forms (2, 4, 6 and 8) keep the name and the looks of the character they belong to.
const std::vector<CastMember> kCast = {
    {1, "レオン", CastRole::Party, rgb(70, 50, 35), rgb(80, 90, 110), rgb(60, 50, 40), false},
    {2, "レオン", CastRole::Party, rgb(70, 50, 35), rgb(80, 90, 110), rgb(60, 50, 40), false},
    {3, "エリン", CastRole::Party, rgb(120, 70, 40), rgb(60, 110, 170), rgb(40, 90, 60), true},
    {4, "エリン", CastRole::Party, rgb(120, 70, 40), rgb(60, 110, 170), rgb(40, 90, 60), true},
    {5, "カイル", CastRole::Party, rgb(170, 90, 40), rgb(60, 140, 90), rgb(70, 50, 30), false},
    {6, "カイル", CastRole::Party, rgb(170, 90, 40), rgb(60, 140, 90), rgb(70, 50, 30), false},
    {7, "ミラ", CastRole::Party, rgb(240, 220, 150), rgb(120, 70, 160), rgb(60, 80, 150), true},
    {8, "ミラ", CastRole::Party, rgb(240, 220, 150), rgb(120, 70, 160), rgb(60, 80, 150), true},
    {11, "ガルド", CastRole::Story, rgb(40, 40, 50), rgb(150, 60, 50), rgb(90, 50, 30), false},
    {14, "ソラ", CastRole::Party, rgb(120, 160, 220), rgb(200, 200, 215), rgb(50, 70, 140), true},
    {27, "山賊", CastRole::Enemy, rgb(60, 50, 40), rgb(120, 90, 60), rgb(40, 30, 20), false},
    {28, "山賊弓兵", CastRole::Enemy, rgb(60, 50, 40), rgb(90, 110, 60), rgb(40, 30, 20), false},
    {29, "山賊頭", CastRole::Enemy, rgb(30, 30, 30), rgb(140, 30, 30), rgb(150, 40, 30), false},
    {100, "斥候", CastRole::Enemy, rgb(80, 60, 50), rgb(110, 60, 60), rgb(40, 30, 20), false},
    {101, "槍兵", CastRole::Enemy, rgb(70, 70, 80), rgb(90, 70, 110), rgb(40, 30, 20), false},
    {200, "魔狼", CastRole::Enemy, rgb(110, 110, 120), rgb(70, 70, 80), rgb(200, 60, 40), false},
    {201, "魔狼", CastRole::Enemy, rgb(110, 110, 120), rgb(70, 70, 80), rgb(200, 60, 40), false},
    {202, "魔狼", CastRole::Enemy, rgb(110, 110, 120), rgb(70, 70, 80), rgb(200, 60, 40), false},
    {203, "岩人形", CastRole::Enemy, rgb(140, 130, 110), rgb(100, 95, 90), rgb(230, 200, 80), false},
    {204, "岩人形", CastRole::Enemy, rgb(140, 130, 110), rgb(100, 95, 90), rgb(230, 200, 80), false},
    {205, "岩人形", CastRole::Enemy, rgb(140, 130, 110), rgb(100, 95, 90), rgb(230, 200, 80), false},
};

}  // namespace

const std::vector<CastMember>& demo_cast() { return kCast; }

const CastMember* cast_member(int chara) {
  for (const CastMember& m : kCast)
    if (m.chara == chara) return &m;
  return nullptr;
}

std::vector<CastMember> cast_of(CastRole role) {
  std::vector<CastMember> out;
  for (const CastMember& m : kCast)
    if (m.role == role) out.push_back(m);
  return out;
}

}  // namespace demo

namespace demo {

void cast_bust(Canvas& c, const CastMember& m, const Rect& box) {
  constexpr uint32_t kSkin = rgb(248, 220, 198);
  const double s = std::min(box.x1 - box.x0, box.y1 - box.y0) / 128.0;
  const double cx = (box.x0 + box.x1) / 2, top = box.y1 - 128 * s;
  const auto at = [&](double x, double y) { return std::pair<double, double>{cx + x * s, top + y * s}; };
  if (m.long_hair) c.round_rect({cx - 34 * s, top + 30 * s, cx + 34 * s, top + 100 * s}, 22 * s, m.hair);
  c.round_rect({cx - 46 * s, top + 90 * s, cx + 46 * s, box.y1 + 24 * s}, 26 * s, m.coat);
  c.polygon({at(-8, 90), at(8, 90), at(0, 104)}, mix(m.coat, rgb(0, 0, 0), 0.35));
  c.circle(cx, top + 58 * s, 28 * s, kSkin);
  c.shape(
      {cx - 32 * s, top + 24 * s, cx + 32 * s, top + 56 * s},
      [&](double x, double y) {
        return std::max(std::hypot(x - cx, y - top - 58 * s) - 31 * s, y - top - 46 * s);
      },
      m.hair);
  for (double ex : {-10.0, 10.0}) c.circle(cx + ex * s, top + 62 * s, 3.2 * s, m.eyes);
}

}  // namespace demo
