// The battle's stage: a colour-graded backdrop, two picture bands that scroll sideways
// at different speeds, a floor of three strips on the ground plane and up to four
// standing props that scroll with the floor, built from a per-stage row. The battle's
// animations show, hide, scroll and dim it through the functions here.
#pragma once
#include <cstdint>

constexpr int STAGE_COUNT = 35;
constexpr int STAGE_PROP_MAX = 4;

// One stage's pictures (archive 01) and layout.
struct StageRow {
  int16_t band_picture;  // its upper half is band 0, its lower half band 1
  int16_t floor_pictures[3];
  int16_t prop_pictures[STAGE_PROP_MAX];
  int16_t prop_count;
  int16_t backdrop_picture;
  // 2: band 0 hangs under band 1 and the props under band 0; 1: the props hang under
  // band 1 and band 0 after them.
  int16_t band_mode;
  uint8_t backdrop_colours[6];        // rgb of the edge at y 0, then of the edge at y 960.5
  float prop_pos[STAGE_PROP_MAX][3];  // base positions
};
// Rows 0..34, then an all-zero row.
extern const StageRow STAGE_ROWS[STAGE_COUNT + 1];
// Every prop of the stages stands on this quad (x0, y0, x1, y1) with the whole picture.
constexpr float STAGE_PROP_RECT[4] = {-128, 280, 128, 0};
constexpr float STAGE_PROP_UV[4] = {0, 0, 1, 1};

struct StageTask {
  float floor_pos[3], floor_rot[3];        // written to floor 0 every frame
  float backdrop_pos[3], backdrop_rot[3];  // written to the backdrop every frame
  float scroll_accel[2];                   // u, v: added to the speed every frame
  float scroll_speed[2];                   // added to the band offsets every frame
  int16_t stage_no;
  int16_t fading;      // 1 while a brightness fade runs
  int16_t brightness;  // grey level of the stage's colour, 255 at set-up
  int16_t band[2];
  int16_t floor[3];
  int16_t prop[STAGE_PROP_MAX];  // -1 past the stage's props
  int16_t backdrop;
  float prop_pos[STAGE_PROP_MAX][3];
  float band_offset[2][2];  // u, v of band 0 and band 1
  int32_t dirty;            // forces the band, floor and prop update at the next frame
  int32_t frame_count;
};

// The task callback; the creator then calls Stage_Init on its buffer. A stage number
// outside 0..34 builds nothing (logged): the battle runs on black.
void Stage_Task();
void Stage_Init(StageTask* stage, int16_t stage_no);
void Stage_Step(StageTask* stage);

// Backdrop, bands and floor; the props are left as they are.
void Stage_Show(StageTask* stage);
void Stage_Hide(StageTask* stage);
// In thousandths of a texture width per frame.
void Stage_SetScrollSpeed(StageTask* stage, float u, float v);
void Stage_SetScrollAccel(StageTask* stage, float u, float v);
// Band 0's offset in thousandths of a texture width, band 1 at 0.8 of it; applied at
// the next frame.
void Stage_SetScroll(StageTask* stage, float u, float v);

// Fades of the stage's colour by `step` a frame, ended after `frames` frames, at 255
// (brighten) or at 0 (darken), or when another fade ends first. Each is a task of its
// own; the result is the task's index.
struct StageFadeTask {
  StageTask* stage;
  int16_t value;
  int16_t step;
  int16_t frames;
  int16_t frame;
};
uint16_t Stage_Brighten(StageTask* stage, int16_t step, int16_t frames);
uint16_t Stage_Darken(StageTask* stage, int16_t step, int16_t frames);
void Stage_BrightenTask();
void Stage_DarkenTask();
