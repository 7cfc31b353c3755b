// Where the command menu's pictures hold their pieces: the picture numbers, and the
// rectangles of the label pieces, the list frame, the list titles and the panel
// decorations. The menu cuts its items by these tables and talvin-demo draws the
// pictures by the same ones, so the two cannot drift apart.
#pragma once
#include <cstdint>

// Pictures.
constexpr int16_t MAP_MENU_PICTURE_COMMAND_SHEET = 9570;  // labels, plates, divider
constexpr int16_t MAP_MENU_PICTURE_BADGES = 24626;
constexpr int16_t MAP_MENU_PICTURE_LIST_FRAME = 24670;
constexpr int16_t MAP_MENU_PICTURE_LIST_TITLES = 24671;
// Caption pictures by caption kind 0..12; each shows 216 x 42 from its top-left corner.
constexpr int16_t MAP_MENU_CAPTION_PICTURES[13] = {9776, 9777, 9772, 9773, 9774, 9775, 9779,
                                                   9780, 9778, 9769, 9770, 9771, 9781};
constexpr int16_t MAP_MENU_PANEL_BACKGROUNDS[5] = {24665, 24667, 24668, 24669, 24666};
constexpr int16_t MAP_MENU_PANEL_PICTURES[13] = {24629, 24630, 24631, 24632, 24633, 24634, 24635,
                                                 24636, 24637, 24638, 24639, 24628, 24640};
// Label sheets: facility types, construction lines, training lines, cities 1..22,
// cities 23..36, and the third row strip of the city pages.
constexpr int16_t MAP_MENU_ICON_SHEETS[6] = {24641, 24627, 24642, 24643, 24644, 24645};

// The sizes of the item-texture slots the pictures above are copied into whole.
constexpr int16_t MAP_MENU_SLOT_SIZE = 256;
constexpr int16_t MAP_MENU_SMALL_SLOT_SIZE = 128;
constexpr int16_t MAP_MENU_TITLE_SHEET_WIDTH = 188, MAP_MENU_TITLE_SHEET_HEIGHT = 238;

struct MapMenuArtRect {
  int16_t x, y, width, height;
};

// Label pieces 1..29 of the command sheet (entry 0 unused). Pieces 1..3 are the plates'
// top rows; 4..29 are the command words, named here by what they say: the menus' rows
// and the pages that show a word of the sheet cut their labels by these names.
enum MapMenuLabel : int16_t {
  MAP_MENU_LABEL_NONE = 0,              // a gap row of a command menu
  MAP_MENU_LABEL_FACILITIES = 4,        // 施設
  MAP_MENU_LABEL_CHARACTERS = 5,        // 人物
  MAP_MENU_LABEL_ORGANISE = 6,          // 編成
  MAP_MENU_LABEL_INFO = 7,              // 情報
  MAP_MENU_LABEL_SYSTEM = 8,            // システム
  MAP_MENU_LABEL_CLOSE = 9,             // 閉じる
  MAP_MENU_LABEL_DEMOLISH = 10,         // 取壊し
  MAP_MENU_LABEL_RETURN = 11,           // 還元
  MAP_MENU_LABEL_CITIES = 12,           // 都市
  MAP_MENU_LABEL_SORTIE = 13,           // 出撃
  MAP_MENU_LABEL_INFO_CHARACTERS = 14,  // 人物, of the information menu
  MAP_MENU_LABEL_INFO_FACILITIES = 15,  // 施設, of the information menu
  MAP_MENU_LABEL_LINES = 16,            // 建設班
  MAP_MENU_LABEL_TRAINING = 17,         // 訓練
  MAP_MENU_LABEL_TRANSFER = 18,         // 転送
  MAP_MENU_LABEL_SAVE = 19,             // セーブ
  MAP_MENU_LABEL_LOAD = 20,             // ロード
  MAP_MENU_LABEL_SETTINGS = 21,         // 設定
  MAP_MENU_LABEL_END_TURN = 22,         // ターン終了
  MAP_MENU_LABEL_TITLE = 23,            // タイトル
  MAP_MENU_LABEL_MOVE = 24,             // 移動
  MAP_MENU_LABEL_HELP = 25,             // ヘルプ
  MAP_MENU_LABEL_DISPLAY = 26,          // 画面
  MAP_MENU_LABEL_BRIEFING = 27,         // 作戦
  MAP_MENU_LABEL_RETRY = 28,            // やり直し
  MAP_MENU_LABEL_VIEW = 29,             // 見る
};
constexpr int MAP_MENU_LABEL_PIECES = 30;
constexpr MapMenuArtRect MAP_MENU_LABEL_RECTS[MAP_MENU_LABEL_PIECES] = {
    {0, 0, 0, 0},       {0, 200, 100, 20},  {100, 200, 100, 20}, {200, 200, 56, 20}, {0, 0, 84, 20},
    {85, 0, 84, 20},    {170, 0, 84, 20},   {0, 20, 84, 20},     {85, 20, 84, 20},   {170, 20, 84, 20},
    {0, 40, 84, 20},    {85, 40, 84, 20},   {170, 40, 84, 20},   {0, 60, 84, 20},    {85, 60, 84, 20},
    {170, 60, 84, 20},  {0, 80, 84, 20},    {85, 80, 84, 20},    {170, 80, 84, 20},  {0, 100, 84, 20},
    {85, 100, 84, 20},  {170, 100, 84, 20}, {0, 120, 62, 20},    {64, 120, 62, 20},  {128, 120, 62, 20},
    {192, 120, 62, 20}, {0, 140, 62, 20},   {130, 140, 62, 20},  {192, 140, 62, 20}, {0, 160, 62, 20},
};
// The words of the pieces, as talvin-demo writes them (entry 0 and the plates empty).
constexpr const char* MAP_MENU_LABEL_WORDS[MAP_MENU_LABEL_PIECES] = {
    "",       "",     "",           "",         "施設", "人物",   "編成",   "情報", "システム", "閉じる",
    "取壊し", "還元", "都市",       "出撃",     "人物", "施設",   "建設班", "訓練", "転送",     "セーブ",
    "ロード", "設定", "ターン終了", "タイトル", "移動", "ヘルプ", "画面",   "作戦", "やり直し", "見る",
};
// The items of the command menus (COMMAND_MENU_*), numbered in each menu from the top
// without its gap rows: the number a menu's cursor, its greyed marks and
// MapMenu_DoCommand take. The rows of the command page name them, and a check beside
// the rows holds every name to its row's place.
enum MapMenuCommandItem : int16_t {
  COMMAND_ITEM_MAIN_FACILITIES = 0,
  COMMAND_ITEM_MAIN_CHARACTERS = 1,
  COMMAND_ITEM_MAIN_TRANSFER = 2,  // hidden until the player owns a gate pair
  COMMAND_ITEM_MAIN_ORGANISE = 3,
  COMMAND_ITEM_MAIN_INFO = 4,
  COMMAND_ITEM_MAIN_END_TURN = 5,
  COMMAND_ITEM_MAIN_SYSTEM = 6,
  COMMAND_ITEM_MAIN_CLOSE = 7,

  COMMAND_ITEM_CHAIN_SORTIE = 0,
  COMMAND_ITEM_CHAIN_ORGANISE = 1,
  COMMAND_ITEM_CHAIN_SYSTEM = 2,
  COMMAND_ITEM_CHAIN_CLOSE = 3,

  COMMAND_ITEM_FACILITY_BUILD = 0,
  COMMAND_ITEM_FACILITY_DEMOLISH = 1,
  COMMAND_ITEM_FACILITY_BACK = 2,

  COMMAND_ITEM_CHARA_LIST = 0,
  COMMAND_ITEM_CHARA_RETURN = 1,
  COMMAND_ITEM_CHARA_BACK = 2,

  COMMAND_ITEM_INFO_CITIES = 0,
  COMMAND_ITEM_INFO_CHARACTERS = 1,
  COMMAND_ITEM_INFO_FACILITY_TYPES = 2,
  COMMAND_ITEM_INFO_LINES = 3,
  COMMAND_ITEM_INFO_TRAINING = 4,
  COMMAND_ITEM_INFO_BRIEFING = 5,
  COMMAND_ITEM_INFO_HELP = 6,
  COMMAND_ITEM_INFO_BACK = 7,

  COMMAND_ITEM_SYSTEM_SAVE = 0,
  COMMAND_ITEM_SYSTEM_LOAD = 1,
  COMMAND_ITEM_SYSTEM_SETTINGS = 2,
  COMMAND_ITEM_SYSTEM_DISPLAY = 3,
  COMMAND_ITEM_SYSTEM_VIEW = 4,
  COMMAND_ITEM_SYSTEM_TITLE = 5,
  COMMAND_ITEM_SYSTEM_RETRY = 6,
  COMMAND_ITEM_SYSTEM_BACK = 7,

  COMMAND_ITEM_CITY_BUILD = 0,
  COMMAND_ITEM_CITY_DEMOLISH = 1,
  COMMAND_ITEM_CITY_TRANSFER = 2,  // hidden as the main menu's is
  COMMAND_ITEM_CITY_CLOSE = 3,

  COMMAND_ITEM_SQUAD_MOVE = 0,
  COMMAND_ITEM_SQUAD_MEMBERS = 1,
  COMMAND_ITEM_SQUAD_BACK = 2,
};

// The plates under the command words, normal and lit, and the status panel's divider.
constexpr MapMenuArtRect MAP_MENU_PLATE_NORMAL = {100, 200, 100, 28};
constexpr MapMenuArtRect MAP_MENU_PLATE_LIT = {0, 200, 100, 28};
constexpr MapMenuArtRect MAP_MENU_DIVIDER = {102, 140, 26, 4};
// The level window of the construction order: its title, and its OK and cancel
// buttons (normal, lit) with their words on them.
constexpr MapMenuArtRect MAP_MENU_LEVEL_TITLE = {64, 144, 62, 16};  // below the divider piece
constexpr MapMenuArtRect MAP_MENU_LEVEL_OK[2] = {{64, 232, 46, 24}, {110, 232, 46, 24}};
constexpr MapMenuArtRect MAP_MENU_LEVEL_CANCEL[2] = {{156, 232, 46, 24}, {202, 232, 46, 24}};
// A solid piece stretched over the level window's inside, which lies over the list.
constexpr MapMenuArtRect MAP_MENU_LEVEL_GROUND = {248, 232, 8, 8};
// The status panel's eight row labels, top to bottom.
constexpr MapMenuArtRect MAP_MENU_STATUS_LABEL_RECTS[8] = {
    {64, 160, 62, 20}, {128, 160, 62, 20}, {192, 160, 62, 20}, {0, 180, 62, 20},
    {64, 180, 62, 20}, {128, 180, 62, 20}, {192, 180, 62, 20}, {0, 232, 62, 20},
};
constexpr const char* MAP_MENU_STATUS_WORDS[8] = {"総資産", "在庫",   "マナ",     "変換",
                                                  "拠点",   "ターン", "総ターン", "時間"};

// The list frame: five window parts (anchor, offset, size, source); the last shows the
// page's title, which a page copies into the top-left 188 x 34 of the frame picture.
struct MapMenuArtPart {
  int16_t anchor, x, y, width, height, src_x, src_y;
};
constexpr MapMenuArtPart MAP_MENU_LIST_FRAME_PARTS[5] = {
    {1, -16, 16, 52, 88, 0, 168},   {3, 16, 16, 52, 88, 54, 168}, {2, 8, -8, 52, 102, 194, 0},
    {0, -8, -8, 52, 102, 204, 106}, {7, 0, -8, 188, 32, 0, 0},
};
struct MapMenuArtItem {
  float src_x, src_y, width, height, x, y;
};
// Up and down arrow with their glows, placed relative to the window without margins.
constexpr MapMenuArtItem MAP_MENU_LIST_ARROWS[2] = {{168, 184, 26, 8, 115, 29}, {168, 198, 26, 8, 115, 307}};
constexpr MapMenuArtItem MAP_MENU_LIST_ARROW_GLOWS[2] = {{110, 176, 32, 16, 111, 26},
                                                         {110, 192, 32, 16, 111, 303}};
constexpr MapMenuArtRect MAP_MENU_LIST_CURSOR = {0, 36, 194, 24};
// List titles: strips of 188 x 34 stacked every 34 pixels in the title sheet, in the
// order the pages cut them: facilities (pages 2 and 8) at y 0, construction lines 34,
// training 68, cities (pages 5 and 11) 102, the roster (pages 7, 9 and the squads of
// page 10) 136, an unused strip at 170, the briefings (page 16) 204.
constexpr int MAP_MENU_LIST_TITLES = 7;
constexpr const char* MAP_MENU_LIST_TITLE_WORDS[MAP_MENU_LIST_TITLES] = {"施設", "建設班", "訓練", "都市",
                                                                         "名簿", "",       "説明"};
constexpr MapMenuArtRect MapMenu_ListTitleRect(int16_t title) {
  return {0, static_cast<int16_t>(34 * title), 188, 34};
}

// The facility tip's caption in the badge picture, beside the tip's number.
constexpr MapMenuArtRect MAP_MENU_TIP_CAPTION = {75, 105, 50, 21};
// Badges 1..3 of the badge picture (busy, acted, training).
constexpr MapMenuArtRect MapMenu_BadgeRect(int16_t badge) {
  return {0, static_cast<int16_t>(25 * (badge - 1)), 75, 25};
}

// Name labels by label type (0 and 2 facility types, 3 construction lines, 4 training
// lines, 5 cities) and index in their sheet; false for a type or index without one.
constexpr bool MapMenu_LabelArtRect(int16_t type, int16_t index, MapMenuArtRect* out) {
  switch (type) {
    case 0:
    case 2:
      if (index < 0 || index >= 11) return false;
      *out = {0, static_cast<int16_t>(22 * index), 152, 22};
      return true;
    case 3:
    case 4:
      if (index < 0 || index >= 16) return false;
      *out = {static_cast<int16_t>(126 * (index / 8)), static_cast<int16_t>(22 * (index % 8)), 126, 22};
      return true;
    case 5: {
      if (index < 0 || index >= 36) return false;
      const int16_t j = static_cast<int16_t>(index < 22 ? index : index - 22);
      // The last city's name is the one that needs a wider label.
      *out = {static_cast<int16_t>(90 * (j / 11)), static_cast<int16_t>(22 * (j % 11)),
              static_cast<int16_t>(index == 35 ? 142 : 90), 22};
      return true;
    }
    default: return false;
  }
}

// The first panel texture: the header banners and the panel frames' corner pieces
// (top-left, top-right, bottom-left, bottom-right, 16 x 16). The panels cut their
// corners from whichever background they show, so every background keeps the corner
// block free: it lies below the overview's emblems, right of every label.
constexpr MapMenuArtRect MAP_MENU_BANNER_RECTS[2] = {{0, 228, 178, 28}, {0, 200, 178, 28}};
constexpr MapMenuArtRect MAP_MENU_PANEL_CORNERS[4] = {
    {224, 224, 16, 16}, {240, 224, 16, 16}, {224, 240, 16, 16}, {240, 240, 16, 16}};

// The detail panels' pieces of their backgrounds. The divider every panel stretches
// into its lines.
constexpr MapMenuArtRect MAP_MENU_PANEL_DIVIDER = {188, 0, 26, 4};
// The facility pages' detail panel (24665): label k (0..23), 62 x 20, four a row from 8
// rows down, below the divider.
constexpr int MAP_MENU_DETAIL_LABEL_PIECES = 24;
constexpr MapMenuArtRect MapMenu_DetailLabelRect(int16_t k) {
  return {static_cast<int16_t>(64 * (k % 4)), static_cast<int16_t>(8 + 22 * (k / 4)), 62, 20};
}
// The training page's panel (24668): label k (0..9), 62 x 16, four a row from y 132;
// 16 high, so that the fifth row still fits the 200-high panel.
constexpr int MAP_MENU_TRAINING_LABEL_PIECES = 10;
constexpr MapMenuArtRect MapMenu_TrainingLabelRect(int16_t k) {
  return {static_cast<int16_t>(64 * (k % 4)), static_cast<int16_t>(132 + 22 * (k / 4)), 62, 16};
}
// The construction line page's panel (24667): captions 1..3, then the piece that
// captions 4..6 share.
constexpr MapMenuArtRect MAP_MENU_LINE_CAPTIONS[4] = {
    {0, 65, 100, 22}, {0, 87, 100, 22}, {0, 109, 100, 22}, {100, 65, 42, 22}};
