// Scene 13, the ending: ten timed sections (the chronology roll, title captions, the
// portraits with their captions, the cast roll with its names, the staff roll, the
// closing picture and the photographs) over music 21, driven by the millisecond clock
// rather than by frames. One task; its record holds 56 sprite slots, six work
// textures and the section state. At its end the scenario scene starts the script
// chosen before the ending began.
#pragma once
#include <cstdint>

#include "adv/ending/ending_art.h"

constexpr int ENDING_WORX_COUNT = 6;  // two of 1024 x 1024, then four of 512 x 512
constexpr int ENDING_SLOT_COUNT = 56;
constexpr int ENDING_TABLE_SLOTS = 26;  // made at the start from the sprite table
constexpr int ENDING_ROLL_FIRST = 26;   // 26 to 55 hold roll items
constexpr uint16_t ENDING_NO_PICTURE = 0xFFFF;
constexpr int32_t ENDING_WORX_FREE = 0xFFFF;
constexpr int32_t ENDING_SKIP_TIME = 268435455;  // where both mouse buttons take the clock

// Request flags of a slot, handled after each section step.
constexpr uint32_t ENDING_REQ_COPY = 1;       // load, and copy into a work texture
constexpr uint32_t ENDING_REQ_LOAD = 2;       // load only
constexpr uint32_t ENDING_REQ_DROP_COPY = 4;  // give up the work texture
constexpr uint32_t ENDING_REQ_DROP = 8;       // give up the work texture, the loaded texture and the picture

// The first frame of the current section.
constexpr uint32_t ENDING_FLAG_FIRST_FRAME = 1;

enum EndingSection : int32_t {
  ENDING_CHRONOLOGY = 1,
  ENDING_TELOP = 2,
  ENDING_CHARA_SUBSEQUENT1 = 3,
  ENDING_CAST_TELOP = 4,
  ENDING_CAST = 5,
  ENDING_CHARA_SUBSEQUENT2 = 6,
  ENDING_STAFF = 7,
  ENDING_QUESSA_MONOLOGUE = 8,
  ENDING_PHOTO = 9,
  ENDING_EXIT = 10,
};

struct EndingWorx {
  int32_t picture;  // the picture copied in, ENDING_WORX_FREE when free
  int16_t vram;     // the VRAM texture
  int16_t blank;    // its blank system-memory restore source
};

struct EndingSlot {
  uint16_t image;   // picture, ENDING_NO_PICTURE none
  int16_t tex;      // the texture shown: the work texture's VRAM texture, or -1
  int16_t polygon;  // -1 until the sprite is made
  int16_t object;
  uint32_t req;
  int32_t size;    // texture size of the sprite's quad: 512 or 1024
  int16_t worx;    // the work texture held, -1 none
  int16_t sysmem;  // the loaded system-memory texture, -1 none
  uint8_t shown;   // the section wants the sprite on screen (drawn once it has a texture)
};

struct EndingRoll {
  int32_t distance;
  int32_t lead;      // the lead offset in pixels
  int32_t duration;  // ms
  float speed;       // pixels per second
  int32_t count;
  int32_t base;
  const EndingRollItem* items;
};

// A portrait picture with its caption: where the caption lies in the picture and on
// the screen.
struct EndingPortrait {
  uint16_t picture;  // ENDING_NO_PICTURE: no portrait
  int32_t width, height, u, v, x, y;
};

struct EndingRecord;
using EndingStateFunction = void (*)(EndingRecord*);

struct EndingRecord {
  int32_t state;  // 0 before the first frame
  EndingStateFunction function;
  uint32_t last_clock;
  int32_t section_time;
  int32_t section_length;  // 0 for the last section
  int32_t total;
  uint32_t flags;
  EndingWorx worx[ENDING_WORX_COUNT];
  EndingSlot slot[ENDING_SLOT_COUNT];
  int32_t heroine;
  uint8_t survivor;
  EndingRoll roll;
  EndingPortrait caption;
  int32_t cast_name[2];  // the cast-name index shown in columns A and B, ENDING_NO_PICTURE none
};

void Ending_SceneEntry();
void Ending_Task();
// The running scene's record; null when the scene has no task.
EndingRecord* Ending_GetRecord();
