// Scene 13: the ending's task, its timeline and its ten sections.
#include <algorithm>
#include <cstdint>

#include "OBJECT/object.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_game_state.h"
#include "adv/ending/ending.h"
#include "adv/ending/ending_parts.h"
#include "host/os/time.h"

namespace {

// The task number of the running ending, TASK_NONE when there is none; Ending_GetRecord checks it
// against the task table before trusting it.
uint16_t g_task = TASK_NONE;

// Indices into the record's slots. The seventeen cast names take slots 9 to 25, so the last name
// ends exactly at ENDING_TABLE_SLOTS.
constexpr int kBackdrop = 0, kTallPicture = 1, kTitle = 2, kPhoto1 = 3, kPicture = 4, kCaption = 5,
              kNameStrip = 6, kGlow = 7, kPhotoLower = 8, kFirstName = 9;
// The slots one portrait drives together. On a change of portrait all five ask for the same
// picture, and Ending_LoadSlots loads it once for all of them.
constexpr int kPortraitSlots[] = {kBackdrop, kPicture, kCaption, kNameStrip, kGlow};
// Sized to match TakeFreeWorx: indices 0 and 1 serve 1024 sprites, indices 2 to 5 serve 512
// sprites.
constexpr int32_t kWorkSizes[ENDING_WORX_COUNT] = {1024, 1024, 512, 512, 512, 512};
constexpr int32_t kLastPortrait = 9;
// Roll items are made on this line, the bottom of the screen. In PlaceRoll an item whose y is
// below it counts as off screen.
constexpr int32_t kRollBottom = 480;

// Bit c stands for column c of a keyframe table: the columns taken from the earlier
// row instead of interpolated.
constexpr uint32_t Col(int c) { return 1u << c; }

// The slot's object handle, -1 until Ending_MakeSprite has made the sprite.
int16_t Obj(const EndingRecord* r, int s) { return r->slot[s].object; }

// Sets the alpha now, but the sprite appears only when Ending_PresentSlots finds a texture for it.
// The backdrop is the exception.
void Show(EndingRecord* r, int s, uint8_t alpha) {
  Object_SetAlpha(Obj(r, s), alpha);
  r->slot[s].shown = 1;
}

// Clamps an interpolated value into a byte, so 300 gives 255 and -12 gives 0.
uint8_t Alpha(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Asks for a copy of the picture the slot holds when it shows none yet.
void WantCopy(EndingRecord* r, int s) {
  EndingSlot& slot = r->slot[s];
  // A slot that already shows its copy is left alone, so calling this every frame does not reload
  // the picture.
  if (slot.tex < 0) slot.req |= ENDING_REQ_COPY;
}

// Slot s shows `picture` (a changed one is copied in); no picture gives up both
// textures and hides it.
void ShowPicture(EndingRecord* r, int s, int32_t picture, int32_t alpha) {
  EndingSlot& slot = r->slot[s];
  if (picture == ENDING_NO_PICTURE) {
    // An empty slot gets no release flags.
    if (slot.image != ENDING_NO_PICTURE) slot.req |= ENDING_REQ_DROP_COPY | ENDING_REQ_DROP;
    slot.shown = 0;
    return;
  }
  // The same picture keeps its textures; only a new one is requested and copied.
  if (slot.image != picture) Ending_RequestPicture(r, s, static_cast<uint16_t>(picture), true);
  Show(r, s, Alpha(alpha));
}

template <int N>
void TitleKeys(EndingRecord* r, const int32_t (&table)[N][3]) {
  // Column 1 (the picture) is held from the earlier row and column 2 (alpha) is interpolated.
  // Outside the table the picture reads ENDING_NO_PICTURE, which hides the title.
  int32_t v[2];
  Ending_Keyframe(table, Col(1), r->section_time, v);
  ShowPicture(r, kTitle, v[0], v[1]);
}

// Roll items go into slots 26 on, each at its x on the roll's base line.
void MakeRollItems(EndingRecord* r, const EndingRollItem* items, int count, bool copy) {
  // Items fill slots 26 on, so count must stay within the 30 roll slots.
  for (int i = 0; i < count; ++i) {
    const EndingRollItem& it = items[i];
    const int s = ENDING_ROLL_FIRST + i;
    Ending_MakeSprite(r, s, static_cast<float>(it.x), static_cast<float>(kRollBottom),
                      static_cast<float>(it.u), static_cast<float>(it.v), static_cast<float>(it.width),
                      static_cast<float>(it.height), 512);
    Ending_RequestPicture(r, s, static_cast<uint16_t>(it.picture), copy);
  }
}

// The items at roll time t. With the load rule an item holds a copy only while on
// screen.
void PlaceRoll(EndingRecord* r, int32_t t, bool load_rule) {
  // Each item's advance is added before it is placed, so item i sits at the top plus the advances
  // of items 0 to i.
  int32_t y = Ending_RollTop(r, t);
  for (int i = 0; i < r->roll.count; ++i) {
    const EndingRollItem& it = r->roll.items[i];
    const int s = ENDING_ROLL_FIRST + i;
    y += it.advance;
    Object_SetPosition(Obj(r, s), static_cast<float>(it.x), static_cast<float>(y), 0);
    if (!load_rule) continue;
    EndingSlot& slot = r->slot[s];
    // Below the screen bottom, or fully above the top. With height 80, y = -81 is off screen and y
    // = -80 is not.
    if (y > kRollBottom || y < -it.height) {
      // Only the work texture is given up; the loaded picture stays with the slot.
      if (slot.worx >= 0) slot.req |= ENDING_REQ_DROP_COPY;
      slot.shown = 0;
    } else {
      WantCopy(r, s);
      Show(r, s, 255);
    }
  }
}

// ---- Sections -----------------------------------------------------------------------

void Chronology(EndingRecord* r) {
  if (r->flags & ENDING_FLAG_FIRST_FRAME) {
    // Items are loaded without a copy here; PlaceRoll asks for a copy only while an item is on
    // screen.
    Ending_SetupRoll(r, ENDING_CHRONOLOGY_ROLL, ENDING_CHRONOLOGY_ITEMS, 59000);
    MakeRollItems(r, ENDING_CHRONOLOGY_ROLL, ENDING_CHRONOLOGY_ITEMS, false);
  }
  PlaceRoll(r, r->section_time, true);
}

void Telop(EndingRecord* r) { TitleKeys(r, ENDING_TELOP_KEYS); }
void CastTelop(EndingRecord* r) { TitleKeys(r, ENDING_CAST_TELOP_KEYS); }

template <int N>
void Portraits(EndingRecord* r, const int32_t (&table)[N][7]) {
  // The portrait index is held from the earlier row; the four alphas and the level are
  // interpolated.
  int32_t v[6];  // index, alpha 1 to 4, level
  Ending_Keyframe(table, Col(1), r->section_time, v);
  const EndingPortrait p = Ending_PortraitFor(v[0], r->heroine, r->survivor);
  const uint8_t level = Alpha(v[5]);
  // Between portraits only the backdrop stays, drawn at the interpolated grey level.
  if (p.picture == ENDING_NO_PICTURE) {
    for (int s : kPortraitSlots) r->slot[s].shown = 0;
    Object_SetColor(Obj(r, kBackdrop), level, level, level);
    Show(r, kBackdrop, 255);
    return;
  }
  // A change of portrait is seen through the picture slot's image.
  if (r->slot[kPicture].image != p.picture) {
    for (int s : kPortraitSlots) Ending_RequestPicture(r, s, p.picture, true);
    Ending_MakeSprite(r, kCaption, static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.u),
                      static_cast<float>(p.v), static_cast<float>(p.width), static_cast<float>(p.height),
                      1024);
    // Only the last portrait carries the heroine's name strip, cut at her row of the picture.
    if (v[0] == kLastPortrait)
      Ending_MakeSprite(r, kNameStrip, 19, 146, 0, static_cast<float>(Ending_HeroineNameV(r->heroine)), 400,
                        50, 1024);
    r->caption = p;
  }
  Object_SetColor(Obj(r, kBackdrop), level, level, level);
  Show(r, kBackdrop, 255);
  Show(r, kPicture, Alpha(v[1]));
  Show(r, kCaption, Alpha(v[2]));
  Show(r, kNameStrip, Alpha(v[3]));
  Show(r, kGlow, Alpha(v[4]));
}

void CharaSubsequent1(EndingRecord* r) { Portraits(r, ENDING_CHARA1); }
void CharaSubsequent2(EndingRecord* r) { Portraits(r, ENDING_CHARA2); }

void Cast(EndingRecord* r) {
  // The name pictures are loaded without copies; a copy is made only for a name on screen.
  if (r->flags & ENDING_FLAG_FIRST_FRAME) {
    for (int k = 0; k < ENDING_CAST_NAME_COUNT; ++k)
      Ending_RequestPicture(r, kFirstName + k, static_cast<uint16_t>(ENDING_PICTURE_FIRST_NAME + k), false);
    MakeRollItems(r, ENDING_CAST_ROLL, ENDING_CAST_ITEMS, true);
    for (int i = 0; i < ENDING_CAST_ITEMS; ++i) Show(r, ENDING_ROLL_FIRST + i, 255);
    Ending_SetupRoll(r, ENDING_CAST_ROLL, ENDING_CAST_ITEMS, 55000);
    // No name is shown yet. This also matches the value the keyframe gives outside its table.
    r->cast_name[0] = r->cast_name[1] = ENDING_NO_PICTURE;
  }
  // The roll stops at its last place when it has run its time.
  PlaceRoll(r, std::min(r->section_time, r->roll.duration), false);

  int32_t v[4];  // name A, alpha A, name B, alpha B
  // Name columns 1 and 3 are held, alpha columns 2 and 4 are interpolated.
  Ending_Keyframe(ENDING_CAST_NAMES, Col(1) | Col(3), r->section_time, v);
  for (int c = 0; c < 2; ++c) {
    const int32_t name = v[2 * c];
    const bool valid = name >= 0 && name < ENDING_CAST_NAME_COUNT;
    // On a change, the old name gives up its work texture and is hidden, and the new name asks for
    // a copy.
    if (name != r->cast_name[c]) {
      const int32_t old = r->cast_name[c];
      if (old >= 0 && old < ENDING_CAST_NAME_COUNT) {
        EndingSlot& slot = r->slot[kFirstName + old];
        if (slot.worx >= 0) slot.req |= ENDING_REQ_DROP_COPY;
        slot.shown = 0;
      }
      if (valid) WantCopy(r, kFirstName + name);
      r->cast_name[c] = name;
    }
    if (valid) Show(r, kFirstName + name, Alpha(v[2 * c + 1]));
  }
  TitleKeys(r, ENDING_CAST_TITLE);
}

void Staff(EndingRecord* r) {
  // Never 0 here, because the staff section is not the last row; the divisions below rely on that.
  const int32_t length = r->section_length;
  if (r->flags & ENDING_FLAG_FIRST_FRAME) {
    Ending_SetupRoll(r, ENDING_STAFF_ROLL, ENDING_STAFF_ITEMS, 50000);
    Ending_RequestPicture(r, kTallPicture, ENDING_PICTURE_STAFF_BACK, true);
    Object_SetFilter(Obj(r, kTallPicture), 2);
    Show(r, kTallPicture, 255);
    Ending_RequestPicture(r, kPicture, ENDING_PICTURE_CLOSING, false);
    Object_SetColor(Obj(r, kBackdrop), 255, 255, 255);
    Show(r, kBackdrop, 255);
    MakeRollItems(r, ENDING_STAFF_ROLL, ENDING_STAFF_ITEMS, false);
  }
  // The roll and the fades stop at the section's end.
  const int32_t m = std::min(length, r->section_time);
  PlaceRoll(r, m, true);
  // The tall picture scrolls up by the 544 pixels it is taller than the screen.
  Object_SetPosition(Obj(r, kTallPicture), 0, static_cast<float>(-(m * 544 / length)), 0);
  // Fades in over the first 3000 ms, so m = 1500 gives alpha 127.
  Object_SetAlpha(Obj(r, kTallPicture), m < 3000 ? Alpha(m * 255 / 3000) : 255);
  // In the last 3000 ms the closing picture fades in. With m = length - 1500 its alpha is 255 -
  // 127 = 128.
  if (m >= 3000 && m > length - 3000) {
    WantCopy(r, kPicture);
    Show(r, kPicture, Alpha(255 - (length - m) * 255 / 3000));
  }
}

void QuessaMonologue(EndingRecord* r) {
  if (r->flags & ENDING_FLAG_FIRST_FRAME) {
    Ending_RequestPicture(r, kPicture, ENDING_PICTURE_CLOSING, true);
    Show(r, kPicture, 255);
  }
  // Fades out over the last second, so left = 500 gives 127.
  const int32_t left = r->section_length - r->section_time;
  Object_SetAlpha(Obj(r, kPicture), left < 1000 ? Alpha(left * 255 / 1000) : 255);
}

void Photo(EndingRecord* r) {
  if (r->flags & ENDING_FLAG_FIRST_FRAME) {
    Ending_RequestPicture(r, kPhoto1, ENDING_PICTURE_PHOTO_1, true);
    Ending_RequestPicture(r, kPicture, ENDING_PICTURE_PHOTO_2, true);
    Ending_RequestPicture(r, kPhotoLower, ENDING_PICTURE_PHOTO_2, true);
    for (int s : {kPhoto1, kPicture, kPhotoLower}) r->slot[s].shown = 1;
  }
  int32_t v[3];
  // Every column is interpolated; outside the table all three alphas are 0.
  Ending_Keyframe(ENDING_PHOTO_KEYS, 0, r->section_time, v);
  Object_SetAlpha(Obj(r, kPhoto1), Alpha(v[0]));
  Object_SetAlpha(Obj(r, kPicture), Alpha(v[1]));
  Object_SetAlpha(Obj(r, kPhotoLower), Alpha(v[2]));
}

// Starts the script chosen for after the ending, then ends the task. g_task is cleared so
// Ending_GetRecord returns null.
void Exit(EndingRecord*) {
  System_SetAdvScript(System_GetScriptAfterEnding());
  System_RequestScene(SCENE_ADV, 1);
  Task_EndSelf();
  g_task = TASK_NONE;
}

// Indexed by timeline row, not by the section state value.
constexpr EndingStateFunction kSections[ENDING_TIMELINE_ROWS] = {
    Chronology,       Telop, CharaSubsequent1, CastTelop, Cast,
    CharaSubsequent2, Staff, QuessaMonologue,  Photo,     Exit,
};

// Every section starts from nothing: all pictures given up, every sprite hidden.
void ClearSlots(EndingRecord* r) {
  for (EndingSlot& s : r->slot) {
    if (s.image != ENDING_NO_PICTURE) s.req |= ENDING_REQ_DROP_COPY | ENDING_REQ_DROP;
    s.shown = 0;
  }
  // Releasing at once frees the work textures before the new section requests its own in the same
  // frame.
  Ending_ReleaseSlots(r);
}

}  // namespace

EndingRecord* Ending_GetRecord() {
  // The task goes with every scene switch; its number may have been given to another.
  if (g_task >= TASK_MAX) return nullptr;
  const TaskNode& node = g_TaskManager.nodes[g_task];
  // A task number that now belongs to another task's callback does not yield the record.
  if (!node.in_use || node.callback != Ending_Task) return nullptr;
  return static_cast<EndingRecord*>(node.buffer);
}

void Ending_SceneEntry() {
  auto* r =
      static_cast<EndingRecord*>(Task_CreateScene(Ending_Task, sizeof(EndingRecord), "ending", &g_task));
  if (!r) return;
  *r = EndingRecord{};
  r->heroine = Ending_HeroineIndex();
  r->survivor = Ending_Survivor();
  r->state = 0;

  // Each work texture keeps its blank system-memory source, which FreeWorx restores when the
  // texture is given up.
  for (int w = 0; w < ENDING_WORX_COUNT; ++w) {
    EndingWorx& x = r->worx[w];
    const uint16_t size = static_cast<uint16_t>(kWorkSizes[w]);
    x.vram = Texture_CreateBlankVram(size, size, -1);
    const TextureRecord* t = x.vram >= 0 ? GetTexturePointer(x.vram) : nullptr;
    x.blank = t ? t->restore_source : int16_t{-1};
    x.picture = ENDING_WORX_FREE;
  }

  for (EndingSlot& s : r->slot) {
    // Slots start empty with no sprite, so Ending_MakeSprite creates the object rather than
    // reusing one.
    s.image = ENDING_NO_PICTURE;
    s.tex = -1;
    s.polygon = -1;
    s.object = -1;
    s.worx = -1;
    s.sysmem = -1;
  }
  // Only the table slots are made now; roll slots 26 to 55 are made when a roll starts.
  for (int s = 0; s < ENDING_TABLE_SLOTS; ++s) {
    const float* d = ENDING_SPRITES[s];
    Ending_MakeSprite(r, s, d[0], d[1], d[2], d[3], d[4], d[5], static_cast<int32_t>(d[6]));
  }
  // The backdrop draws its colour alone.
  Object_SetTexture(Obj(r, kBackdrop), -1);
  Object_SetBlendMode(Obj(r, kBackdrop), 1);
  Object_SetCombineMode(Obj(r, kBackdrop), 2);
  for (int s = kFirstName; s < ENDING_TABLE_SLOTS; ++s) Object_SetBlendMode(Obj(r, s), 3);
  r->cast_name[0] = r->cast_name[1] = ENDING_NO_PICTURE;
  r->caption.picture = ENDING_NO_PICTURE;

  Sound_PlayBgm(ENDING_BGM, 0, -1);
  // Time is counted from here, after the music starts.
  r->last_clock = host::time::now_ms();
}

void Ending_Task() {
  auto* r = static_cast<EndingRecord*>(Task_GetBuffer());
  if (!r) return;
  const uint32_t now = host::time::now_ms();
  // A clock that went back adds nothing; the sum stops where the skip puts it.
  if (now > r->last_clock)
    r->total =
        static_cast<int32_t>(std::min<int64_t>(int64_t{r->total} + (now - r->last_clock), ENDING_SKIP_TIME));
  r->last_clock = now;
  // Holding both buttons jumps to the skip time, which lies past every section start.
  if (Key_CheckMousePress(MOUSE_LEFT) && Key_CheckMousePress(MOUSE_RIGHT)) r->total = ENDING_SKIP_TIME;

  int row = Ending_FindRow(&ENDING_TIMELINE[0][0], ENDING_TIMELINE_ROWS, 2, r->total);
  // A time the table cannot place, such as the skip time, runs the last row, the exit.
  if (row < 0) row = ENDING_TIMELINE_ROWS - 1;
  const int32_t start = ENDING_TIMELINE[row][0], state = ENDING_TIMELINE[row][1];
  // state starts at 0, so the first frame always enters a section and marks its first frame.
  if (state != r->state) {
    r->state = state;
    r->function = kSections[row];
    r->flags |= ENDING_FLAG_FIRST_FRAME;
  } else {
    r->flags &= ~ENDING_FLAG_FIRST_FRAME;
  }
  r->section_time = r->total - start;
  r->section_length = row + 1 < ENDING_TIMELINE_ROWS ? ENDING_TIMELINE[row + 1][0] - start : 0;

  // The exit ends the task, so no slot work follows.
  if (r->state == ENDING_EXIT) {
    r->function(r);
    return;
  }
  // The order matters. Releases come before loads so freed work textures can be reused in the same
  // frame, and a failed load keeps its requests for the next frame.
  if (r->flags & ENDING_FLAG_FIRST_FRAME) ClearSlots(r);
  r->function(r);
  Ending_ReleaseSlots(r);
  Ending_LoadSlots(r);
  Ending_PresentSlots(r);
}
