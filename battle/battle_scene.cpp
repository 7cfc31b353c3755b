// The battle scene's entry, its task's set-up and frame, the portrait box and message
// frame, the start of each action and the choice of music.
#include "battle/battle_scene.h"

#include <cstring>

#include "COMMON_TASK/message_window.h"
#include "OBJECT/indexbuf.h"
#include "OBJECT/object.h"
#include "OBJECT/polygon.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_battle_request.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_squad.h"
#include "battle/anime.h"
#include "battle/battle_hud.h"
#include "battle/battle_ui.h"
#include "battle/popup_queue.h"
#include "battle/rules/battle_rules.h"
#include "battle/stage/stage.h"
#include "platform/ScanCodes.h"

namespace {

constexpr int16_t kNone = -1;
// Side length of the blank texture that empty portraits show.
constexpr uint16_t kBlankSide = 128;
// The portrait box shows 88 of the portrait's 128 texels each way.
constexpr float kBoxTexels = 88.0f / 128.0f;

// The message frame: screen rectangles of the pieces around the portrait box and
// around the message area, with the piece's place in the frame picture.
struct FramePiece {
  // Screen rectangle (x0, y0, x1, y1) of the piece around the 88x88 portrait box.
  float box[4];
  // Screen rectangle of the same piece around the message area.
  float area[4];
  // The source rectangle in the frame picture, shared by both placements; edges stretch their 15
  // or 4 px source across the span.
  float src_x, src_y, width, height;
};
constexpr FramePiece kFramePieces[8] = {
    {{0, 392, 19, 411}, {89, 392, 108, 411}, 0, 0, 19, 19},      // top-left corner
    {{0, 461, 19, 480}, {89, 461, 108, 480}, 0, 19, 19, 19},     // bottom-left corner
    {{69, 392, 88, 410}, {621, 392, 640, 411}, 19, 0, 19, 19},   // top-right corner
    {{69, 461, 88, 480}, {621, 461, 640, 480}, 19, 19, 19, 19},  // bottom-right corner
    {{18, 392, 69, 396}, {108, 392, 621, 396}, 38, 0, 15, 4},    // top edge
    {{18, 476, 69, 480}, {108, 476, 621, 480}, 38, 4, 15, 4},    // bottom edge
    {{0, 411, 4, 461}, {89, 411, 92, 461}, 38, 8, 4, 15},        // left edge
    {{84, 411, 88, 461}, {636, 411, 639, 461}, 42, 8, 4, 15},    // right edge
};

// A unit with no character gets kNone and shows the blank texture instead. Portraits appear by
// copying into box_tex (see Battle_ShowSpeakerPortrait), so the box object itself never changes.
void CreatePortraitBox(BattleTask* t) {
  for (int u = 0; u < BATTLE_UNITS; ++u)
    t->portrait_tex[u] =
        t->chara_no[u] != 0
            ? Texture_LoadFileVram(
                  static_cast<int16_t>(Chara_GetPortrait(t->chara_no[u]) + BATTLE_PORTRAIT_PICTURE), -1)
            : kNone;
  t->blank_tex = Texture_CreateBlank(kBlankSide, kBlankSide, -1);
  t->box_tex = Texture_CopyToVram(t->blank_tex);
  const QuadRect rect = {0, 392, 88, 480};
  // The 88 px screen square takes 88 of the 128 texels each way, so portraits draw at 1:1.
  const QuadRect uv = {0, 0, kBoxTexels, kBoxTexels};
  const int16_t polygon = Polygon_FillQuads(&rect, &uv, 0xFFFFFFFFu, 1, -1);
  t->box_obj = Object_Create2D(INDEXBUF_QUAD, polygon, t->box_tex);
  Object_SetBlendMode(t->box_obj, 2);
}

void CreateMessageFrame(BattleTask* t) {
  const int16_t texture = Texture_LoadFileVram(BATTLE_FRAME_PICTURE, -1);
  const FloatPair tex_size = {static_cast<float>(Texture_GetWidth(texture)),
                              static_cast<float>(Texture_GetHeight(texture))};
  constexpr int kQuads = 16;
  QuadRect rects[kQuads];
  FloatPair src[kQuads], size[kQuads];
  // Piece i yields quad 2i around the portrait box and quad 2i+1 around the message area.
  for (int i = 0; i < 8; ++i) {
    const FramePiece& p = kFramePieces[i];
    for (int k = 0; k < 2; ++k) {
      const float* r = k == 0 ? p.box : p.area;
      rects[2 * i + k] = {r[0], r[1], r[2], r[3]};
      src[2 * i + k] = {p.src_x, p.src_y};
      size[2 * i + k] = {p.width, p.height};
    }
  }
  const int16_t polygon = Polygon_CreateQuadsFromRects(rects, src, size, tex_size, kQuads, -1);
  t->frame_obj = Object_Create2D(IndexBuf_CreateQuadList(kQuads), polygon, texture);
  Object_SetBlendMode(t->frame_obj, 2);
}

void StartStage(BattleTask* t) {
  // The task index is stored even if the buffer lookup fails; Stage_Init then simply does not run.
  t->stage_task = static_cast<int16_t>(Task_Create(Stage_Task, sizeof(StageTask)));
  if (auto* s = static_cast<StageTask*>(Task_GetBufferByIndex(static_cast<uint16_t>(t->stage_task))))
    Stage_Init(s, t->stage_no);
}

void StopChannels(const int16_t (&channels)[3][3]) {
  // Stops all nine channels of the three units.
  for (const auto& unit : channels)
    for (int16_t c : unit) Anime_Stop(c);
}

}  // namespace

void Battle_SceneEntry() {
  // Battle_TaskInit runs first, since it fills the unit data the HUD reads below and starts the
  // stage task that Anime_Init needs.
  const uint16_t task = Task_Create(Battle_TaskMain, sizeof(BattleTask));
  auto* t = static_cast<BattleTask*>(Task_GetBufferByIndex(task));
  if (!t) return;
  Battle_TaskInit(t);

  const uint16_t hud_task = Task_Create(BattleHud_Task, sizeof(BattleHud));
  t->hud_task = static_cast<int16_t>(hud_task);
  if (auto* hud = static_cast<BattleHud*>(Task_GetBufferByIndex(hud_task))) {
    // Panels from left to right: player back, middle, front; enemy front, middle, back.
    constexpr int kPanelUnit[BATTLE_UNITS] = {2, 1, 0, 3, 4, 5};
    int32_t hp[BATTLE_UNITS], hp_max[BATTLE_UNITS];
    int16_t chara[BATTLE_UNITS];
    for (int p = 0; p < BATTLE_UNITS; ++p) {
      hp[p] = t->hp_start[kPanelUnit[p]];
      hp_max[p] = t->hp_max[kPanelUnit[p]];
      chara[p] = t->chara_no[kPanelUnit[p]];
    }
    BattleHud_Init(hud, hp, hp_max, chara, t->terrain, t->scripted);
    // This must follow BattleHud_Init: StartChange finds the HUD through its task and copies the
    // panel objects. Kind 4 sinks an empty slot's panel.
    for (int16_t p = 0; p < BATTLE_UNITS; ++p)
      if (chara[p] == 0) BattleHud_StartChange(p, 4, 0, 0);
  }
  Anime_Init(t->stage_task, static_cast<int16_t>(task));
  MsgWin_Create(105, 400, 494, 3);

  const uint16_t popup_task = Task_Create(PopupQueue_TaskMain, sizeof(PopupQueue));
  t->popup_task = static_cast<int16_t>(popup_task);
  if (auto* q = static_cast<PopupQueue*>(Task_GetBufferByIndex(popup_task))) PopupQueue_Reset(q);

  const uint16_t ui_task = Task_Create(BattleUi_Task, sizeof(BattleUiLayer));
  t->ui_task = static_cast<int16_t>(ui_task);
  if (auto* ui = static_cast<BattleUiLayer*>(Task_GetBufferByIndex(ui_task))) BattleUi_Build(ui);
  Anime_SetHold(1);
}

void Battle_TaskInit(BattleTask* t) {
  // After the memset, every handle is set to kNone so that -1 checks elsewhere read as unset
  // rather than as object or task 0.
  std::memset(t, 0, sizeof *t);
  t->halve_damage = 0;
  t->pair_line_count = BATTLE_PAIR_LINE_COUNT;
  t->stage_task = t->hud_task = t->popup_task = t->ui_task = kNone;
  t->frame_obj = t->box_obj = t->blank_tex = t->box_tex = kNone;
  for (auto* channels : {&t->actor_channel, &t->target_channel})
    for (auto& unit : *channels)
      for (int16_t& c : unit) c = kNone;

  // This is the same test Battle_EndBattle uses to choose the scripted ending.
  if (System_IsEventBattle() && System_GetEventBattleNo() != -1)
    Battle_SetupFromRecord(t);
  else
    Battle_SetupFromSquads(t);

  StartStage(t);
  CreatePortraitBox(t);
  CreateMessageFrame(t);
  // The portrait box starts blank.
  ZizarezTexture_Copy(t->box_tex, t->blank_tex);

  // ready stays 0 until the first action is chosen; Battle_TaskMain plays back only when it is
  // set.
  t->ready = 0;
  Battle_BuildActionList(t);
  // Starting at -1 makes Battle_NextAction skip the channel stops and advance to action 0.
  t->current = -1;
  t->end_delay = 0;
  t->state = BATTLE_STATE_IDLE;
  t->hit_replay = 0;
  Battle_NextAction(t);
  t->ready = 1;

  Battle_FillAnimRows();
  const BattleRequest* r = System_GetBattleRequest();
  Sound_PlayBgm(Battle_ChooseMusic(r->enemy_squad, r->kind), 0, 0);
}

// Templates 400 and 303 have fixed tracks; otherwise a squad track of 3 or 2 is used as is.
// Anything else, or no enemy squad (-1), takes the system track for slot 1 when kind is nonzero
// and slot 0 otherwise.
int16_t Battle_ChooseMusic(int16_t enemy_squad, int16_t kind) {
  const int16_t t = enemy_squad == -1 ? -1 : Squad_GetTemplate(enemy_squad);
  const int16_t m = enemy_squad == -1 ? -1 : Squad_GetBattleBgm(enemy_squad);
  if (t == 400) return 20;
  if (t == 303) return 29;
  if (m == 3) return 3;
  if (m == 2) return 2;
  return System_GetBattleBgm(kind != 0 ? 1 : 0);
}

void Battle_TaskMain() {
  BattleTask* t = static_cast<BattleTask*>(Task_GetBuffer());
  t->frame_count += 1;
  // Playback starts only after BATTLE_END_DELAY frames have passed.
  if (t->frame_count > BATTLE_END_DELAY && t->ready) Battle_PlaybackStep(t);
  if (t->state != BATTLE_STATE_IDLE && t->state != BATTLE_STATE_OVER) {
    // L forces the end, but only while a battle is actually running.
    if (Key_CheckPress(SCAN_L)) t->state = BATTLE_STATE_OVER;
    if (Battle_GetTestSwitch() == TEST_SWITCH_VICTORY && Key_CheckPress(SCAN_K)) {
      // The test victory marks units 3..5 as defeated and skips the player write-back in
      // Battle_EndBattle.
      for (int u = 3; u < BATTLE_UNITS; ++u) t->defeated[u] = 1;
      t->result_player_untouched = 1;
      t->state = BATTLE_STATE_OVER;
    }
  }
  // Battle_EndBattle sets the state back to idle, so the end runs once.
  if (t->state == BATTLE_STATE_OVER) Battle_EndBattle(t);
}

// Returns 1 with the state at PREPARE when another action exists, and 0 with END_DELAY when the
// list is over.
int Battle_NextAction(BattleTask* t) {
  if (t->current >= 0) {
    StopChannels(t->actor_channel);
    StopChannels(t->target_channel);
  }
  t->current += 1;
  t->actors_done = t->targets_done = 0;
  t->actor_count = 0;
  t->hit_replay = 0;
  std::memset(t->hit_pos, 0, sizeof t->hit_pos);
  // The list always ends with its marker; an index past it counts as the end.
  const bool end =
      t->current >= t->action_count || t->current >= BATTLE_ACTION_MAX || t->actions[t->current].side == -1;
  if (end) {
    t->state = BATTLE_STATE_END_DELAY;
    t->end_delay = 0;
    return 0;
  }
  t->state = BATTLE_STATE_PREPARE;
  return 1;
}

void Battle_ShowSpeakerPortrait(BattleTask* t, int16_t unit) {
  // A unit outside 0..5, or one without a loaded portrait, shows the blank texture.
  const int16_t src = unit >= 0 && unit < BATTLE_UNITS && t->portrait_tex[unit] != kNone
                          ? t->portrait_tex[unit]
                          : t->blank_tex;
  ZizarezTexture_Copy(t->box_tex, src);
}
