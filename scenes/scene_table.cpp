// The entry of every scene by number. The driver switches scenes only through the
// table installed here, so it builds and is tested without any scene.
#include "scenes/scene_table.h"

#include "adv/adv_scene.h"
#include "adv/ending/ending.h"
#include "battle/anime.h"
#include "battle/battle_scene.h"
#include "battle/battle_ui.h"
#include "battle/popup_queue.h"
#include "battle/rules/battle_services.h"
#include "screens/extras/cg_gallery.h"
#include "screens/extras/music_room.h"
#include "screens/options/config.h"
#include "screens/options/intro.h"
#include "screens/options/new_game.h"
#include "screens/replay/gallery.h"
#include "screens/replay/opening.h"
#include "screens/saveload/saveload_window.h"
#include "screens/skill/skill_screen.h"
#include "screens/squad/squad_edit.h"
#include "screens/squad/status.h"
#include "screens/title/logo.h"
#include "screens/title/title.h"
#include "screens/title/title_load.h"
#include "sim/map_scene.h"

namespace {

// Scene 19: nothing is created; only the system objects remain on screen.
void Scene_None() {}

}  // namespace

SceneEntry const SCENE_TABLE[SCENE_MAX] = {
    Battle_SceneEntry,      // 0
    Status_SceneEntry,      // 1
    Skill_SceneEntry,       // 2
    Adv_SceneEntry,         // 3
    SquadEdit_SceneEntry,   // 4
    Map_SceneEntry,         // 5
    Title_SceneEntry,       // 6
    BattleHud_SceneEntry,   // 7
    MusicRoom_SceneEntry,   // 8
    CgGallery_SceneEntry,   // 9
    PopupQueue_SceneEntry,  // 10
    SaveLoad_SceneEntry,    // 11
    Logo_SceneEntry,        // 12
    Ending_SceneEntry,      // 13
    Gallery_SceneEntry,     // 14
    Opening_SceneEntry,     // 15
    Config_SceneEntry,      // 16
    TitleLoad_SceneEntry,   // 17
    NewGame_SceneEntry,     // 18
    Scene_None,             // 19
    Intro_SceneEntry,       // 20
};

void Scenes_Install() {
  System_InstallScenes({SCENE_TABLE, Anime_StopAll});
  Battle_InstallServices(Battle_CoreServices());
}
