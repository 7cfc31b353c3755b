// The animation player: one per channel, 20 sprite slots created once per battle,
// the preload of a script's pictures and sounds and the frame-by-frame run of its
// commands.
#include <cstring>

#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "battle/anime_engine.h"
#include "host/os/dialog.h"
#include "host/os/text.h"
#include "platform/LibD3D.h"

namespace {

// What a cleared slot object goes back to.
void ResetObject(int16_t object) {
  // Negative numbers mark objects that do not exist, such as shadows never made.
  if (object < 0) return;
  Object_Hide(object);
  Object_SetBlendMode(object, 2);
  Object_SetCombineMode(object, 1);
  Object_SetFilter(object, 1);
  Object_SetBackLayer(object, 0);
  Object_SetPosition(object, 0.0f, 0.0f, 0.0f);
  Object_SetRotation(object, 0.0f, 0.0f, 0.0f);
  Object_SetScale(object, 1.0f, 1.0f, 1.0f);
  Object_SetPivot(object, 0.0f, 0.0f);
}

// Takes the number by reference and sets it to -1, so a later Clear skips an object already freed.
void FreeObject(int16_t& object) {
  if (object < 0) return;
  Object_Unlink(object);
  Object_Free(object);
  object = -1;
}

// The record's polygon and texture numbers are set to -1, so the object no longer names a polygon
// that has been freed.
void FreeShadowPolygon(int16_t shadow) {
  ObjectRecord* r = Object_GetPointer(shadow);
  if (r == nullptr) return;
  if (r->polygon_no >= 0) Polygon_Free(r->polygon_no);
  r->polygon_no = -1;
  r->texture_no = -1;
}

int16_t TextureOf(int16_t object) {
  const ObjectRecord* r = Object_GetPointer(object);
  return r == nullptr ? int16_t{-1} : r->texture_no;
}

int16_t PolygonOf(int16_t object) {
  const ObjectRecord* r = Object_GetPointer(object);
  return r == nullptr ? int16_t{-1} : r->polygon_no;
}

// The text depends on the command kind that filled the table. The box's answer is not read.
void TextureLimitBox(int cmd) {
  const char* text = cmd == ANIME_CMD_PICTURE ? SJ("アニメの最大テクスチャ超えた！　１")
                     : cmd == ANIME_CMD_FLIP  ? SJ("アニメの最大テクスチャ超えた！　２")
                                              : SJ("アニメの最大テクスチャ超えた！　３");
  LibD3D_ResetDevice(1);
  host::dialog::show(System_GetMainWindowHandle(), text, SJ("ゲームの終了確認"), host::dialog::Buttons::YesNo,
                     host::dialog::Icon::Question, host::dialog::Modality::Task);
}

// The preload's list of picture numbers, parallel to the player's table.
struct PictureList {
  // numbers[j] is the picture that was loaded into player->textures[j].
  int16_t numbers[ANIME_TEXTURE_MAX];
  // The next free index; it equals the count of pictures loaded by this preload.
  int length = 0;
};

// The table index of picture p, loading it when the script names it first; -1 once
// the table is full (the box has been shown when it filled).
int16_t FindOrLoad(AnimePlayer* player, PictureList& list, int16_t p, int cmd) {
  // Each picture is loaded once per script, however many commands name it.
  for (int j = 0; j < list.length; ++j) {
    if (list.numbers[j] == p) return static_cast<int16_t>(j);
  }
  if (list.length >= ANIME_TEXTURE_MAX) return -1;
  const int j = list.length++;
  list.numbers[j] = p;
  player->textures[j] = Texture_LoadFile(p, -1);
  // The box appears on the load that fills the table, and that picture still loads and gets its
  // index. Only later new pictures get -1.
  if (list.length == ANIME_TEXTURE_MAX) TextureLimitBox(cmd);
  return static_cast<int16_t>(j);
}

}  // namespace

// Each player task runs one step per frame on its own buffer.
void AnimePlayer_Task() { AnimePlayer_Step(static_cast<AnimePlayer*>(Task_GetBuffer())); }

// Runs once per player task. Each slot gets a carrier under the 3D root and a sprite under that
// carrier, so sprite positions are relative to the carrier, which holds the play's origin. Each
// sprite has its own four-vertex polygon and starts with no texture.
void AnimePlayer_Init(AnimePlayer* player) {
  for (AnimeSlot& s : player->slots) {
    s.carrier = Object_Alloc();
    Object_AddChild(OBJECT_ROOT_3D, s.carrier);
    s.sprite = Object_Alloc();
    Object_AddChild(s.carrier, s.sprite);
    Object_SetIndexBuffer(s.sprite, -2);
    Object_SetPolygon(s.sprite, Polygon_Alloc(4, VERTEX_TYPE_3D));
    Object_SetTexture(s.sprite, -1);
    Object_Hide(s.sprite);
    // Shadow objects are created later by commands; -1 means the slot has none.
    s.shadow = s.shadow_pivot = s.shadow_mount = -1;
    s.shadow_on = 0;
  }
  player->channel = player->state = player->frame_counter = player->signal = 0;
  player->signal_value[0] = player->signal_value[1] = player->signal_value[2] = 0.0f;
  player->chara_no = player->stop_request = 0;
  player->origin[0] = player->origin[1] = player->origin[2] = 0.0f;
  for (int16_t& t : player->textures) t = -1;
  for (int16_t& s : player->sounds) s = -1;
  player->texture_count = player->sound_count = 0;
  player->script = nullptr;
  // Clear runs last, so its loops see empty tables and a null script.
  AnimePlayer_Clear(player);
}

void AnimePlayer_Start(AnimePlayer* player, AnimeScript* script, int16_t chara_no, const float origin[3]) {
  player->stop_request = 0;
  delete player->script;  // a channel is started only when idle, so normally null
  player->script = script;
  player->chara_no = chara_no;
  AnimePlayer_SetOrigin(player, origin);
  // The hold flag is read when the queued play starts, not when it was asked for.
  player->state = Anime_GetHold() != 0 ? ANIME_STATE_START_HELD : ANIME_STATE_START;
  // Sprites start at their carrier, which is the origin set just above.
  for (AnimeSlot& s : player->slots) Object_SetPosition(s.sprite, 0.0f, 0.0f, 0.0f);
}

void AnimePlayer_SetOrigin(AnimePlayer* player, const float origin[3]) {
  for (int i = 0; i < 3; ++i) player->origin[i] = origin != nullptr ? origin[i] : 0.0f;
  // Moves every carrier, so every slot's sprite follows the origin.
  for (AnimeSlot& s : player->slots)
    Object_SetPosition(s.carrier, player->origin[0], player->origin[1], player->origin[2]);
}

void AnimePlayer_Run(AnimePlayer* player) { player->state = ANIME_STATE_RUN; }

// Resets only scale, rotation and pivot, leaving positions, textures and the loaded tables as they
// are. Because the state goes straight to RUN, Preload is not run again, and the script's table
// indices stay valid.
void AnimePlayer_Replay(AnimePlayer* player) {
  for (AnimeSlot& s : player->slots) {
    for (int16_t object : {s.sprite, s.shadow}) {
      if (object < 0) continue;
      Object_SetScale(object, 1.0f, 1.0f, 1.0f);
      Object_SetRotation(object, 0.0f, 0.0f, 0.0f);
      Object_SetPivot(object, 0.0f, 0.0f);
    }
  }
  player->state = ANIME_STATE_RUN;
  player->frame_counter = 0;
}

// The clear itself happens in the next AnimePlayer_Step, inside this player's own task callback.
void AnimePlayer_RequestStop(AnimePlayer* player) { player->stop_request = 1; }

int16_t AnimePlayer_TakeSignal(AnimePlayer* player, float out[3]) {
  const int16_t signal = player->signal;
  // Values are copied only when the signal is exactly 1. Any value is returned and then cleared.
  if (signal == 1 && out != nullptr) std::memcpy(out, player->signal_value, sizeof player->signal_value);
  player->signal = 0;
  return signal;
}

void AnimePlayer_GetSlotPosition(AnimePlayer* player, int16_t slot, float out[3]) {
  if (out == nullptr) return;
  // Out-of-range slots fall back to slot 0, just as AnimePlayer_Step does.
  const int k = slot < 0 || slot >= ANIME_SLOT_MAX ? 0 : slot;
  const ObjectRecord* r = Object_GetPointer(player->slots[k].carrier);
  if (r == nullptr) return;
  // Reports the carrier's position: the origin plus any movement that effects gave it.
  out[0] = r->pos_x;
  out[1] = r->pos_y;
  out[2] = r->pos_z;
}

void AnimePlayer_Shift(AnimePlayer* player, const float vec[3]) {
  if (vec == nullptr) return;
  for (AnimeSlot& s : player->slots) {
    // Components are cut to int16_t toward zero, so (2.7, -1.5, 0) starts a shift of (2, -1, 0) on
    // every slot.
    AnimeFx_StartShift(&s, static_cast<int16_t>(vec[0]), static_cast<int16_t>(vec[1]),
                       static_cast<int16_t>(vec[2]), 10);
  }
}

// Returns each sprite's VRAM texture to the pool and frees shadow objects, releases the loaded
// pictures and deletes the script. The sound list is left as it is.
void AnimePlayer_Clear(AnimePlayer* player) {
  player->state = ANIME_STATE_IDLE;
  player->frame_counter = 0;
  player->signal = 0;
  for (AnimeSlot& s : player->slots) {
    if (const int16_t t = TextureOf(s.sprite); t >= 0) {
      Anime_FreeVram(t);
      Object_SetTexture(s.sprite, -1);
    }
    s.shadow_on = 0;
    for (int16_t object : {s.sprite, s.shadow, s.carrier, s.shadow_pivot, s.shadow_mount})
      ResetObject(object);
    // The polygon goes first, while the shadow object's record can still be read.
    if (s.shadow >= 0) FreeShadowPolygon(s.shadow);
    FreeObject(s.shadow);
    FreeObject(s.shadow_mount);
    FreeObject(s.shadow_pivot);
  }
  for (int j = 0; j < player->texture_count; ++j) {
    if (player->textures[j] >= 0) Texture_Release(player->textures[j]);
    player->textures[j] = -1;
  }
  player->texture_count = 0;
  delete player->script;
  player->script = nullptr;
}

// Rewrites each picture number into a table index in place, so it must run once per script: a
// second run would read indices as picture numbers. It is called only from the two start states.
void AnimePlayer_Preload(AnimePlayer* player) {
  PictureList list;
  int sounds = 0;
  AnimeScript* script = player->script;
  const int count = script == nullptr ? 0 : script->count;
  for (int r = 0; r < count; ++r) {
    AnimeCommand& c = script->commands[r];
    switch (Anime_CommandInfo(c.cmd).roles) {
      case AnimeWords::CachedSound:
        // Sounds past ANIME_SOUND_MAX are neither listed nor cached.
        if (sounds < ANIME_SOUND_MAX) {
          player->sounds[sounds++] = c.slot;
          Sound_CacheSe(c.slot);
        }
        break;
      case AnimeWords::SlotPicture: c.a1 = FindOrLoad(player, list, c.a1, c.cmd); break;
      // a2 pictures from a1 onward are loaded or found, but only the first one's index is stored.
      // For example, a1 = 500 and a2 = 3 on an empty list load 500, 501 and 502 at 0, 1 and 2, and
      // set a1 to 0.
      case AnimeWords::SlotPictures: {
        const int16_t first = c.a1;
        for (int k = 0; k < c.a2; ++k) {
          const int16_t j = FindOrLoad(player, list, static_cast<int16_t>(first + k), c.cmd);
          if (k == 0) c.a1 = j;
        }
        break;
      }
      default: break;
    }
  }
  player->texture_count = static_cast<int16_t>(list.length);
  player->sound_count = static_cast<int16_t>(sounds);
}

void AnimePlayer_ShowPicture(AnimePlayer* player, AnimeSlot* slot, int index) {
  // The index is a table index written by Preload; anything outside the loaded range shows
  // nothing.
  if (index < 0 || index >= player->texture_count) return;
  const int16_t picture = player->textures[index];
  if (picture < 0) return;
  const int16_t current = TextureOf(slot->sprite);
  if (current >= 0) {
    // A VRAM texture of the same height takes the new picture in place. Otherwise it goes back to
    // the pool and a new one is taken.
    if (Texture_GetHeight(current) == Texture_GetHeight(picture)) {
      ZizarezTexture_Copy(current, picture);
      return;
    }
    Anime_FreeVram(current);
  }
  const int16_t vram = Anime_AllocVram(picture);
  Object_SetTexture(slot->sprite, vram);
  // The quad is fitted to the source picture, even when the pool returned that picture itself.
  Polygon_Set3DTextureQuad(PolygonOf(slot->sprite), picture);
}

void AnimePlayer_Step(AnimePlayer* player) {
  // A stop request wins over any state, including held.
  if (player->stop_request == 1) {
    Task_KillChildren();
    AnimePlayer_Clear(player);
    player->stop_request = 0;
    return;
  }
  switch (player->state) {
    case ANIME_STATE_START:
      player->frame_counter = 0;
      AnimePlayer_Preload(player);
      player->state = ANIME_STATE_RUN;
      break;
    // Loads now, so a later Anime_Run starts without loading, and returns before running frame 0's
    // commands.
    case ANIME_STATE_START_HELD:
      player->frame_counter = 0;
      AnimePlayer_Preload(player);
      player->state = ANIME_STATE_HELD;
      return;
    case ANIME_STATE_RUN: break;
    // Idle, held and finished players do nothing, and their counter stays where it is.
    default: return;
  }
  // Every command whose frame equals this counter value runs this step, in script order.
  const int16_t f = player->frame_counter;
  // The scan reads the count each time: a handler may end the script, but the
  // block stays until the player is cleared.
  for (int r = 0; player->script != nullptr && r < player->script->count; ++r) {
    const AnimeCommand& c = player->script->commands[r];
    if (c.frame != f) continue;
    // Out-of-range slots run on slot 0.
    const int k = c.slot < 0 || c.slot >= ANIME_SLOT_MAX ? 0 : c.slot;
    // Commands whose table entry is empty are skipped.
    if (AnimeCommandHandler h = ANIME_COMMAND_TABLE[c.cmd]) h(player, &player->slots[k], c);
  }
  // Adding through uint16_t avoids signed overflow: 32767 is narrowed back to -32768.
  player->frame_counter = static_cast<int16_t>(static_cast<uint16_t>(player->frame_counter) + 1);
}
