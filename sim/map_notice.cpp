// The notice phase: the notice window turns and grows in under its banner, stays until
// a click or its time is up, and turns out again; a notice queued right behind keeps
// the window and its banner up, and a finished training leads to the skill screen once
// the last notice has gone.
#include <cstdlib>

#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/world/system_game_state.h"
#include "sim/map_phases.h"
#include "sim/map_scene.h"
#include "sim/menu/map_menu.h"
#include "sim/menu/map_menu_notice.h"

namespace {

constexpr int16_t kVoiceTraining = 28, kVoiceConstruction = 30;  // + 0 or 1

void NoticeSounds(MapScene* s, int16_t kind, int16_t chara) {
  switch (kind) {
    case 2:
      Sound_PlaySystemVoice(static_cast<int16_t>(kVoiceConstruction + std::rand() % 2));
      Sound_PlaySe(MAP_SE_CONSTRUCTION);
      break;
    case 1:
      Sound_PlaySystemVoice(static_cast<int16_t>(kVoiceTraining + std::rand() % 2));
      Sound_PlaySe(MAP_SE_NOTICE);
      // The trained character waits for the skill screen with those of earlier notices.
      if (s->skill_visit_pending == 0) System_ClearMenuCharaQueue();
      System_PushMenuCharaQueue(chara);
      System_SetMenuContext(1);
      s->skill_visit_pending = 1;
      break;
    case 4: Sound_PlaySe(MAP_SE_NOTICE); break;
    default: break;
  }
}

}  // namespace

void Map_QueueNotice(MapScene* s, int16_t kind, int16_t a, int16_t b, int16_t city, int16_t line) {
  const int16_t args[5] = {kind, a, b, city, line};
  Map_InsertEventRecord(s, MAP_PHASE_NOTICE, args);
}

void Map_PhaseNotice(MapScene* s) {
  MapMenu* m = s->menu;
  const int32_t f = s->phase.frame;
  const int16_t* p = s->phase.args;
  const bool follows = s->phase.previous == MAP_PHASE_NOTICE;
  if (f == 0) {
    if (!m || !MapMenu_IsNoticeShowable(p[0], p[3], p[4])) return Map_RefuseShow(s, "notice", p[0]);
    MapMenu_ShowNoticeWindow(m);
    MapMenu_SetNotice(m, p[0], p[1], p[2], p[3], p[4]);
    MapMenu_SetNoticeOrigin(m, 207, 85);
    MapMenu_SetNoticePosition(m, 320, 230);
    NoticeSounds(s, p[0], p[1]);
    MapMenu_SetBannerPosition(m, 192, follows ? 54.0f : -48.0f);
  }
  if (f <= 12 && !follows) MapMenu_SetBannerPosition(m, 192, 102.0f * static_cast<float>(f) / 12 - 48);
  if (f <= 15) {
    MapMenu_SetNoticeRotation(m, 90.0f * static_cast<float>(f) / 15 - 90);
    MapMenu_SetNoticeScale(m, static_cast<float>(f) / 15, static_cast<float>(f) / 15);
  }
  if (f >= 16 && f <= 150 && Map_ClickOrReturn()) {
    s->phase.frame = 150;
    return;
  }
  if (f >= 151 && f <= 165) {
    const float k = static_cast<float>(f - 150);
    MapMenu_SetNoticeRotation(m, 90.0f * k / 15);
    MapMenu_SetNoticeScale(m, (15 - k) / 15, (15 - k) / 15);
  }
  if (f == 165) {
    // The window stays up for a notice right behind this one.
    if (Map_PeekEventType(s) != MAP_PHASE_NOTICE) {
      MapMenu_HideNoticeWindow(m);
      if (s->skill_visit_pending) {
        System_SetReturnScene(SCENE_MAP);
        Map_InsertEvent(s, MAP_PHASE_HAND_OVER, SCENE_SKILL, -1, 0, 1, -1);
        s->skill_visit_pending = 0;
      }
    }
    Map_PopEvent(s);
    return;
  }
  if (f > 167) MapMenu_SetBannerPosition(m, 192, 54 - 102.0f * static_cast<float>(f - 168) / 12);
}
