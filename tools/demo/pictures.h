// The pictures of the demo data set (archive 01): which picture number is what, at
// which size, and how it is drawn. Every picture the demo loads is listed here, at
// the size its callers assume (textures are made at the picture's size and copies
// need equal sizes).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo/canvas.h"

namespace demo {

// The fonts pictures with text are drawn with. A missing font leaves the text out
// (the pictures keep their sizes and shapes).
struct Fonts {
  std::unique_ptr<host::gfx::GlyphFont> tiny;    // 10 px cell
  std::unique_ptr<host::gfx::GlyphFont> small;   // 12 px cell
  std::unique_ptr<host::gfx::GlyphFont> medium;  // 16 px cell
  std::unique_ptr<host::gfx::GlyphFont> large;   // 24 px cell
  // The digit fonts' glyphs: those of the 10 px advance, and those of the 16 px one.
  std::unique_ptr<host::gfx::GlyphFont> digits;        // 15 px cell
  std::unique_ptr<host::gfx::GlyphFont> digits_large;  // 26 px cell
  Fonts();
  ~Fonts();
};

// The galleries' thumbnails are 64 x 64 textures whose pictures fill the top rows.
constexpr double kThumbHeight = 48;

struct PictureSpec {
  int number;  // entry of archive 01
  uint32_t width, height;
  std::string what;
  std::function<void(Canvas&, const Fonts&)> draw;
};

// Background and event-picture numbers of the scripts and the pictures they show.
struct SceneMap {
  int index;    // background or event number in a script
  int picture;  // entry of archive 01
};
extern const SceneMap kBackgrounds[4];
extern const SceneMap kEventPictures[1];
// A character of the scripts: its pose pictures (by pose number) and name plate.
struct CharacterMap {
  int chara_no;
  std::vector<int> poses;
  int name_plate;
};
extern const CharacterMap kCharacters[2];

// The logo's, the title's and the load list's pictures (pictures_front.cpp).
void add_front_end_pictures(std::vector<PictureSpec>& table);

// The settings panel and its cells below the load list's background in picture 25008,
// and the option screens' other pictures (pictures_settings.cpp).
void settings_parts(Canvas& c, const Fonts& f);
void add_option_screen_pictures(std::vector<PictureSpec>& t);
// The strategy map's pictures (tools/demo/pictures_map.cpp), appended to t.
void add_map_pictures(std::vector<PictureSpec>& t);
// The map's banners, captions and result sheet (tools/demo/pictures_phases.cpp).
void add_phase_pictures(std::vector<PictureSpec>& t);

// The map's location marker frames (tools/demo/pictures_markers.cpp), appended to t.
void add_marker_pictures(std::vector<PictureSpec>& t);

// The map command menu's pictures (tools/demo/pictures_menu.cpp), appended to t.
void add_menu_pictures(std::vector<PictureSpec>& t);
// The building pages' facility illustrations (tools/demo/pictures_build.cpp), appended to t.
void add_build_pictures(std::vector<PictureSpec>& t);
// The building of facility type 1 to 11 (any other: an empty plot) under a daytime sky,
// filling the square of `size` at (x, y).
void facility_picture(Canvas& c, int type, double x, double y, double size);

// The battle animation sprites (tools/demo/pictures_anime.cpp), appended to t.
void add_anime_pictures(std::vector<PictureSpec>& t);

// The map's squad windows' sheets and the enemies' plates (pictures_squadwin.cpp).
void add_squad_window_pictures(std::vector<PictureSpec>& t);
// The help page's entry name sheets (tools/demo/pictures_pages2.cpp), appended to t.
void add_help_pictures(std::vector<PictureSpec>& t);

// Every picture, in rising number order.
const std::vector<PictureSpec>& demo_pictures();
// The ending's pictures (tools/demo/ending_pictures.cpp), appended to t.
void add_ending_pictures(std::vector<PictureSpec>& t);
// The pictures of the title's extras (tools/demo/pictures_extras.cpp), appended to t.
void add_extras_pictures(std::vector<PictureSpec>& t);
// The replay gallery's pictures (tools/demo/replay_pictures.cpp), appended to t.
void add_replay_pictures(std::vector<PictureSpec>& t);
// The squad organisation and status screens' pictures (tools/demo/pictures_squad.cpp).
void add_squad_pictures(std::vector<PictureSpec>& t);
// The skill screen's pictures and the skill labels (tools/demo/pictures_skill.cpp).
void add_skill_screen_pictures(std::vector<PictureSpec>& t);
// A skill's label picture (128 x 128, the label in the top 20 rows); the battle's name
// plates copy the same pictures.
void skill_label(Canvas& c, const Fonts& f, const char* name);
// The roster and gate pages' names and character pictures (pictures_pages.cpp), and
// the pieces they cut from the roster panel's background and the first name sheet.
void add_pages_pictures(std::vector<PictureSpec>& t);
void chara_panel_pieces(Canvas& c, const Fonts& f);
void squad_row_pieces(Canvas& c, const Fonts& f);
// The battles' stages and portraits (tools/demo/pictures_battle.cpp), appended to t.
void add_battle_pictures(std::vector<PictureSpec>& t);
// The battle HUD's sheets and glyphs and the UI layer's sheets (pictures_battle_hud.cpp).
void add_battle_hud_pictures(std::vector<PictureSpec>& t);

}  // namespace demo
