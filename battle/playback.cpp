// Action playback: the state machine of Battle_PlaybackStep and its steps.
#include "battle/playback.h"

#include <cstdlib>
#include <cstring>

#include "SYSTEM/driver/ui_words.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_tables.h"
#include "battle/anime.h"
#include "battle/anime_messages.h"
#include "battle/battle_hud.h"
#include "battle/battle_scene.h"
#include "battle/battle_ui.h"
#include "battle/popup_queue.h"
#include "host/os/time.h"
#include "platform/ScanCodes.h"

namespace {

// Marks a free animation channel, an empty actor place and a step with no script. It is -1, so
// Absent treats it as a unit that is not there.
constexpr int16_t kNone = -1;
// The states after BATTLE_STATE_PREPARE, in the order Battle_PlaybackStep walks them: start the
// actor's first step, wait for it and start the second, wait for the second and start the hits,
// run the hits, then wait for the targets' closing step.
constexpr int16_t kStateStartActor = 2;
constexpr int16_t kStateFirstStep = 3;
constexpr int16_t kStateSecondStep = 4;
constexpr int16_t kStateHits = 5;
constexpr int16_t kStateClosing = 6;
// Lines above this are pair lines, which open an exchange and are never a second line.
constexpr int16_t kLastSkillLine = 378;
// With no target, this skill's hit signal starts a change on every panel index below BATTLE_UNITS
// instead of showing modifier popups.
constexpr int16_t kRestoreAllSkill = 376;
// A skill of this kind shows its hits on the HUD with change kind 5, whichever side it aims at.
constexpr int16_t kReviveKind = 15;
// The HUD change started in the closing state for each killed target, with 10 and 2000 as its
// other arguments.
constexpr int16_t kFallenChange = 2;
constexpr int16_t kPopupY = 232;

// Every random choice in playback goes through this: the coins, the whole-side speaker and the
// random line numbers.
int Rand() { return host::time::rand(); }

// True only for a unit number in range whose side slot holds a character. Speaker picks and
// entrance labels use it.
bool Occupied(const BattleTask* t, int unit) {
  return unit >= 0 && unit < BATTLE_UNITS && t->chara_no[unit] != 0;
}
// A unit number out of range counts as absent, so kNone actors and targets are skipped as well.
bool Absent(const BattleAction& a, int unit) {
  return unit < 0 || unit >= BATTLE_UNITS || a.absent[unit] != 0;
}
// Maps side and slot to a HUD panel. Side 0 slots 0, 1, 2 give panels 2, 1, 0. Side 1 slots 0, 1,
// 2 give panels 3, 4, 5.
int16_t Panel(int side, int slot) { return static_cast<int16_t>(side == 0 ? 2 - slot : slot + 3); }
// The slot is taken as the remainder by BATTLE_SLOTS. Only PlayX and Battle_TargetLine use it.
int16_t Slot(int unit) { return static_cast<int16_t>(unit % BATTLE_SLOTS); }

// Null when the battle has no UI task. Each caller then shows no sprites but goes on with the rest
// of its work.
BattleUiLayer* Ui(const BattleTask* t) {
  if (t->ui_task < 0) return nullptr;
  return static_cast<BattleUiLayer*>(Task_GetBufferByIndex(static_cast<uint16_t>(t->ui_task)));
}

// Null for any number outside the table, including -1, so callers fall back to a plate of -1 and a
// kind of 0 or -1.
const SkillRecord* Skill(int16_t skill) {
  return skill >= 0 && skill < SKILL_MAX ? &g_SkillRecords[skill] : nullptr;
}

// Phase to corner-tag number. Every other phase gives -1, which leaves the tag hidden.
int16_t ActorPhaseLabel(int16_t phase) {
  switch (phase) {
    case 2: return 0;
    case 3: return 3;
    case 4: return 4;
    case 5: return 1;
    case 6: return 6;
    case 7: return 7;
    default: return -1;
  }
}
// Same as the actor's table except phase 5, which gives tag 2 instead of 1.
int16_t CounterPhaseLabel(int16_t phase) { return phase == 5 ? int16_t{2} : ActorPhaseLabel(phase); }

// The caption of a skill banner: who the skill is aimed at. From the front slot a
// single target's caption names the row it stands in; a whole side (target slot 3) is
// no row and keeps its whole-side caption from every slot.
int16_t TargetPattern(const BattleAction& a, int16_t skill_kind) {
  // own picks the base: 3 for the own side, 6 for the other. aimed adds the target slot, so the
  // other side's slot 1 gives 7.
  const bool own = a.side == a.target_side;
  const int16_t base = own ? 3 : 6;
  const int16_t aimed = static_cast<int16_t>(base + a.target_slot);
  // These three skill kinds always use caption 10, before any slot is looked at.
  if (skill_kind == 12 || skill_kind == 14 || skill_kind == 16) return 10;
  if (a.target_slot == 3) return own ? 1 : 2;
  if (a.slot == 0) return aimed;
  // The kind picks the caption for a second or back slot. For example kind 3 gives m 2 and caption
  // base + 1. Kind 0 gives -1 in C++, so it falls through to aimed.
  const int m = (skill_kind - 1) % 5;
  if (m == 4) return own ? 1 : 2;
  if (m >= 1 && m <= 3) return static_cast<int16_t>(base + m - 1);
  return aimed;
}

// Brings in plate, caption and corner tag on one side. The caller's a becomes each banner's first
// argument; the tint argument is always 0 here.
void ShowBanner(BattleTask* t, int16_t side, int16_t a, int16_t plate, int16_t caption, int16_t tag) {
  BattleUiLayer* ui = Ui(t);
  if (!ui) return;
  BattleUi_Banner(ui, a, 0, plate, side, 0, 0);
  BattleUi_Banner(ui, a, 1, caption, side, 0, 0);
  BattleUi_Banner(ui, a, 2, tag, side, 0, 0);
}

// Sends all three banner kinds out (out 1) on the side. A negative side, such as a missing target
// side, does nothing.
void TakeBannerAway(BattleTask* t, int16_t side, int16_t a) {
  BattleUiLayer* ui = Ui(t);
  if (!ui || side < 0) return;
  for (int16_t row = 0; row < 3; ++row) BattleUi_Banner(ui, a, row, 0, side, 1, 0);
}

// The x a unit's scripts are played at: three units stand apart, a single one in the middle.
float PlayX(int count, int slot, int side) {
  // Only a group of three is spread out. Side 0 puts slot 0 at +128 and slot 2 at -128. Side 1
  // mirrors this.
  if (count != 3) return 0.0f;
  const float dir = static_cast<float>(1 - 2 * side);
  return slot == 0 ? 128.0f * dir : slot == 1 ? 0.0f : -128.0f * dir;
}

// The screen x of the channel's slot-0 position, used to place number and stat popups over a
// target or actor.
int32_t ProjectedX(int16_t channel) {
  float pos[3] = {0, 0, 0};
  Anime_GetSlotPosition(channel, 0, pos);
  return System_ProjectToScreen(pos[0], pos[1], pos[2]).sx;
}

// Anime_ShowBattleMessage returning 0 counts as shown. Only then do the portrait and voice follow,
// and the voice is skipped in skip mode. msg_failed records the result either way.
void Say(BattleTask* t, int16_t unit, int16_t line) {
  const int16_t chara = t->chara_no[unit];
  const bool shown = Anime_ShowBattleMessage(chara, line, 0) == 0;
  t->msg_failed = shown ? 0 : 1;
  if (!shown) return;
  Anime_ShowPortrait(unit);
  if (!System_IsSkipMode()) Anime_PlayBattleVoice(chara, line);
}

// Stops and frees the first count channels of step k, whether or not they had ended.
void StopStep(int16_t (&channels)[3][3], int k, int count) {
  for (int i = 0; i < count; ++i) {
    Anime_Stop(channels[k][i]);
    channels[k][i] = kNone;
  }
}

// The step's channels that have ended are stopped and freed; 1 when all have.
int CollectFinished(int16_t (&channels)[3][3], int k, int count, int16_t* done) {
  *done = 0;
  // A channel that is already kNone counts as done, so an absent unit that never got a script
  // cannot hold the step back.
  for (int i = 0; i < count; ++i) {
    int16_t& c = channels[k][i];
    if (c == kNone || Anime_CheckFinished(c)) {
      Anime_Stop(c);
      c = kNone;
      *done += 1;
    }
  }
  return *done == count ? 1 : 0;
}

// A line stays until the window has typed it in whole: the voice alone does not hold
// it, since the voice runs by the clock and the text by frames (and the voice may be
// off or missing). A press shows it whole at once; skip mode does not wait.
bool LineStillTyping() { return !System_IsSkipMode() && !Anime_IsBattleMessageWhole(); }

// A decide click, a wheel-down or releasing Return each count as the player pressing on.
bool Pressed() {
  return Key_CheckClick(CLICK_DECIDE) || Key_CheckWheelDown() || Key_CheckRelease(SCAN_RETURN);
}

// Loads the current action and builds everything it needs. That covers actors, targets, their
// three-step scripts, entrance labels and play of every channel. The steps are later set going one
// by one with Anime_Run.
void Prepare(BattleTask* t) {
  t->action = t->actions[t->current];
  const BattleAction& a = t->action;
  // coin_a is later the pair argument for the actor's lines and coin_b the one for the target's
  // line.
  t->coin_a = static_cast<int16_t>(Rand() % 2);
  t->coin_b = static_cast<int16_t>(Rand() % 2);
  for (auto* channels : {&t->actor_channel, &t->target_channel})
    for (auto& step : *channels)
      for (int16_t& c : step) c = kNone;
  // Counts physical attacks in column 0 and skills in column 2 per side. Battle_StartActorStep
  // treats a count above 1 as a repeated attack.
  if ((a.kind == BATTLE_KIND_PHYSICAL || a.kind == BATTLE_KIND_SKILL) && a.side >= 0 && a.side < BATTLE_SIDES)
    t->attack_count[a.side][a.kind == BATTLE_KIND_PHYSICAL ? 0 : 2] += 1;

  // Target slot 3 style: slot 3 means the whole side acts. Absent members become kNone but keep
  // their place, so index i still matches slot i.
  if (a.slot == 3) {
    for (int s = 0; s < BATTLE_SLOTS; ++s) {
      const int u = BattleUnit(a.side, s);
      t->actors[s] = static_cast<int16_t>(Absent(a, u) ? kNone : u);
    }
    t->actor_count = 3;
  } else {
    t->actors[0] = static_cast<int16_t>(BattleUnit(a.side, a.slot));
    t->actor_count = 1;
  }
  // A target slot of -1 (the rule found nobody) is shown as no target.
  t->target_count = 0;
  // A target slot of 3 also means the whole side, taken in slot order without filtering absent
  // units.
  if (a.target_side >= 0 && a.target_slot >= 0) {
    if (a.target_slot == 3) {
      for (int s = 0; s < BATTLE_SLOTS; ++s)
        t->targets[s] = static_cast<int16_t>(BattleUnit(a.target_side, s));
      t->target_count = 3;
    } else {
      t->targets[0] = static_cast<int16_t>(BattleUnit(a.target_side, a.target_slot));
      t->target_count = 1;
    }
  }

  // Zeroed so places with no unit keep script 0 on every step.
  std::memset(t->actor_anim, 0, sizeof t->actor_anim);
  std::memset(t->target_anim, 0, sizeof t->target_anim);
  for (int i = 0; i < t->actor_count; ++i) {
    const int u = t->actors[i];
    if (u == kNone) continue;
    // An actor's kill flag comes from the target at the same index. With fewer targets than actors
    // it is 0.
    const int16_t killed =
        i < t->target_count ? static_cast<int16_t>(a.killed[t->targets[i]] != 0) : int16_t{0};
    const BattleAnimChoice c = Battle_GetUnitAnimation(t, t->chara_no[u], a.kind, a.skill_pos, killed);
    std::memcpy(t->actor_anim[i], c.script, sizeof c.script);
  }
  for (int i = 0; i < t->target_count; ++i) {
    const int u = t->targets[i];
    // Targets play their reaction code with counter_pos where actors use the action kind and
    // skill_pos.
    const BattleAnimChoice c = Battle_GetUnitAnimation(t, t->chara_no[u], a.reaction[i], a.counter_pos,
                                                       static_cast<int16_t>(a.killed[u] != 0));
    std::memcpy(t->target_anim[i], c.script, sizeof c.script);
  }

  // On an entrance each standing unit of the side gets a status label.
  if (a.mode == BATTLE_MODE_ENTRANCE && a.side >= 0 && a.side < BATTLE_SIDES) {
    if (BattleUiLayer* ui = Ui(t))
      for (int s = 0; s < BATTLE_SLOTS; ++s) {
        const int u = BattleUnit(a.side, s);
        if (!Occupied(t, u) || Absent(a, u)) continue;
        // Side 0 slots 0, 1, 2 get x 384, 256, 128; side 1 is mirrored. A big unit always uses
        // label 3.
        const float x = static_cast<float>(256 + (1 - 2 * a.side) * 128 * (1 - s));
        BattleUi_ShowStatusLabel(ui, t->big_unit[a.side] ? int16_t{3} : static_cast<int16_t>(s), x, 200, 0);
      }
  }

  bool any_target = false;
  for (int i = 0; i < t->target_count; ++i) any_target |= !Absent(a, t->targets[i]);
  // All targets play with the first target's character, or 0 when that one is absent.
  const int16_t target_chara =
      t->target_count > 0 && !Absent(a, t->targets[0]) ? t->chara_no[t->targets[0]] : int16_t{0};
  for (int i = 0; i < t->target_count; ++i) {
    const int u = t->targets[i];
    if (Absent(a, u)) continue;
    const float x = PlayX(t->target_count, Slot(u), a.target_side);
    for (int k = 0; k < 3; ++k)
      t->target_channel[k][i] = Anime_Play(t->target_anim[i][k], target_chara, kNone, x, 0, 0);
  }
  // With no standing target the actors' scripts are played with character 0.
  const int16_t actor_chara = any_target && t->actors[0] != kNone ? t->chara_no[t->actors[0]] : int16_t{0};
  for (int i = 0; i < t->actor_count; ++i) {
    const int u = t->actors[i];
    if (u == kNone || Absent(a, u)) continue;
    const float x = PlayX(t->actor_count, Slot(u), a.side);
    for (int k = 0; k < 3; ++k)
      t->actor_channel[k][i] = Anime_Play(t->actor_anim[i][k], actor_chara, kNone, x, 0, 0);
  }
}

// The unit a whole-side target is addressed by: the front one if there, else the middle,
// else the back one.
int FirstTargetUnit(const BattleTask* t, bool standing) {
  // A single target is returned even if absent. standing picks the test for front and middle:
  // present in the action, or holding a character. The back unit is returned without any check.
  const BattleAction& a = t->action;
  if (a.target_slot != 3) return BattleUnit(a.target_side, a.target_slot);
  for (int s = 0; s < 2; ++s) {
    const int u = BattleUnit(a.target_side, s);
    if (standing ? !Absent(a, u) : Occupied(t, u)) return u;
  }
  return BattleUnit(a.target_side, 2);
}

// Raised labels stack upward from raised_y and lowered ones downward from lowered_y. For example
// two raised and one lowered with 200, 224 and 24 land at 200, 176 and 224.
void ShowStatPopups(BattleTask* t, int16_t slot, int32_t x, int32_t raised_y, int32_t lowered_y,
                    int32_t step) {
  BattleUiLayer* ui = Ui(t);
  int16_t labels[7], lowered[7];
  const int n = Battle_ListModifierPopups(t->action.mods, labels, lowered);
  // The list is built before the check, so without a UI nothing is shown.
  if (!ui) return;
  int up = 0, down = 0;
  for (int i = 0; i < n; ++i) {
    const int32_t y = lowered[i] ? lowered_y + step * down++ : raised_y - step * up++;
    BattleUi_ShowFloatLabel(ui, slot, labels[i], static_cast<float>(x), static_cast<float>(y));
  }
}

// Runs on each state call during the hits. Each signal from an actor's third-step channel becomes
// one hit on the targets, or a result shown at the centre when there is no target.
void Hits(BattleTask* t) {
  const BattleAction& a = t->action;
  // A hit count of 0 or less is played as one hit.
  const int16_t hits = a.hits > 0 ? a.hits : int16_t{1};
  for (int i = 0; i < t->actor_count; ++i) {
    float pos[3] = {0, 0, 0};
    if (!Anime_PollSignal(t->actor_channel[2][i], pos)) continue;
    // No target: the actor's banner goes once and the skill's result is shown at screen centre
    // 320, 240.
    if (t->target_count == 0) {
      if (!t->msg_shown) {
        TakeBannerAway(t, a.side, a.tendency_ok == 0);
        t->msg_shown = 1;
      }
      if (a.skill == kRestoreAllSkill) {
        for (int16_t p = 0; p < BATTLE_UNITS; ++p) BattleHud_StartChange(p, 1, 4, 0);
      } else {
        ShowStatPopups(t, 0, 320, 240, 264, 24);
      }
      continue;
    }
    // Signals past the recorded hits show nothing.
    if (t->hit_count >= hits) continue;
    std::memcpy(t->hit_pos[i], pos, sizeof pos);
    // The first hit ends the target's first step and starts its middle step. A single target is
    // moved to the actor's hit position.
    if (t->hit_count == 0) {
      StopStep(t->target_channel, 0, t->target_count);
      Battle_StartTargetStep(t, 1);
      if (t->target_count == 1) Anime_Shift(t->target_channel[1][0], pos);
    } else {
      for (int j = 0; j < t->target_count; ++j) Anime_Replay(t->target_channel[1][j]);
      if (t->target_count == 1) {
        const int16_t c = t->target_channel[1][0];
        float now[3] = {0, 0, 0};
        Anime_GetSlotPosition(c, 0, now);
        const float origin[3] = {now[0], 0, 0};
        Anime_SetOrigin(c, origin);
        Anime_Shift(c, pos);
      }
    }
    // Counted before Battle_ShowHit, which treats hit_count as the 1-based hit for
    // Battle_HitShare.
    t->hit_count += 1;
    Battle_ShowHit(t, a.target_slot);
    // The target speaks only once, on the first actor's first hit.
    if (i == 0 && t->hit_count == 1) Battle_TargetLine(t);
    // For an answer every hit drops the other side's banner.
    if (a.role == BATTLE_ROLE_ANSWER)
      if (BattleUiLayer* ui = Ui(t)) BattleUi_DropBanner(ui, static_cast<int16_t>(1 - a.side));
  }
}

// Ends the hits once the actors' third step is done and no voice or typing is left. It carries
// each target's middle-step x into its closing step, starts that step, takes the target's banner
// away and moves to the closing state.
void StepHits(BattleTask* t) {
  const BattleAction& a = t->action;
  Hits(t);
  if (!Battle_ActorsDone(t, 2)) return;
  if (!t->msg_shown) {
    TakeBannerAway(t, a.side, a.tendency_ok == 0);
    t->msg_shown = 1;
  }
  // The target's line from the first hit must finish before the targets close.
  if (Sound_IsVoicePlaying() || LineStillTyping()) return;
  for (int i = 0; i < t->target_count; ++i) {
    const int16_t middle = t->target_channel[1][i];
    if (middle != kNone) {
      float now[3] = {0, 0, 0};
      Anime_GetSlotPosition(middle, 0, now);
      const float origin[3] = {now[0], 0, 0};
      Anime_SetOrigin(t->target_channel[2][i], origin);
    }
  }
  StopStep(t->target_channel, 1, t->target_count);
  Battle_StartTargetStep(t, 2);
  if (t->target_count > 0) TakeBannerAway(t, a.target_side, a.counter_tendency_ok == 0);
  t->state = kStateClosing;
}

// Cleared before each step's waiting starts.
void ResetStepCounts(BattleTask* t) {
  t->actors_done = t->targets_done = 0;
  t->hit_count = 0;
}

}  // namespace

// Picks the middle-step word of a physical attack: 4 for the listed character and position pairs,
// otherwise 3. Any position above 15 gives 4. For example character 13 at position 15 gives 4, and
// at 3 gives 3.
int16_t Battle_AttackRowIndex(int16_t n, int16_t p) {
  if (p > 15) return 4;
  switch (n) {
    case 13: return p == 7 || p == 15 ? 4 : 3;
    case 21: return p == 14 || p == 15 ? 4 : 3;
    case 16: return p == 13 || p == 14 ? 4 : 3;
    case 22: return p == 12 || p == 13 ? 4 : 3;
    case 24: return p == 2 ? 4 : 3;
    case 34: return 4;
    default: return 3;
  }
}

// The skill counterpart: word 9 for the listed pairs, otherwise 8. Callers pass the position less
// 60.
int16_t Battle_SkillRowIndex(int16_t n, int16_t q) {
  if (q > 15) return 9;
  switch (n) {
    case 14: return q == 12 || q == 15 ? 9 : 8;
    case 15: return q == 9 || q == 10 || q == 13 || q == 14 ? 9 : 8;
    case 17: return q == 14 ? 9 : 8;
    case 18: return q == 11 ? 9 : 8;
    case 19: return q == 8 || q == 13 ? 9 : 8;
    case 20: return q == 7 ? 9 : 8;
    case 24: return q == 0 ? 9 : 8;
    case 33: return 9;
    default: return 8;
  }
}

// Chooses three words, one per step, from the code. It then reads each through the character's
// sprite-set row to get the scripts. An unknown code returns three scripts of 0.
BattleAnimChoice Battle_GetUnitAnimation(const BattleTask*, int16_t chara, int16_t code, int16_t position,
                                         int16_t killed) {
  int words[3];
  switch (code) {
    case BATTLE_KIND_ENTRANCE: words[0] = 1, words[1] = 0, words[2] = 0; break;
    case BATTLE_REACTION_HIT:
    case BATTLE_REACTION_SKILL_HIT: words[0] = 11, words[1] = 12, words[2] = killed ? 15 : 14; break;
    case BATTLE_REACTION_NONE: words[0] = 11, words[1] = 16, words[2] = 17; break;
    case BATTLE_KIND_PHYSICAL:
      // Physical: character 24 at position 2 gives words 2, 4 and 20.
      words[0] = 2, words[1] = Battle_AttackRowIndex(chara, position), words[2] = 18 + position;
      break;
    case BATTLE_REACTION_COUNTER: words[0] = 6, words[1] = 8 + position, words[2] = killed ? 15 : 17; break;
    case BATTLE_KIND_SKILL:
      // The third word is the position less 2. The middle row is chosen from the position less 60.
      words[0] = 7, words[1] = Battle_SkillRowIndex(chara, static_cast<int16_t>(position - 60)),
      words[2] = position - 2;
      break;
    default: return {{0, 0, 0}};
  }
  // A row or word outside the table plays nothing on that step.
  const int16_t set = Chara_GetBattleSprite(chara);
  // A sprite set outside the table leaves all three steps kNone.
  const int16_t* row = set >= 0 && set < BATTLE_SPRITE_SETS ? g_BattleAnimRows[set] : nullptr;
  BattleAnimChoice c;
  for (int k = 0; k < 3; ++k)
    c.script[k] = row && words[k] >= 0 && words[k] < BATTLE_ANIM_WORDS ? row[words[k]] : kNone;
  return c;
}

// Each call moves the action at most one state on. The waiting states stay put until their step
// reports done.
void Battle_PlaybackStep(BattleTask* t) {
  const BattleAction& a = t->action;
  switch (t->state) {
    case BATTLE_STATE_PREPARE:
      Prepare(t);
      t->state = kStateStartActor;
      break;
    case kStateStartActor:
      // An effect action skips the first two actor steps and starts with the actor's third step
      // and the target's first. It also drops the other side's banner.
      if (a.mode == BATTLE_MODE_EFFECT) {
        Battle_StartActorStep(t, 2);
        Battle_StartTargetStep(t, 0);
        ResetStepCounts(t);
        t->msg_shown = 0;
        if (BattleUiLayer* ui = Ui(t)) BattleUi_DropBanner(ui, static_cast<int16_t>(1 - a.side));
        t->state = kStateHits;
      } else {
        Battle_StartActorStep(t, 0);
        t->state = kStateFirstStep;
      }
      break;
    case kStateFirstStep:
      if (!Battle_ActorsDone(t, 0)) break;
      // An entrance ends after the actor's first step.
      if (a.mode == BATTLE_MODE_ENTRANCE) {
        Battle_NextAction(t);
        break;
      }
      Battle_StartActorStep(t, 1);
      ResetStepCounts(t);
      t->state = kStateSecondStep;
      break;
    case kStateSecondStep:
      if (!Battle_ActorsDone(t, 1)) break;
      // Opening and failed actions end after the second step and never reach the hits.
      if (a.mode == BATTLE_MODE_OPENING || a.mode == BATTLE_MODE_FAILED) {
        Battle_NextAction(t);
        break;
      }
      Battle_StartActorStep(t, 2);
      Battle_StartTargetStep(t, 0);
      ResetStepCounts(t);
      t->msg_shown = 0;
      t->state = kStateHits;
      break;
    case kStateHits: StepHits(t); break;
    case kStateClosing:
      if (!Battle_TargetsDone(t, 2)) break;
      // Once the targets close, each killed target's panel gets the fallen change.
      if (a.target_side >= 0 && a.target_side < BATTLE_SIDES)
        for (int s = 0; s < BATTLE_SLOTS; ++s)
          if (a.killed[BattleUnit(a.target_side, s)])
            BattleHud_StartChange(Panel(a.target_side, s), kFallenChange, 10, 2000);
      Battle_NextAction(t);
      break;
    case BATTLE_STATE_END_DELAY:
      // Counts calls until past BATTLE_END_DELAY, then ends the battle.
      if (++t->end_delay > BATTLE_END_DELAY) t->state = BATTLE_STATE_OVER;
      break;
    default: break;  // idle, over, and the unused states
  }
}

// Sets step k of every actor going. On step 0, and on step 1 for kinds from physical up, it gives
// a line to the speaker. Step 0 also shows the banners and, for answers, the clash.
void Battle_StartActorStep(BattleTask* t, int16_t k) {
  const BattleAction& a = t->action;
  for (int i = 0; i < t->actor_count; ++i) Anime_Run(t->actor_channel[k][i]);
  const bool attack = a.kind == BATTLE_KIND_PHYSICAL || a.kind == BATTLE_KIND_SKILL;
  if (k == 0 || (k == 1 && a.kind >= BATTLE_KIND_PHYSICAL)) {
    int speaker = kNone;
    if (a.slot == 3) {
      bool any = false;
      for (int s = 0; s < BATTLE_SLOTS; ++s) any |= Occupied(t, BattleUnit(a.side, s));
      // A side with nobody in it has no speaker.
      while (any && speaker == kNone) {
        const int u = BattleUnit(a.side, Rand() % 3);
        if (Occupied(t, u)) speaker = u;
      }
    } else if (a.side >= 0 && a.side < BATTLE_SIDES && a.slot >= 0 && a.slot < BATTLE_SLOTS) {
      speaker = BattleUnit(a.side, a.slot);
    }
    if (speaker != kNone) {
      int target_unit = kNone;
      if (a.target_side >= 0 && a.target_side < BATTLE_SIDES && a.target_slot >= 0 && a.target_slot <= 3)
        target_unit = FirstTargetUnit(t, false);
      const int16_t target_chara = target_unit != kNone ? t->chara_no[target_unit] : int16_t{0};
      const int16_t killed =
          target_unit != kNone ? static_cast<int16_t>(a.killed[target_unit] != 0) : int16_t{0};
      const int16_t chara = t->chara_no[speaker];
      // A repeated attack is this side's second or later of the same kind. On step 0 it shows the
      // portrait and message -1 instead of a fresh line.
      const bool repeated = attack && t->attack_count[a.side][a.kind == BATTLE_KIND_PHYSICAL ? 0 : 2] > 1;
      if (repeated && k == 0) {
        Anime_ShowPortrait(static_cast<int16_t>(speaker));
        Anime_ShowBattleMessage(chara, -1, 0);
      } else {
        // Pair 3 skips the pair lookup in Battle_PickLine. The repeated second step therefore
        // always takes the pair-0, step-1 line.
        const int16_t line =
            repeated ? Battle_PickLine(t, a.kind, chara, target_chara, killed, 3, 1, a.side)
                     : Battle_PickLine(t, a.kind, chara, target_chara, killed, t->coin_a, k, a.side);
        // On step 1 such a line is not shown at all, leaving that step silent.
        if (!(k == 1 && line > kLastSkillLine)) {
          const int16_t shown = Anime_ShowBattleMessage(chara, line, 0);
          t->msg_failed = shown != 0;
          // Remembered so a press during the first step keeps the voice when the following line is
          // empty.
          if (k == 0 && a.kind >= BATTLE_KIND_PHYSICAL)
            t->next_line_empty = Anime_IsBattleMessageEmpty(chara, static_cast<int16_t>(line + 1));
          if (shown == 0) {
            Anime_ShowPortrait(static_cast<int16_t>(speaker));
            if (!System_IsSkipMode()) Anime_PlayBattleVoice(chara, line);
          }
        }
      }
    }
  }
  if (k != 0) return;
  const bool answer = a.role == BATTLE_ROLE_ANSWER || a.role == BATTLE_ROLE_FAILED_ANSWER;
  if (attack) {
    const SkillRecord* skill = Skill(a.skill);
    const int16_t plate = skill ? skill->icon : int16_t{-1};
    const int16_t skill_kind = skill ? skill->kind : int16_t{0};
    // The tint is 1 when the tendency check failed.
    const int16_t tint = a.tendency_ok == 0;
    // An answer always shows caption 8 and tag 5 instead of the target pattern and phase tag.
    if (answer)
      ShowBanner(t, a.side, tint, plate, 8, 5);
    else
      ShowBanner(t, a.side, tint, plate, TargetPattern(a, skill_kind), ActorPhaseLabel(a.phase));
  }
  if (answer)
    if (BattleUiLayer* ui = Ui(t)) BattleUi_ShowClash(ui, 320, 240, a.role == BATTLE_ROLE_FAILED_ANSWER);
}

// Sets step k of every target going. On step 0 a counter brings in the counter skill's banner on
// the target side. Its caption is the skill kind itself, or -1 without a skill.
void Battle_StartTargetStep(BattleTask* t, int16_t k) {
  const BattleAction& a = t->action;
  for (int i = 0; i < t->target_count; ++i) Anime_Run(t->target_channel[k][i]);
  if (k != 0 || a.reaction[0] != BATTLE_REACTION_COUNTER || a.target_side < 0) return;
  const SkillRecord* skill = Skill(a.counter_skill);
  ShowBanner(t, a.target_side, a.counter_tendency_ok == 0, skill ? skill->icon : int16_t{-1},
             skill ? skill->kind : int16_t{-1}, CounterPhaseLabel(a.phase));
}

// A press stops the voice unless the next line is empty, and always finishes the text. When every
// actor had finished on the last call, next_line_empty is cleared first.
int Battle_ActorsDone(BattleTask* t, int16_t k) {
  const bool press = Pressed();
  if (t->actors_done == t->actor_count) t->next_line_empty = 0;
  if (press && !t->next_line_empty) Sound_StopVoice();
  if (press) Anime_FinishBattleMessage();
  // Cleared and then recounted by CollectFinished on this call.
  t->actors_done = 0;
  // The voice holds the first step only (the opening line's; the second step's line is a
  // cry without one). The text holds both steps that show a line of the actor's; the
  // third step's line is the target's reaction, which the hits state holds.
  if (k == 0 && !press && Sound_IsVoicePlaying()) return 0;
  if (k < 2 && LineStillTyping()) return 0;
  return CollectFinished(t->actor_channel, k, t->actor_count, &t->actors_done);
}

// A press only cuts the voice here. The closing waits for the channels alone.
int Battle_TargetsDone(BattleTask* t, int16_t k) {
  if (Pressed()) Sound_StopVoice();
  t->targets_done = 0;
  return CollectFinished(t->target_channel, k, t->target_count, &t->targets_done);
}

// Makes the addressed target speak after the first hit. A whole side uses the reaction of that
// unit's slot.
void Battle_TargetLine(BattleTask* t) {
  const BattleAction& a = t->action;
  if (t->target_count == 0) return;
  const int unit = FirstTargetUnit(t, true);
  int16_t code = a.reaction[a.target_slot == 3 ? Slot(unit) : 0];
  // With no reaction an answer uses code 80. An action with no first damage but some modifier
  // popups uses 78 on its own side or 79 across.
  if (code == BATTLE_REACTION_NONE) {
    int16_t labels[7], lowered[7];
    if (a.role == BATTLE_ROLE_ANSWER)
      code = 80;
    else if (a.damage[0] == 0 && Battle_ListModifierPopups(a.mods, labels, lowered) > 0)
      code = a.target_side == a.side ? 78 : 79;
  }
  // No acting slot gives actor 0. An absent first actor falls back to unit 0's character.
  const int16_t actor_chara =
      a.slot == -1 ? int16_t{0} : t->chara_no[t->actors[0] != kNone ? t->actors[0] : 0];
  const int16_t line =
      Battle_PickLine(t, code, t->chara_no[unit], actor_chara, static_cast<int16_t>(a.killed[unit] != 0),
                      t->coin_b, 0, a.target_side);
  if (a.role == BATTLE_ROLE_ANSWER)
    if (BattleUiLayer* ui = Ui(t)) BattleUi_ShowBurst(ui, 320, 240);
  Say(t, static_cast<int16_t>(unit), line);
}

// Splits a total over the hits and gives the last hit the remainder. For example 10 over 3 hits
// gives 3, 3 and 4. A hit outside 1 to hits gives 0, and hits of 0 or less count as 1.
int32_t Battle_HitShare(int32_t total, int16_t hits, int16_t hit) {
  const int32_t n = hits > 0 ? hits : 1;
  if (hit < 1 || hit > n) return 0;
  const int32_t share = total / n;
  return hit == n ? total - share * (n - 1) : share;
}

// s is the target slot, with 3 meaning each slot of the side. Every standing target gets its HUD
// change and number popup for the current hit.
void Battle_ShowHit(BattleTask* t, int16_t s) {
  const BattleAction& a = t->action;
  if (a.target_side < 0 || a.target_side >= BATTLE_SIDES || s < 0 || s > 3) return;
  const int count = s == 3 ? 3 : 1;
  const bool first = t->hit_count == 1;
  const SkillRecord* skill = Skill(a.skill);
  // These skills strike once in full when the sprite set shows them so.
  const bool whole_at_once =
      (a.skill == 403 || a.skill == 406 || a.skill == 409) && Chara_GetBattleSprite(6) == 190;
  int32_t x = 0;
  for (int k = 0; k < count; ++k) {
    const int slot = s == 3 ? k : s;
    const int unit = BattleUnit(a.target_side, slot);
    if (Absent(a, unit)) continue;
    // A whole-at-once skill gives all its damage on the first hit and 0 after.
    const int32_t share =
        whole_at_once ? (first ? a.damage[k] : 0) : Battle_HitShare(a.damage[k], a.hits, t->hit_count);
    // The HUD change kind is 5 for a revive, 1 on the actor's own side and 0 otherwise.
    const int16_t kind = skill && skill->kind == kReviveKind ? 5 : a.target_side == a.side ? 1 : 0;
    BattleHud_StartChange(Panel(a.target_side, slot), kind, 4, std::abs(share));
    x = ProjectedX(t->target_channel[1][k]);
    // An action with power 0 shows no numbers, though the HUD still changes.
    if (a.power != 0)
      Battle_AddNumberPopup(t, a.target_side, static_cast<int16_t>(k), std::abs(share), x, kPopupY,
                            a.target_side == a.side ? 1 : 0);
    // The first hit alone shows the stat popups, 16 pixels off the target. A physical hit also
    // shows a flash, at x 192 when side 1 acts and 320 otherwise.
    if (first) {
      ShowStatPopups(t, static_cast<int16_t>(k), a.side == 0 ? x - 16 : x + 16, 200, 224, 24);
      if (a.kind == BATTLE_KIND_PHYSICAL && a.reaction[0] == BATTLE_REACTION_HIT)
        if (BattleUiLayer* ui = Ui(t)) BattleUi_ShowFlash(ui, a.side == 1 ? 192 : 320, 240);
    }
  }
  // The actor's own loss is told once a hit, whatever the number of targets.
  if (a.recoil >= 1 && a.slot >= 0 && a.slot < BATTLE_SLOTS) {
    const int32_t share = Battle_HitShare(a.recoil, a.hits, t->hit_count);
    BattleHud_StartChange(Panel(a.side, a.slot), 0, 4, share);
    // Placed 128 left of side 0's actor or 64 right of side 1's.
    const int32_t xa = ProjectedX(t->actor_channel[2][0]) + (a.side == 0 ? -128 : 64);
    // Like Battle_AddNumberPopup this shows nothing for scripted battles or without a popup queue.
    // It uses the same colour as colour index 2.
    if (!t->scripted && t->popup_task >= 0)
      if (auto* q = static_cast<PopupQueue*>(Task_GetBufferByIndex(static_cast<uint16_t>(t->popup_task))))
        PopupQueue_Add(q, share, static_cast<float>(xa), kPopupY, 0x8080FFu);
  }
}

// Pair 3 means skip the pair lookup and use pair 0. Otherwise a pair line wins when found, looked
// up with code 15 if the target was killed. Failing that the code picks the line.
int16_t Battle_PickLine(BattleTask* t, int16_t code, int16_t actor, int16_t target, int16_t killed,
                        int16_t pair, int16_t step, int16_t side) {
  if (pair == 3) {
    pair = 0;
  } else {
    const int16_t found = Battle_FindPairLine(t, actor, target, killed ? int16_t{15} : code, side);
    if (found != -1) return found;
  }
  const int p = t->action.skill_pos;
  switch (code) {
    case 1: {
      const int16_t line = static_cast<int16_t>(Rand() % 3 + 1);
      return Anime_IsBattleMessageEmpty(actor, line) ? int16_t{1} : line;
    }
    case 12: return killed ? 16 : 6;
    case 13: return killed ? int16_t{16} : static_cast<int16_t>(7 + Rand() % 3);
    case 16: return static_cast<int16_t>(Rand() % 2 * 2 + 10);
    // Pair 1 at skill position 2 on step 0 gives (1 + 6) * 2 + 0 + 19 = 33.
    case 18: return static_cast<int16_t>((pair + p * 3) * 2 + step + 19);
    case 38: return killed ? int16_t{16} : static_cast<int16_t>(4 + Rand() % 2);
    case 58: return static_cast<int16_t>((pair + p * 3) * 2 + step - 161);
    case 78: return 13;
    case 79:
    case 80: return 14;
    // Any other code gives -1.
    default: return -1;
  }
}

// Looks at the first seven modifiers in order. A positive one gets its raised label and a negative
// one its lowered label with the lowered flag set; zeros are skipped. For example +1 at 0 and -2
// at 4 give labels 4 and 11, flags 0 and 1, and a count of 2.
int Battle_ListModifierPopups(const int16_t mods[BATTLE_MOD_WORDS], int16_t labels[7], int16_t lowered[7]) {
  static constexpr int16_t kRaised[7] = {4, 3, 5, 6, 0, 1, 2};
  static constexpr int16_t kLowered[7] = {8, 7, 9, 10, 11, 12, 13};
  int n = 0;
  for (int j = 0; j < 7; ++j) {
    if (mods[j] == 0) continue;
    labels[n] = mods[j] > 0 ? kRaised[j] : kLowered[j];
    lowered[n] = mods[j] < 0 ? 1 : 0;
    ++n;
  }
  return n;
}

void Battle_AddNumberPopup(BattleTask* t, int16_t, int16_t, int32_t value, int32_t x, int32_t y,
                           int16_t colour) {
  static constexpr uint32_t kColours[3] = {0xFFFFFFu, 0x80FF00u, 0x8080FFu};
  // Only colour indexes 0 to 2 show anything. Scripted battles and a battle without a popup queue
  // show nothing.
  if (t->scripted || t->popup_task < 0 || colour < 0 || colour > 2) return;
  if (auto* q = static_cast<PopupQueue*>(Task_GetBufferByIndex(static_cast<uint16_t>(t->popup_task))))
    PopupQueue_Add(q, value, static_cast<float>(x), static_cast<float>(y), kColours[colour]);
}
