// The animation manager: the 16 channels, their queue, the queries the playback
// makes, the pool of VRAM textures the sprites share and the stage forwards.
#include <new>

#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"
#include "battle/anime_engine.h"
#include "battle/stage/stage.h"
#include "host/os/dialog.h"
#include "host/os/text.h"
#include "platform/LibD3D.h"
#include "platform/LibFileSystem.h"

// The one manager state that all the functions below share. The player reads its hold flag through
// Anime_GetHold.
AnimeManager g_AnimeManager;

namespace {

AnimeManager& M() { return g_AnimeManager; }

// Resets the device, then shows a yes/no box. The answer is not read, so the caller carries on
// after the box closes.
void PoolBox(const char* text) {
  LibD3D_ResetDevice(1);
  host::dialog::show(System_GetMainWindowHandle(), text, SJ("ゲームの終了確認"), host::dialog::Buttons::YesNo,
                     host::dialog::Icon::Question, host::dialog::Modality::Task);
}

// Null until Anime_Init has created the channel task, and when that creation failed (channel_task
// is -1).
AnimeChannelTask* Channels() {
  if (M().channel_task < 0) return nullptr;
  return static_cast<AnimeChannelTask*>(Task_GetBufferByIndex(static_cast<uint16_t>(M().channel_task)));
}

StageTask* Stage() {
  if (M().stage_task < 0) return nullptr;
  return static_cast<StageTask*>(Task_GetBufferByIndex(static_cast<uint16_t>(M().stage_task)));
}

// Each frame, hands every queued script to its channel's player, which then owns it. Nulling the
// pointer afterwards keeps Anime_StopAll from deleting a script the player already holds.
void AnimeChannel_Task() {
  auto* ch = static_cast<AnimeChannelTask*>(Task_GetBuffer());
  for (int n = 0; n < ANIME_CHANNEL_MAX; ++n) {
    if (ch->pending[n] != 1) continue;
    auto* player =
        static_cast<AnimePlayer*>(Task_GetBufferByIndex(static_cast<uint16_t>(ch->player_task[n])));
    AnimePlayer_Start(player, ch->script[n], ch->chara_no[n], ch->origin[n]);
    ch->script[n] = nullptr;
    ch->pending[n] = 0;
  }
}

// Runs once, as the channel task's first callback, and then switches the task's callback to
// AnimeChannel_Task. Because ready is set only here, Anime_Play and Anime_GetPlayer refuse work
// between Anime_Init and this first run.
void AnimeChannel_Setup() {
  auto* ch = static_cast<AnimeChannelTask*>(Task_GetBuffer());
  for (int n = 0; n < ANIME_CHANNEL_MAX; ++n) {
    const uint16_t task = Task_Create(AnimePlayer_Task, sizeof(AnimePlayer));
    ch->player_task[n] = static_cast<int16_t>(task);
    ch->pending[n] = 0;
    ch->script[n] = nullptr;
    ch->chara_no[n] = 0;
    ch->origin[n][0] = ch->origin[n][1] = ch->origin[n][2] = 0.0f;
    // A failed player task keeps TASK_NONE as its number, and Anime_GetPlayer treats that as no
    // player.
    if (task == TASK_NONE) continue;
    // The buffer is constructed as an AnimePlayer before AnimePlayer_Init creates the slot objects
    // inside it.
    auto* player = new (Task_GetBufferByIndex(task)) AnimePlayer{};
    AnimePlayer_Init(player);
    player->channel = static_cast<int16_t>(n);
  }
  Anime_SetReady();
  Task_SetCallback(AnimeChannel_Task);
}

// Takes ownership of script. The script is deleted on every path that does not queue it, and
// otherwise kept until AnimeChannel_Task starts it on the next run.
int16_t AnimeChannel_Queue(AnimeScript* script, int16_t chara_no, int16_t channel, float x, float y,
                           float z) {
  AnimeChannelTask* ch = Channels();
  auto free = [&](int n) {
    // A play queued but not yet started counts as busy, so two plays asked for in the same frame
    // get different channels.
    return ch->pending[n] == 0 && Anime_GetState(static_cast<int16_t>(n)) == ANIME_STATE_IDLE;
  };
  int16_t n = -1;
  if (channel == -1) {
    for (int k = 0; k < ANIME_CHANNEL_MAX && n < 0; ++k) {
      if (free(k)) n = static_cast<int16_t>(k);
    }
    if (n < 0) {
      delete script;
      return -1;
    }
  } else {
    if (channel < 0 || channel >= ANIME_CHANNEL_MAX) {
      delete script;
      return -1;
    }
    // A busy explicit channel keeps its current play. The new script is dropped and the channel's
    // number returned.
    if (!free(channel)) {
      delete script;
      return channel;
    }
    n = channel;
  }
  ch->pending[n] = 1;
  ch->script[n] = script;
  ch->chara_no[n] = chara_no;
  ch->origin[n][0] = x;
  ch->origin[n][1] = y;
  ch->origin[n][2] = z;
  return n;
}

}  // namespace

void Anime_Init(int16_t stage_task, int16_t battle_task) {
  AnimeManager& m = M();
  m.stage_task = stage_task;
  m.battle_task = battle_task;
  m.vram_count = 0;
  for (AnimeVramEntry& e : m.vram_pool) e = AnimeVramEntry{};
  m.hold = 0;
  m.initialised = 1;
  m.ready = 0;
  // From here, initialised is 1 but ready stays 0 until the new task's first run has set up the
  // players.
  const uint16_t task = Task_Create(AnimeChannel_Setup, sizeof(AnimeChannelTask));
  m.channel_task = task == TASK_NONE ? int16_t{-1} : static_cast<int16_t>(task);
  // Gives the setup a constructed, zeroed channel buffer to fill.
  if (task != TASK_NONE) new (Task_GetBufferByIndex(task)) AnimeChannelTask{};
}

void Anime_SetReady() { M().ready = 1; }

void Anime_StopAll() {
  AnimeManager& m = M();
  // Players are touched only once they exist. Scripts still waiting in the queue were never handed
  // over, so they are deleted here.
  if (m.initialised == 1 && m.ready == 1) {
    AnimeChannelTask* ch = Channels();
    for (int n = 0; n < ANIME_CHANNEL_MAX; ++n) {
      if (AnimePlayer* p = Anime_GetPlayer(static_cast<int16_t>(n))) AnimePlayer_Clear(p);
      // A play still waiting to start owns its parsed script.
      if (ch != nullptr) {
        delete ch->script[n];
        ch->script[n] = nullptr;
        ch->pending[n] = 0;
      }
    }
  }
  // Clearing both flags makes every later query report no player, idle or finished. The tasks
  // themselves stay alive.
  m.initialised = 0;
  m.ready = 0;
}

void Anime_SetHold(int32_t flag) { M().hold = flag; }
int32_t Anime_GetHold() { return M().hold; }
int16_t Anime_GetBattleTask() { return M().initialised ? M().battle_task : int16_t{-1}; }

AnimePlayer* Anime_GetPlayer(int16_t channel) {
  if (channel < 0 || channel >= ANIME_CHANNEL_MAX || M().initialised != 1 || M().ready != 1) return nullptr;
  AnimeChannelTask* ch = Channels();
  if (ch == nullptr || ch->player_task[channel] < 0 ||
      ch->player_task[channel] == static_cast<int16_t>(TASK_NONE))
    return nullptr;
  return static_cast<AnimePlayer*>(Task_GetBufferByIndex(static_cast<uint16_t>(ch->player_task[channel])));
}

int16_t Anime_Play(int16_t script_no, int16_t chara_no, int16_t channel, float x, float y, float z) {
  if (script_no < 0 || M().ready != 1 || M().initialised != 1) return -1;
  LibFileSystem::Block raw;
  // A size of 0 means no entry for this number.
  const uint32_t size = LibFileSystem::ReadBattleScript(script_no, &raw);
  // The reader has shown its box; a missing entry plays nothing.
  std::unique_ptr<AnimeScript> script = size == 0 ? nullptr : Anime_ParseScript(raw.get(), size);
  raw.reset();
  if (!script) return -1;
  // The queue now owns the script and frees it on any failure.
  return AnimeChannel_Queue(script.release(), chara_no, channel, x, y, z);
}

void Anime_Run(int16_t channel) {
  if (AnimePlayer* p = Anime_GetPlayer(channel)) AnimePlayer_Run(p);
}

void Anime_Stop(int16_t channel) {
  if (AnimePlayer* p = Anime_GetPlayer(channel)) AnimePlayer_RequestStop(p);
}

int16_t Anime_CheckFinished(int16_t channel) {
  // No channel, or a manager not yet set up, counts as finished, so waits do not hang.
  if (channel == -1 || M().ready != 1) return 1;
  AnimePlayer* p = Anime_GetPlayer(channel);
  // Reporting clears the player, which frees its pictures and script, so a second check returns 0.
  if (p == nullptr || p->state != ANIME_STATE_FINISHED) return 0;
  AnimePlayer_Clear(p);
  return 1;
}

int16_t Anime_GetState(int16_t channel) {
  const AnimePlayer* p = Anime_GetPlayer(channel);
  // A missing player reads as idle, and AnimeChannel_Queue takes idle as free.
  return p == nullptr ? int16_t{ANIME_STATE_IDLE} : p->state;
}

int16_t Anime_PollSignal(int16_t channel, float out[3]) {
  AnimePlayer* p = Anime_GetPlayer(channel);
  return p == nullptr ? int16_t{0} : AnimePlayer_TakeSignal(p, out);
}

void Anime_GetSlotPosition(int16_t channel, int16_t slot, float out[3]) {
  if (AnimePlayer* p = Anime_GetPlayer(channel); p != nullptr && out != nullptr)
    AnimePlayer_GetSlotPosition(p, slot, out);
}

void Anime_SetOrigin(int16_t channel, const float vec[3]) {
  if (AnimePlayer* p = Anime_GetPlayer(channel)) AnimePlayer_SetOrigin(p, vec);
}

void Anime_Shift(int16_t channel, const float vec[3]) {
  if (AnimePlayer* p = Anime_GetPlayer(channel); p != nullptr && vec != nullptr) AnimePlayer_Shift(p, vec);
}

void Anime_Replay(int16_t channel) {
  if (AnimePlayer* p = Anime_GetPlayer(channel)) AnimePlayer_Replay(p);
}

// First reuses a free entry whose size equals the picture's width, copying the picture into its
// VRAM texture; for example, a free entry of size 64 serves any 64-wide picture. Otherwise it
// appends an entry sized by the VRAM copy's height, with a square blank work texture. When the
// pool is full it shows a box and returns the source texture itself.
int16_t Anime_AllocVram(int16_t texture) {
  AnimeManager& m = M();
  const int w = Texture_GetWidth(texture);
  for (int k = 0; k < m.vram_count; ++k) {
    AnimeVramEntry& e = m.vram_pool[k];
    if (e.in_use == 0 && e.size == w) {
      ZizarezTexture_Copy(e.vram_texture, texture);
      e.in_use = 1;
      return e.vram_texture;
    }
  }
  if (m.vram_count >= ANIME_VRAM_POOL_MAX) {
    PoolBox(SJ("アニメでＶＲＡＭテクスチャはもう取れない！"));
    return texture;
  }
  AnimeVramEntry& e = m.vram_pool[m.vram_count];
  e.vram_texture = Texture_CopyToVram(texture);
  e.size = static_cast<int16_t>(Texture_GetHeight(e.vram_texture));
  e.work_texture = Texture_CreateBlank(static_cast<uint16_t>(e.size), static_cast<uint16_t>(e.size), -1);
  e.in_use = 1;
  ++m.vram_count;
  return e.vram_texture;
}

// Entries are only marked free and pointed back at their work texture, never removed. vram_count
// therefore only grows until Anime_Init sets it back to 0.
void Anime_FreeVram(int16_t vram_texture) {
  AnimeManager& m = M();
  for (int k = 0; k < m.vram_count; ++k) {
    AnimeVramEntry& e = m.vram_pool[k];
    if (e.vram_texture == vram_texture) {
      e.in_use = 0;
      Texture_SetRestore(e.vram_texture, e.work_texture);
      return;
    }
  }
  PoolBox(SJ("アニメで開放するべきＶＲＡＭテクスチャがみつかんない！"));
}

// Each stage forward does nothing while no stage task was given.
void Anime_ShowStage() {
  if (StageTask* s = Stage()) Stage_Show(s);
}
void Anime_HideStage() {
  if (StageTask* s = Stage()) Stage_Hide(s);
}
void Anime_BrightenStage(int16_t step, int16_t frames) {
  if (StageTask* s = Stage()) Stage_Brighten(s, step, frames);
}
void Anime_DarkenStage(int16_t step, int16_t frames) {
  if (StageTask* s = Stage()) Stage_Darken(s, step, frames);
}
void Anime_SetStageScroll(float u, float v) {
  if (StageTask* s = Stage()) Stage_SetScroll(s, u, v);
}
void Anime_SetStageScrollAccel(float u, float v) {
  if (StageTask* s = Stage()) Stage_SetScrollAccel(s, u, v);
}
void Anime_SetStageScrollSpeed(float u, float v) {
  if (StageTask* s = Stage()) Stage_SetScrollSpeed(s, u, v);
}
void Anime_StopStageScroll() {
  // Acceleration is zeroed too, so the speed does not build up again after the stop.
  Anime_SetStageScrollSpeed(0.0f, 0.0f);
  Anime_SetStageScrollAccel(0.0f, 0.0f);
}
