// The demo's pictures of the help page: the two sheets of entry names, each name on a
// dark strip where the page's art table cuts it.
#include <string>

#include "sim/menu/map_menu_help_art.h"
#include "tools/demo/names.h"
#include "tools/demo/pictures.h"

namespace demo {
namespace {

std::string EntryName(int entry) { return entry >= 0 && entry < 24 ? kHelpNames[entry] : ""; }

void HelpSheet(Canvas& c, const Fonts& f, int16_t sheet) {
  host::gfx::GlyphFont* font = f.medium.get();
  for (int16_t e = 0; e < 24; ++e) {
    int16_t on = -1;
    MapMenuArtRect r{};
    if (!MapMenu_HelpEntryArtRect(e, &on, &r) || on != sheet) continue;
    c.fill({double(r.x), double(r.y), double(r.x + r.width), double(r.y + r.height)},
           with_alpha(rgb(30, 36, 60), 180));
    if (!font) continue;
    const std::string name = EntryName(e);
    const int w = Canvas::text_width(font, name);
    c.text(font, name, r.x + (r.width - w) / 2, r.y + (r.height - 16) / 2, rgb(250, 244, 225));
  }
}

}  // namespace

void add_help_pictures(std::vector<PictureSpec>& t) {
  constexpr uint32_t kSize = MAP_MENU_HELP_SHEET_SIZE;
  t.push_back({MAP_MENU_HELP_SHEETS[0], kSize, kSize, "map help entry names 1-22",
               [](Canvas& c, const Fonts& f) { HelpSheet(c, f, 0); }});
  t.push_back({MAP_MENU_HELP_SHEETS[1], kSize, kSize, "map help entry names 0 and 23",
               [](Canvas& c, const Fonts& f) { HelpSheet(c, f, 1); }});
}

}  // namespace demo
