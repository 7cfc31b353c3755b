// The battle animation sprites the demo's animation scripts name: square pictures,
// 256 x 256, clear around the figure so the shadow is its silhouette. People share
// one figure; the wolves and the golems have their own.
#include "tools/demo/anime_scripts.h"
#include "tools/demo/cast.h"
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

// The member as it is hit: its colours flushed red, as a person's hit picture is.
CastMember hurt(CastMember m) {
  for (uint32_t* colour : {&m.hair, &m.coat}) *colour = mix(*colour, rgb(200, 50, 50), 0.45);
  return m;
}

// A wolf on all fours from the front, its head and mane over a low body: standing,
// or lunging with its jaws open and its forelegs spread.
void wolf(Canvas& c, const CastMember& m, bool lunge) {
  const uint32_t dark = mix(m.coat, rgb(0, 0, 0), 0.35), leg = mix(m.hair, rgb(0, 0, 0), 0.18);
  // The tail over the back, the body and the hind legs behind the chest.
  c.polygon({{150, 170}, {196, 130}, {214, 142}, {166, 188}}, m.hair);
  c.round_rect({70, 168, 186, 224}, 28, mix(m.hair, rgb(0, 0, 0), 0.1));
  for (const double side : {-1.0, 1.0})
    c.round_rect({128 + side * 46 - 10, 200, 128 + side * 46 + 10, 242}, 6, dark);
  const double drop = lunge ? 26 : 0;
  cast_bust(c, m, {64, 70 + drop, 192, 198 + drop});
  // The forelegs down from the chest, each with a dark paw; spread in a lunge.
  for (const double side : {-1.0, 1.0}) {
    const double spread = lunge ? 22 : 0, x = 128 + side * (20 + spread), foot = x + side * spread * 0.5;
    c.polygon({{x - 10, 192 + drop * 0.4}, {x + 10, 192 + drop * 0.4}, {foot + 9, 240}, {foot - 9, 240}},
              leg);
    c.round_rect({foot - 12, 234, foot + 12, 248}, 5, dark);
  }
  if (lunge) {
    // The open jaws under the muzzle, with two fangs.
    c.polygon({{112, 186}, {144, 186}, {138, 204}, {118, 204}}, rgb(120, 30, 40));
    for (const double side : {-1.0, 1.0})
      c.polygon({{128 + side * 12, 186}, {128 + side * 6, 186}, {128 + side * 9, 196}}, rgb(240, 240, 230));
  }
}

// A stone golem: block legs and a heavy body under its head and shoulders, the arms
// hanging or one fist raised to smash.
void golem(Canvas& c, const CastMember& m, bool smash) {
  const uint32_t shade = mix(m.coat, rgb(0, 0, 0), 0.35);
  for (const double side : {-1.0, 1.0})
    c.round_rect({128 + side * 26 - 16, 196, 128 + side * 26 + 16, 248}, 6, shade);
  c.round_rect({84, 140, 172, 206}, 10, m.coat);
  c.round_rect({62, 140, 86, 220}, 8, m.coat);  // the left arm hangs
  if (smash)
    c.polygon({{170, 140}, {194, 132}, {224, 52}, {200, 44}}, m.coat),
        c.round_rect({194, 28, 234, 62}, 8, shade);
  else
    c.round_rect({170, 140, 194, 220}, 8, m.coat), c.round_rect({166, 210, 198, 236}, 8, shade);
  c.round_rect({58, 212, 90, 236}, 8, shade);
  cast_bust(c, m, {68, 40, 188, 160});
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
  // The monsters' sprite sets: each kind drawn with the colours of the first member of
  // that look.
  const auto member_of = [](CastLook look) {
    for (const CastMember& m : demo_cast())
      if (m.look == look) return m;
    return demo_cast().front();
  };
  const CastMember w = member_of(CastLook::Wolf), g = member_of(CastLook::Golem);
  const FigurePictures& wp = kWolfSprites.pictures;
  const FigurePictures& gp = kGolemSprites.pictures;
  add(wp.stand, "battle sprite: wolf standing", [w](Canvas& c, const Fonts&) { wolf(c, w, false); });
  add(wp.strike, "battle sprite: wolf lunging", [w](Canvas& c, const Fonts&) { wolf(c, w, true); });
  add(wp.hit, "battle sprite: wolf hit", [w](Canvas& c, const Fonts&) { wolf(c, hurt(w), false); });
  add(gp.stand, "battle sprite: golem standing", [g](Canvas& c, const Fonts&) { golem(c, g, false); });
  add(gp.strike, "battle sprite: golem smashing", [g](Canvas& c, const Fonts&) { golem(c, g, true); });
  add(gp.hit, "battle sprite: golem hit", [g](Canvas& c, const Fonts&) { golem(c, hurt(g), false); });
}

}  // namespace demo
