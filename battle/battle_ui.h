// The battle UI layer: the 2D sprites over the battle that announce what happens
// (name plates, captions and the corner tag sliding in from the edges, the blinking
// marker, floating labels, the clash pair, the flash, the burst and the status labels
// with their squeezing icons). All are prepared hidden in one record when the layer is
// built; every announcement is a small task of its own that animates some of them and
// ends itself. Two announcements on the same sprites run side by side.
//
// Positions are pixels of the 640 x 480 game area.
#pragma once
#include <array>
#include <cstdint>

#include "COMMON_TASK/disp_obj.h"
#include "COMMON_TASK/part.h"
#include "battle/battle_art.h"

constexpr int BATTLE_UI_FLOAT_LABELS = 21;
constexpr int BATTLE_PLATE_COUNT = 522;
constexpr float BATTLE_UI_SCREEN_W = 640.0f;
constexpr float BATTLE_UI_SCREEN_H = 480.0f;
constexpr float BATTLE_UI_SLIDE = 32.0f;
constexpr float BATTLE_UI_PLATE_Y = 88.0f;
constexpr float BATTLE_UI_CAPTION_Y = 108.0f;

struct BattleUiLayer {
  Part status_label[BATTLE_UI_STATUS_LABELS];
  Part status_icon[BATTLE_UI_STATUS_LABELS];
  Part corner_tag;
  Part float_label[BATTLE_UI_FLOAT_LABELS];
  DispObj clash[2];
  DispObj flash[2];
  DispObj name_plate[2];  // side 0, side 1
  DispObj caption[2];
  DispObj marker;
  DispObj burst[2];
  Part unused[2];
  int16_t float_next;
  int16_t status_tex, effect_tex, plate_tex[2], tag_tex;
  // Task numbers of the running announcements (the last one started of each kind).
  int16_t status_task[BATTLE_UI_STATUS_LABELS];
  int16_t plate_task[2];
  int16_t caption_task[2];
  int16_t tag_task, float_task, clash_task, burst_task, drop_task, flash_task;
};

// Plate number -> picture: entry 0 is -1, entry n is picture 23988 + n.
extern const std::array<int16_t, BATTLE_PLATE_COUNT> BATTLE_PLATE_PICTURES;
extern const FloatPair BATTLE_CAPTION_CELLS[BATTLE_CAPTION_COUNT];  // picture 316
extern const FloatPair BATTLE_TAG_CELLS[BATTLE_TAG_COUNT];          // picture 317

// The layer task's callback: asks for the click and ignores it.
void BattleUi_Task();
void BattleUi_Build(BattleUiLayer* ui);
// Scene 7: the layer alone.
void BattleHud_SceneEntry();

// kind 0 name plate (a, b, side, out, tint), 1 caption (b, side, out), 2 corner tag
// (b, out). side 0 the left edge, 1 the right; out 0 brings the sprite in, 1 takes it
// away. A plate, caption or tag number outside its table leaves the sprite hidden.
void BattleUi_Banner(BattleUiLayer* ui, int16_t a, int16_t kind, int16_t b, int16_t side, int16_t out,
                     int16_t tint);
void BattleUi_NamePlate(BattleUiLayer* ui, int16_t a, int16_t b, int16_t side, int16_t out, int16_t tint);
void BattleUi_Caption(BattleUiLayer* ui, int16_t b, int16_t side, int16_t out);
void BattleUi_CornerTag(BattleUiLayer* ui, int16_t b, int16_t out);
void BattleUi_DropBanner(BattleUiLayer* ui, int16_t side);
void BattleUi_ShowFloatLabel(BattleUiLayer* ui, int16_t slot, int16_t label, float x, float y);
void BattleUi_ShowClash(BattleUiLayer* ui, float x, float y, int16_t quick);
void BattleUi_ShowFlash(BattleUiLayer* ui, float x, float y);
void BattleUi_ShowBurst(BattleUiLayer* ui, float x, float y);
// Index 0..3; nothing at all when skip is not 0.
void BattleUi_ShowStatusLabel(BattleUiLayer* ui, int16_t index, float x, float y, int16_t skip);

// The announcement tasks and their records.
struct BattleUiSlide {  // name plate and caption
  BattleUiLayer* ui;
  DispObj* sprite;
  int16_t side, out, marker;  // marker: the blinking marker follows the plate
  float target_x;
};
void BattleUiSlide_Task();
struct BattleUiTag {
  BattleUiLayer* ui;
  int16_t state;  // 0 in, 1 rest, 2 out
};
void BattleUiTag_Task();
struct BattleUiDrop {
  BattleUiLayer* ui;
  int16_t side;
  float plate_y, marker_y;
};
void BattleUiDrop_Task();
struct BattleUiFloat {
  Part* label;
  int16_t frame;
  int32_t rises;
  float alpha;
  float target_y;
};
void BattleUiFloat_Task();
struct BattleUiClash {
  BattleUiLayer* ui;
  int16_t state, quick, frames;
  float x, y;
};
void BattleUiClash_Task();
struct BattleUiFlash {
  BattleUiLayer* ui;
  int16_t state, frames;
};
void BattleUiFlash_Task();
struct BattleUiBurst {
  BattleUiLayer* ui;
  int16_t phase, first_done, frames;
};
void BattleUiBurst_Task();
struct BattleUiStatus {
  Part* label;
  Part* icon;
  int16_t state, frames;
};
void BattleUiStatus_Task();
