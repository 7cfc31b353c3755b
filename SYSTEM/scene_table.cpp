// The entry of every scene by number. It lives apart from the scene switch so that
// the core builds without the scenes; the game links it with them.
#include "SYSTEM/interim_services.h"
#include "SYSTEM/system.h"
#include "adv/adv_scene.h"

namespace {

// Scene 19: nothing is created; only the system objects remain on screen.
void Scene_None() {}

}  // namespace

SceneEntry const SCENE_TABLE[SCENE_MAX] = {
    Battle_SceneEntry,     // 0
    Status_SceneEntry,     // 1
    Skill_SceneEntry,      // 2
    Adv_SceneEntry,        // 3
    SquadEdit_SceneEntry,  // 4
    Map_SceneEntry,        // 5
    Title_SceneEntry,      // 6
    BattleHud_SceneEntry,  // 7
    MusicRoom_SceneEntry,  // 8
    CgGallery_SceneEntry,  // 9
    PopupQueue_SceneEntry, // 10
    SaveLoad_SceneEntry,   // 11
    Logo_SceneEntry,       // 12
    Ending_SceneEntry,     // 13
    Gallery_SceneEntry,    // 14
    Opening_SceneEntry,    // 15
    Config_SceneEntry,     // 16
    TitleLoad_SceneEntry,  // 17
    NewGame_SceneEntry,    // 18
    Scene_None,            // 19
    Intro_SceneEntry,      // 20
};
