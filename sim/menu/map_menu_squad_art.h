// The squad and point windows' pictures, where their sheets hold their pieces and
// where the pieces stand in a member row. The windows cut their items by these tables
// and talvin-demo draws the sheets by the same ones.
#pragma once
#include <cstdint>

#include "sim/menu/map_menu_art.h"

// Pictures of the squad and point windows.
constexpr int16_t SQUAD_WINDOW_SHEET_PICTURES[2] = {9795, 9796};
constexpr int16_t SQUAD_SHORTCUT_PICTURE = 9797;
constexpr int16_t SQUAD_KIND_ICON_PICTURE = 3575;
constexpr int16_t SQUAD_NAME_PLATE_PICTURE = 3093;   // + portrait index
constexpr int16_t SQUAD_FACE_PLATE_PICTURE = 3252;   // + face index
constexpr int16_t SQUAD_SKILL_ICON_PICTURE = 23988;  // + skill icon
constexpr int16_t OVERVIEW_BACKGROUND_PICTURE = 24669;
constexpr int16_t OVERVIEW_FACILITY_PICTURE = 24628;
// The squad tabs of the window sheet and the shortcut buttons of page 1.
constexpr int SQUAD_EDIT_TABS = 6;
constexpr int SQUAD_SHORTCUTS = 4;

// Window sheet 0 (picture 9795).
constexpr MapMenuArtRect SQUAD_ART_HEADER[2] = {{0, 0, 244, 20}, {0, 20, 244, 20}};  // attacker, defender
constexpr MapMenuArtRect SQUAD_ART_ROW_FRAME = {0, 40, 222, 60};
constexpr MapMenuArtRect SQUAD_ART_EDGE[2] = {{222, 40, 8, 60}, {230, 40, 8, 60}};
constexpr MapMenuArtRect SQUAD_ART_SMALL[3] = {{0, 100, 24, 14}, {24, 100, 24, 14}, {48, 100, 24, 14}};
constexpr MapMenuArtRect SQUAD_ART_WHITE = {240, 40, 16, 16};
constexpr MapMenuArtRect SQUAD_ART_START[2] = {{0, 116, 46, 16}, {46, 116, 46, 16}};  // normal, lit
constexpr MapMenuArtRect SQUAD_ART_WITHDRAW[2] = {{92, 116, 46, 16}, {138, 116, 46, 16}};
constexpr MapMenuArtRect SQUAD_ART_TAB_FRAME[2] = {{0, 132, 50, 22}, {50, 132, 50, 22}};  // normal, lit
// Tab label of squad s: 43 x 18 at (100 + 43 (s % 3), 132 + 18 (s / 3)).
constexpr int16_t SQUAD_ART_TAB_LABEL_X = 100, SQUAD_ART_TAB_LABEL_Y = 132;
constexpr MapMenuArtRect SQUAD_ART_LABEL[2] = {{0, 168, 92, 28}, {92, 168, 92, 28}};
constexpr MapMenuArtRect SQUAD_ART_STATUS[2] = {{0, 196, 60, 20}, {60, 196, 60, 20}};  // button, highlight
// Window sheet 1 (picture 9796): the boss frame and the attribute cells, attribute a
// at (76 + 22 (a - 1), 72).
constexpr MapMenuArtRect SQUAD_ART_BOSS_FRAME = {0, 100, 222, 60};
constexpr int16_t SQUAD_ART_ATTRIBUTE_X = 76, SQUAD_ART_ATTRIBUTE_Y = 72, SQUAD_ART_ATTRIBUTE_SIZE = 22;
constexpr int16_t SQUAD_ART_ATTRIBUTES = 6;

// A member row: the row frame of row r at (28, 21 + 104 r); the rest from the frame.
struct SquadArtPos {
  float x, y;
};
constexpr float SQUAD_ROW_X = 28, SQUAD_ROW_Y = 21, SQUAD_ROW_STEP = 104;
constexpr SquadArtPos SQUAD_ROW_EDGE[2] = {{-8, 0}, {222, 0}};
constexpr SquadArtPos SQUAD_ROW_SMALL[3] = {{80, 5}, {80, 23}, {80, 41}};
constexpr SquadArtPos SQUAD_ROW_NAME = {4, 4}, SQUAD_ROW_FACE = {4, 38}, SQUAD_ROW_ATTRIBUTE = {196, 19};
// Level, HP, "/", maximum HP, tendency (right-aligned but the "/").
constexpr SquadArtPos SQUAD_ROW_NUMBER[5] = {{190, 3}, {146, 21}, {148, 21}, {190, 21}, {190, 39}};
constexpr SquadArtPos SQUAD_ROW_SKILL = {0, 62}, SQUAD_ROW_KIND = {136, 62};
// Uses left, "/", maximum uses, the further number, percent, signed (right-aligned
// but the "/").
constexpr SquadArtPos SQUAD_ROW_SKILL_TEXT[6] = {{30, 84},  {32, 84},  {64, 84},
                                                 {112, 84}, {170, 84}, {218, 84}};
// The boss layout: one frame over the three rows, the skill lines 42 pixels apart.
constexpr float SQUAD_BOSS_FRAME_HEIGHT = 268, SQUAD_BOSS_SKILL_Y = 120, SQUAD_BOSS_SKILL_STEP = 42;
constexpr SquadArtPos SQUAD_STATUS_BUTTON = {188, 352};

// Member texture (256 x 256): name plate of window w row r at (71 w, 25 r), face
// plate at (146, 16 (r + 3 w)); skill icon cell k at ((k % 2) 128, (k / 2) 20 + 96),
// k = 3 slot + tier for the left window's members, 9 + row for the right window's.
constexpr int16_t SQUAD_NAME_W = 71, SQUAD_NAME_H = 25, SQUAD_FACE_X = 146, SQUAD_FACE_W = 70,
                  SQUAD_FACE_H = 16;
constexpr int16_t SQUAD_ICON_W = 128, SQUAD_ICON_H = 20, SQUAD_ICON_Y = 96;
// Kind icon i of picture 3575: 60 x 20 at (64 (i / 12), 20 (i % 12)).
constexpr int16_t SQUAD_KIND_W = 60, SQUAD_KIND_H = 20;

// Shortcut sheet (picture 9797).
constexpr MapMenuArtRect SHORTCUT_ART_FRAME[2] = {{0, 20, 66, 20}, {0, 0, 66, 20}};  // normal, lit
constexpr MapMenuArtRect SHORTCUT_ART_MARK[2] = {{66, 20, 22, 20}, {66, 0, 22, 20}};
// Label of squad b: 66 x 20 at (0, 40 + 20 b).

// The overview (picture 24669, "the panel picture" of the overview): its background,
// the divider, the eight labels and the owner emblems by faction 0..5.
constexpr MapMenuArtRect OVERVIEW_ART_BACKGROUND = {0, 0, 184, 120};
constexpr MapMenuArtRect OVERVIEW_ART_DIVIDER = {188, 0, 26, 4};
// Label i: 64 x 16 at (0, 128 + 16 i).
constexpr int16_t OVERVIEW_ART_LABEL_Y = 128, OVERVIEW_ART_LABEL_W = 64, OVERVIEW_ART_LABEL_H = 16;
// Emblem f: 32 x 32 at (192, 16 + 34 f).
constexpr int16_t OVERVIEW_ART_EMBLEM_X = 192, OVERVIEW_ART_EMBLEM_Y = 16, OVERVIEW_ART_EMBLEM_STEP = 34;
constexpr int16_t OVERVIEW_ART_EMBLEMS = 6;
// The city overview page's column headings, in the order of its columns (the city, the
// six stats, the space, the facilities): 38 x 20 pieces beside the labels, three a row
// from (64, 128).
constexpr int OVERVIEW_ART_HEADINGS = 9;
constexpr int16_t OVERVIEW_ART_HEADING_W = 38, OVERVIEW_ART_HEADING_H = 20;
constexpr MapMenuArtRect OverviewHeadingRect(int heading) {
  return {static_cast<int16_t>(64 + OVERVIEW_ART_HEADING_W * (heading % 3)),
          static_cast<int16_t>(128 + OVERVIEW_ART_HEADING_H * (heading / 3)), OVERVIEW_ART_HEADING_W,
          OVERVIEW_ART_HEADING_H};
}
// Facility pictures (24628): type t's 32 x 32 icon at (32 ((t - 1) % 4), 32 ((t - 1) / 4));
// level n's 16 x 12 badge at (16 (n - 1), 98), level 0's at (32, 110).
constexpr int16_t OVERVIEW_ICON_SIZE = 32, OVERVIEW_BADGE_W = 16, OVERVIEW_BADGE_H = 12;
