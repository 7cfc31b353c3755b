// The battle animation sprites the demo's animation scripts name: square pictures,
// 256 x 256, clear around the figure so the shadow is its silhouette.
#include "tools/demo/pictures.h"

namespace demo {

namespace {

// A standing figure: body, head and a weapon arm; `lean` tilts the arm for the swing.
void figure(Canvas& c, uint32_t body, uint32_t trim, double lean) {
  c.round_rect({96, 100, 160, 210}, 18, body);
  c.circle(128, 76, 26, rgb(240, 210, 180));
  c.round_frame({96, 100, 160, 210}, 18, 4, trim);
  c.line(150, 130, 150 + 70 * lean, 130 - 70 * (1.0 - lean), 8, trim);
  c.round_rect({100, 206, 120, 246}, 6, body);
  c.round_rect({136, 206, 156, 246}, 6, body);
}

// A burst of the skill: rings that grow from picture to picture.
void burst(Canvas& c, int step) {
  const double r = 30 + 30 * step;
  c.circle(128, 128, r, argb(160, 255, 220, 120));
  c.ring(128, 128, r + 10, 8, argb(220, 255, 160, 60));
}

}  // namespace

void add_anime_pictures(std::vector<PictureSpec>& t) {
  auto add = [&t](int n, const char* what, std::function<void(Canvas&, const Fonts&)> d) {
    t.push_back({n, 256, 256, what, std::move(d)});
  };
  add(31500, "battle sprite: standing",
      [](Canvas& c, const Fonts&) { figure(c, rgb(60, 90, 170), rgb(230, 230, 240), 0.0); });
  add(31501, "battle sprite: swinging",
      [](Canvas& c, const Fonts&) { figure(c, rgb(60, 90, 170), rgb(230, 230, 240), 1.0); });
  add(31502, "battle sprite: hit",
      [](Canvas& c, const Fonts&) { figure(c, rgb(170, 60, 60), rgb(250, 200, 200), 0.5); });
  for (int step = 0; step < 3; ++step)
    add(31503 + step, "battle sprite: skill burst", [step](Canvas& c, const Fonts&) { burst(c, step); });
}

}  // namespace demo
