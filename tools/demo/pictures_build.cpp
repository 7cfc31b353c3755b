// The demo's pictures of the map menu's building pages: the illustration of each
// facility type that the facility picture page shows, 256 x 256.
#include <string>
#include <vector>

#include "tools/demo/pictures.h"

namespace demo {

void add_build_pictures(std::vector<PictureSpec>& t) {
  constexpr int kFirstIllustration = 24646, kTypes = 11;
  for (int k = 0; k < kTypes; ++k)
    t.push_back(
        {kFirstIllustration + k, 256, 256, "map facility illustration", [k](Canvas& c, const Fonts& f) {
           const uint32_t sky = rgb(70 + 12 * k, 110, 170 - 8 * k);
           c.vertical_gradient({0, 0, 256, 256}, sky, rgb(30, 34, 50));
           c.fill({0, 190, 256, 256}, rgb(60, 90, 50));
           // A building whose height and roof follow the type.
           const double top = 150 - 8 * k;
           c.fill({72, top, 184, 196}, rgb(180, 160, 120));
           c.polygon({{60, top}, {128, top - 40 - 2 * k}, {196, top}}, rgb(140, 60, 50));
           for (int w = 0; w < 3; ++w)
             c.fill({86.0 + 32 * w, top + 16, 102.0 + 32 * w, top + 36}, rgb(250, 230, 140));
           const std::string name = "施設" + std::to_string(k + 1);
           const int width = Canvas::text_width(f.large.get(), name);
           c.text(f.large.get(), name, (256 - width) / 2, 20, rgb(250, 244, 225));
         }});
}

}  // namespace demo
