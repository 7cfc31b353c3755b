// The demo data set's pictures as the fixtures load them: drawn from the demo's picture
// table, encoded as PNG and kept once per build of the test program (PictureCache.h).
// A program that includes this links talvin_demo_build.
#pragma once
#include <functional>
#include <string>

#include "tests/support/PictureCache.h"
#include "tools/demo/canvas.h"
#include "tools/demo/pictures.h"

namespace test {

// The demo's pictures whose numbers `wanted` takes, drawn now.
inline PictureSet draw_demo_pictures(const std::function<bool(int)>& wanted) {
  PictureSet set;
  const demo::Fonts fonts;
  for (const demo::PictureSpec& p : demo::demo_pictures()) {
    if (!wanted(p.number)) continue;
    demo::Canvas canvas(p.width, p.height);
    p.draw(canvas, fonts);
    set[p.number] = canvas.png(true);
  }
  return set;
}

// The same set kept under `name`, which no other set of the program may share.
inline PictureSet demo_picture_set(const std::string& name, const std::function<bool(int)>& wanted) {
  return cached_picture_set(name, [&wanted] { return draw_demo_pictures(wanted); });
}

}  // namespace test
