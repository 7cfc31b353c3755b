// The demo's pictures of the strategy map: the 72 board tiles of the campaign map (a
// landscape with the roads between the demo map's points and a town plate on every
// base), the sky behind the board, the point highlight sheet, the squads' figures,
// the effect sprites and the edge-scroll arrows.
#include <cmath>
#include <utility>
#include <vector>

#include "tools/demo/pictures.h"
#include "tools/demo/tables.h"

namespace demo {
namespace {

constexpr int kTileW = 256, kTileH = 240;
constexpr double kPi = 3.14159265358979;

struct MapPoint {
  double x, y;
  bool base;
};
struct Road {
  int a, b;
};

// The demo map's points (by number) and its roads, read from the tables the demo writes.
struct DemoMap {
  std::vector<std::pair<int, MapPoint>> points;
  std::vector<std::pair<MapPoint, MapPoint>> roads;
};

const DemoMap& demo_map() {
  static const DemoMap map = [] {
    DemoMap m;
    table_files::Image image = demo_tables();
    for (int p = 1; p < 250; ++p) {
      const PointRecord& r = image.point(0, p);
      if (r.type == 0) continue;
      m.points.push_back({p, {static_cast<double>(r.x), static_cast<double>(r.y), r.value[0] >= 20}});
    }
    for (int p = 1; p < 250; ++p) {
      const PointRecord& r = image.point(0, p);
      for (int k = 0; k < 5; ++k) {
        const int q = r.neighbour[k];
        if (q <= p || r.type == 0) continue;  // each road once, from the lower number
        const PointRecord& o = image.point(0, q);
        m.roads.push_back({{static_cast<double>(r.x), static_cast<double>(r.y), false},
                           {static_cast<double>(o.x), static_cast<double>(o.y), false}});
      }
    }
    return m;
  }();
  return map;
}

// A small integer hash for the grass's speckles.
uint32_t hash(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// The ground at map pixel (x, y): meadows with gentle waves of colour, a lake to the
// south-east and hills to the north.
uint32_t ground(double x, double y) {
  const double wave = 0.5 + 0.25 * std::sin(x / 97.0) + 0.25 * std::cos(y / 71.0 + x / 203.0);
  uint32_t c = mix(rgb(86, 140, 70), rgb(120, 170, 86), wave);
  const double lake = std::hypot((x - 1100) / 180.0, (y - 820) / 110.0);
  if (lake < 1.0) return mix(rgb(60, 110, 170), rgb(40, 80, 140), lake);
  if (lake < 1.08) return rgb(196, 186, 140);
  const double hill = 0.5 + 0.5 * std::sin(x / 60.0) * std::sin(y / 45.0);
  if (y < 220) c = mix(c, rgb(110, 120, 80), 0.6 * hill);
  if (hash(static_cast<int>(x), static_cast<int>(y)) % 37 == 0) c = mix(c, rgb(60, 100, 50), 0.5);
  return c;
}

// Tile (column, row) of the picture grid: the grid has a border column and row before
// the map, so its tile (1, 1) starts at map pixel (0, 0).
void draw_tile(Canvas& c, int column, int row) {
  const double ox = (column - 1) * kTileW, oy = (row - 1) * kTileH;
  c.fill({0, 0, kTileW, kTileH}, [&](double x, double y) { return ground(ox + x, oy + y); });
  const DemoMap& map = demo_map();
  for (const auto& [a, b] : map.roads) {
    c.line(a.x - ox, a.y - oy, b.x - ox, b.y - oy, 9, rgb(120, 92, 58));
    c.line(a.x - ox, a.y - oy, b.x - ox, b.y - oy, 5, rgb(196, 164, 110));
  }
  for (const auto& [n, p] : map.points) {
    const double x = p.x - ox, y = p.y - oy;
    if (p.base) {
      // A town plate: a paved square with three roofs.
      c.round_rect({x - 26, y - 20, x + 26, y + 14}, 5, rgb(170, 160, 146));
      c.round_frame({x - 26, y - 20, x + 26, y + 14}, 5, 2, rgb(90, 80, 70));
      for (int k = 0; k < 3; ++k) {
        const double hx = x - 18 + 13 * k, hy = y - 6 + (k == 1 ? -6 : 0);
        c.fill({hx, hy, hx + 11, hy + 10}, rgb(230, 220, 196));
        c.polygon({{hx - 2, hy}, {hx + 5.5, hy - 7}, {hx + 13, hy}}, rgb(176, 60, 48));
      }
    } else {
      c.circle(x, y, 6, rgb(90, 70, 50));
      c.circle(x, y, 4, rgb(236, 220, 170));
    }
  }
}

// The cloud layer that drifts over the board: soft, faint wisps on a clear sheet.
void draw_clouds(Canvas& c) {
  for (int k = 0; k < 9; ++k) {
    const double cx = 14 + 29 * k, cy = 20 + 27 * ((k * 5) % 9);
    // Each wisp also once a sheet's width and height away: the sheet tiles seamlessly.
    for (int j = 0; j < 3; ++j)
      for (int ox = -256; ox <= 256; ox += 256)
        for (int oy = -256; oy <= 256; oy += 256)
          c.circle(cx + 11 * j + ox, cy + (j == 1 ? -4 : 0) + oy, 10 + (k % 3) * 2, argb(34, 255, 255, 255));
  }
}

// The highlight of each point type (at the rectangles the map cuts), then the lock.
void draw_highlights(Canvas& c) {
  struct Cell {
    double x, y, w, h;
  };
  static constexpr Cell kCells[11] = {
      {0, 143, 25, 23}, {45, 143, 10, 10},  {0, 63, 94, 30},   {0, 98, 48, 32},
      {58, 98, 48, 32}, {0, 0, 94, 58},     {0, 173, 118, 76}, {142, 0, 34, 39},
      {104, 0, 28, 39}, {132, 130, 42, 53}, {114, 50, 38, 58},
  };
  for (const Cell& k : kCells) {
    const Rect r{k.x + 1, k.y + 1, k.x + k.w - 1, k.y + k.h - 1};
    const double radius = std::fmin(k.w, k.h) / 3;
    c.round_rect(r, radius, argb(70, 255, 240, 150));
    c.round_frame(r, radius, 2, argb(230, 255, 230, 90));
  }
  c.round_rect({201, 1, 215, 15}, 3, rgb(200, 60, 50));
  c.fill({205, 7, 211, 12}, rgb(255, 240, 220));
  c.ring(208, 6, 3, 1.5, rgb(255, 240, 220));
}

// A squad's figure: a body, a head and a banner in the squad's colour.
void draw_figure(Canvas& c, uint32_t body, uint32_t banner, bool crown) {
  c.polygon({{9, 30}, {23, 30}, {19, 14}, {13, 14}}, body);
  c.circle(16, 10, 5, rgb(240, 214, 180));
  c.line(25, 30, 25, 4, 2, rgb(80, 60, 40));
  c.polygon({{25, 4}, {31, 7}, {25, 11}}, banner);
  if (crown) c.polygon({{11, 6}, {13, 1}, {16, 4}, {19, 1}, {21, 6}}, rgb(250, 210, 60));
}

void draw_arrow(Canvas& c, double angle) {
  const double ca = std::cos(angle), sa = std::sin(angle);
  auto at = [&](double u, double v) {
    return std::pair<double, double>{16 + u * ca - v * sa, 16 + u * sa + v * ca};
  };
  // An arrowhead whose weight lies towards its tip, so it reads as pointing.
  c.polygon({at(13, 0), at(-6, -12), at(-2, 0), at(-6, 12)}, argb(230, 255, 250, 210));
}

}  // namespace

void add_map_pictures(std::vector<PictureSpec>& t) {
  for (int r = 0; r < 9; ++r)
    for (int col = 0; col < 8; ++col)
      t.push_back({9571 + 8 * r + col, kTileW, kTileH, "campaign map tile",
                   [col, r](Canvas& c, const Fonts&) { draw_tile(c, col, r); }});
  t.push_back(
      {6063, 256, 256, "clouds drifting over the map", [](Canvas& c, const Fonts&) { draw_clouds(c); }});
  t.push_back({9643, 256, 256, "map point highlights", [](Canvas& c, const Fonts&) { draw_highlights(c); }});
  t.push_back({9645, 32, 32, "map destination marker", [](Canvas& c, const Fonts&) {
                 c.ring(16, 16, 11, 3, rgb(250, 80, 60));
                 c.circle(16, 16, 4, rgb(250, 80, 60));
               }});
  t.push_back({9646, 32, 32, "map arrival glow", [](Canvas& c, const Fonts&) {
                 for (int k = 0; k < 4; ++k)
                   c.ring(16, 16, 4 + 3.5 * k, 2, argb(200 - 40 * k, 255, 240, 160));
               }});
  t.push_back({9647, 32, 32, "map squad flash", [](Canvas& c, const Fonts&) {
                 c.circle(16, 16, 15, argb(120, 255, 255, 255));
                 c.circle(16, 16, 9, argb(230, 255, 255, 255));
               }});
  static constexpr uint32_t kSquadColours[6] = {rgb(60, 110, 220), rgb(40, 170, 200),  rgb(60, 180, 110),
                                                rgb(220, 180, 50), rgb(200, 110, 200), rgb(240, 240, 240)};
  for (int k = 0; k < 6; ++k)
    t.push_back({9698 + k, 32, 32, "player squad figure", [k](Canvas& c, const Fonts&) {
                   draw_figure(c, kSquadColours[k], rgb(255, 255, 255), false);
                 }});
  t.push_back({9704, 32, 32, "enemy squad figure",
               [](Canvas& c, const Fonts&) { draw_figure(c, rgb(180, 50, 50), rgb(40, 30, 30), false); }});
  t.push_back({9705, 32, 32, "elite enemy squad figure",
               [](Canvas& c, const Fonts&) { draw_figure(c, rgb(130, 50, 160), rgb(250, 210, 60), false); }});
  t.push_back({9706, 32, 32, "boss enemy squad figure",
               [](Canvas& c, const Fonts&) { draw_figure(c, rgb(60, 30, 40), rgb(250, 60, 40), true); }});
  t.push_back({10351, 64, 64, "map point beacon", [](Canvas& c, const Fonts&) {
                 c.fill({20, 0, 28, 48}, [](double, double y) {
                   return argb(static_cast<uint32_t>(40 + 4 * y), 255, 250, 180);
                 });
                 c.circle(24, 40, 8, argb(220, 255, 250, 200));
               }});
  t.push_back({24596, 32, 64, "map squad emphasis", [](Canvas& c, const Fonts&) {
                 c.polygon({{16, 30}, {6, 14}, {26, 14}}, rgb(255, 220, 60));
                 c.fill({12, 2, 20, 14}, rgb(255, 220, 60));
               }});
  // Edge arrows: the direction each picture points to (0 right, quarter turns down).
  // The map shows them by direction: 1 left 6192, 2 right 6191, 3 up 6189, 4 up-left
  // 6196, 5 up-right 6193, 6 down 6190, 7 down-left 6195, 8 down-right 6194.
  static constexpr std::pair<int, double> kArrows[8] = {{6189, -0.5}, {6190, 0.5},   {6191, 0.0},
                                                        {6192, 1.0},  {6193, -0.25}, {6194, 0.25},
                                                        {6195, 0.75}, {6196, -0.75}};
  for (const auto& [n, turns] : kArrows)
    t.push_back({n, 32, 32, "map edge-scroll arrow",
                 [turns = turns](Canvas& c, const Fonts&) { draw_arrow(c, turns * kPi); }});
}

}  // namespace demo
