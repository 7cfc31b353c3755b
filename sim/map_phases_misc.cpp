// The map's full-screen caption, the hand-over to a scenario, the save prompt and the
// reward choice, and what the showing phases share.
#include "COMMON_TASK/dialog.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_savedata.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_map_words.h"
#include "SYSTEM/world/system_world.h"
#include "platform/AppLog.h"
#include "platform/ScanCodes.h"
#include "screens/saveload/saveload_window.h"
#include "sim/map_phases.h"
#include "sim/map_scene.h"
#include "sim/sim_script.h"

namespace {
// The blend mode the caption sprite is drawn with.
constexpr int16_t kBlendAlpha = 2;
// Dialog numbers for Dialog_Open; the save prompt and the reward choice then poll Dialog_GetResult
// for the answer.
constexpr int16_t kDialogSave = 7, kDialogReward = 8;
// For this stage Map_PhaseToScenario passes -1 to Map_LeaveScene in place of 0.
constexpr int16_t kStageFadeOut = 27;  // the stage whose hand-over fades out

// The scene keeps object numbers as uint16_t, but the object calls take int16_t.
int16_t Obj(uint16_t o) { return static_cast<int16_t>(o); }

// Caption 1000 is the game-over picture. Captions below 101 count from MAP_PICTURE_CAPTION and the
// rest from MAP_PICTURE_CAPTION_LATE, with 115 read as 113. Caption 5 gives picture 9713 and
// caption 120 gives 9758.
int16_t CaptionPicture(int16_t caption) {
  if (caption == MAP_CAPTION_GAME_OVER) return MAP_PICTURE_GAME_OVER;
  if (caption < 101) return static_cast<int16_t>(MAP_PICTURE_CAPTION + caption);
  return static_cast<int16_t>(MAP_PICTURE_CAPTION_LATE + (caption == 115 ? 113 : caption));
}

}  // namespace

bool Map_ClickOrReturn() { return Key_CheckPress(SCAN_RETURN) || Key_CheckClick(CLICK_DECIDE); }

// Popping ends the phase so the event queue moves on; every caller returns straight after it.
void Map_RefuseShow(MapScene* s, const char* what, int16_t value) {
  APP_LOG(0, "map phase %d: %s %d cannot be shown\n", s->phase.current, what, value);
  Map_PopEvent(s);
}

bool Map_WaitForClick(MapScene* s) {
  if (Map_ClickOrReturn()) return true;
  // Taking the frame back keeps the phase on the same frame number next time, so a phase can wait
  // at one frame.
  --s->phase.frame;
  return false;
}

int16_t Map_CopyToScriptSheet(MapScene* s, int16_t picture) {
  SimScriptTask* t = Sim_GetTask(s);
  if (!t) return -1;
  SimPortraitSlot& slot = t->slots[0];
  const int16_t sheet = static_cast<int16_t>(slot.vram_texture);
  const int16_t loaded = Texture_LoadFile(picture, -1);
  // A failed load leaves the sheet untouched.
  if (loaded < 0) return -1;
  ZizarezTexture_Copy(sheet, loaded);
  // The picture becomes the sheet's restore source in place of the portrait the
  // script left there, which goes as a script's own picture change would let it go.
  const TextureRecord* r = GetTexturePointer(sheet);
  // When the sheet did not take the loaded texture as its restore source, the loaded texture is
  // released at once and only the sheet is returned.
  if (!r || r->restore_source != loaded) {
    Texture_Release(loaded);
    return sheet;
  }
  // The slot now owns the loaded texture. The one it held before is released unless it is that
  // same texture.
  if (slot.picture_texture != -1 && slot.picture_texture != loaded) Texture_Release(slot.picture_texture);
  slot.picture_texture = loaded;
  return sheet;
}

void Map_CreateCaptionSprite(MapScene* s) {
  // Takes a 480x384 rectangle at (16,100) of a 512x512 sheet and places it by its top-left corner
  // at (80,100). It stays hidden until the caption phase gives it a texture.
  const int16_t o = Object_CreateFromTextureRect({16, 100}, {480, 384}, {0, 0}, {512, 512}, -1);
  Object_SetSize(o, 480, 384);
  Object_SetPosition(o, 80, 100, 0);
  Object_SetPivot(o, 0, 0);
  Object_SetBlendMode(o, kBlendAlpha);
  Object_Hide(o);
  s->caption_object = static_cast<uint16_t>(o);
}

// Frame 0 sets up. Frames 0-60 dim the board and fade the caption in, and frame 60 holds until a
// click. Frames 61-121 reverse the fade, and frame 121 hides the caption and pops the phase.
void Map_PhaseCaption(MapScene* s) {
  const int32_t f = s->phase.frame;
  const int16_t caption = s->phase.args[0];
  const int16_t o = Obj(s->caption_object);
  if (f == 0) {
    if (caption < 0) return Map_RefuseShow(s, "caption", caption);
    if (caption == MAP_CAPTION_GAME_OVER) Sound_PlayBgm(MAP_BGM_GAME_OVER, 0, 0);
    const int16_t sheet = Map_CopyToScriptSheet(s, CaptionPicture(caption));
    if (sheet < 0) return Map_RefuseShow(s, "caption", caption);
    Object_SetTexture(o, sheet);
    Object_SetAlpha(o, 0);
    Object_Show(o);
  }
  if (f <= 60) {
    // At frame 30 the board is at 191 and the caption alpha at 127. Frame 60 reaches 127 and 255,
    // where the fade-out starts.
    Map_SetBoardLevel(s, 255 - 128 * f / 60);
    Object_SetAlpha(o, static_cast<uint8_t>(255 * f / 60));
  }
  if (f == 60) {
    // Holds at frame 60 until a click, after which counting goes on from 61.
    Map_WaitForClick(s);
    return;
  }
  // Game over keeps the board dimmed and the caption up until the title takes over.
  if (caption == MAP_CAPTION_GAME_OVER) {
    // The game-over caption is never popped: at frame 121 it asks for the title scene, and on
    // every other frame it just returns.
    if (f == 121) System_RequestScene(SCENE_TITLE, 0);
    return;
  }
  if (f >= 61 && f <= 121) {
    // Frame 61 gives 127 and frame 121 gives 255, the board's level before the caption.
    Map_SetBoardLevel(s, 127 + 128 * (f - 61) / 60);
    Object_SetAlpha(o, static_cast<uint8_t>(255 - 255 * (f - 61) / 60));
  }
  if (f < 121) return;
  Object_Hide(o);
  Map_PopEvent(s);
}

void Map_PhaseToScenario(MapScene* s) {
  // Only frame 60 acts, so the hand-over comes 60 frames after the phase starts.
  if (s->phase.frame != 60) return;
  Sound_RequestSeRelease();
  System_SetAdvScript(s->phase.args[0]);
  Map_LeaveScene(s, SCENE_ADV, World_GetStageNo() == kStageFadeOut ? int16_t{-1} : int16_t{0});
}

void Map_PhaseSavePrompt(MapScene* s) {
  // The first argument is reused as the step: 0 while the dialog is open, 1 while the save window
  // is.
  int16_t& step = s->phase.args[0];
  if (s->phase.frame == 0) {
    Dialog_Open(kDialogSave, 0);
    step = 0;
    return;
  }
  if (step == 0) {
    const int16_t answer = Dialog_GetResult();
    // -1 pops the phase without saving. Any answer other than 1 keeps waiting.
    if (answer == -1) return Map_PopEvent(s);
    if (answer != 1) return;
    // The event queue is saved before the save window opens.
    Map_SaveEventQueue(s);
    step = 1;
    System_SetSaveScene(0);
    SaveLoad_OpenSave(s->save_load);
    return;
  }
  if (SaveLoad_GetState(s->save_load) == SAVELOAD_STATE_CLOSED) Map_PopEvent(s);
}

void Map_PhaseRewardChoice(MapScene* s) {
  const int16_t squad = s->phase.args[0], amount = s->phase.args[1];
  if (s->phase.frame == 0) {
    // A squad outside the player's range is refused at frame 0, before any dialog opens.
    if (squad < 0 || squad >= MAP_PLAYER_SQUADS) return Map_RefuseShow(s, "squad", squad);
    s->phase.args[2] = -1;
    Dialog_Open(kDialogReward, 0);
    return;
  }
  const int16_t answer = Dialog_GetResult();
  // 0 is no answer yet.
  if (answer == 0) return;
  if (answer == 1) {
    // Answer 1 takes the reward as stock: 10 per unit of amount, so amount 3 adds 30. A notice
    // reports it.
    Map_QueueNotice(s, 6, 13, amount, 1, 1);
    World_AddManaStock(10 * amount);
    return Map_PopEvent(s);
  }
  // Any other answer shares 30 tendency equally among the squad's non-zero members, by integer
  // division: 4 members get 7 each, and 2 are lost.
  const MapUnit& u = s->units[squad];
  int16_t n = 0;
  for (uint16_t m : u.member) n = static_cast<int16_t>(n + (m != 0));
  // A squad without members has no one to share the tendency among.
  if (n > 0) {
    const auto share = static_cast<int16_t>(30 / n);
    for (uint16_t m : u.member) {
      if (m == 0) continue;
      Chara_AddTendency(static_cast<int16_t>(m), share);
      // Each member gets its own notice of its share.
      Map_QueueNotice(s, 10, static_cast<int16_t>(m), share, 1, squad);
    }
  }
  Map_PopEvent(s);
}
