/*
 * Builds the driver fixture on top of the core one: a graphics rig, a scene table whose entries
 * each push their own name into the call trace, and the frame step installed as the system loop.
 * Tests then drive passes through PassAt, PassNow and PacedPass. TearDown undoes SetUp in reverse
 * order: the scene table is emptied before the rig and then the core go.
 */
#include "tests/SYSTEM/driver/driver_fixture.h"

namespace {

// Each name gives its own instantiation, so every recorder is a distinct plain function pointer
// that fits a SceneEntry slot without any captured state.
template <const char* Name>
void Record() {
  CallTrace().emplace_back(Name);
}

// Named arrays rather than literals, because only an object with linkage can be a template
// argument.
constexpr char kBattle[] = "Battle_SceneEntry", kStatus[] = "Status_SceneEntry",
               kSkill[] = "Skill_SceneEntry", kAdv[] = "Adv_SceneEntry",
               kSquadEdit[] = "SquadEdit_SceneEntry", kMap[] = "Map_SceneEntry",
               kTitle[] = "Title_SceneEntry", kBattleHud[] = "BattleHud_SceneEntry",
               kMusicRoom[] = "MusicRoom_SceneEntry", kCgGallery[] = "CgGallery_SceneEntry",
               kPopupQueue[] = "PopupQueue_SceneEntry", kSaveLoad[] = "SaveLoad_SceneEntry",
               kLogo[] = "Logo_SceneEntry", kEnding[] = "Ending_SceneEntry",
               kGallery[] = "Gallery_SceneEntry", kOpening[] = "Opening_SceneEntry",
               kConfig[] = "Config_SceneEntry", kTitleLoad[] = "TitleLoad_SceneEntry",
               kNewGame[] = "NewGame_SceneEntry", kIntro[] = "Intro_SceneEntry",
               kStopAnimations[] = "Anime_StopAll";

// Indexed by scene number. The twentieth slot is null, so that scene has no recorder.
constexpr SceneEntry kRecorders[SCENE_MAX] = {
    Record<kBattle>,     Record<kStatus>,   Record<kSkill>,     Record<kAdv>,       Record<kSquadEdit>,
    Record<kMap>,        Record<kTitle>,    Record<kBattleHud>, Record<kMusicRoom>, Record<kCgGallery>,
    Record<kPopupQueue>, Record<kSaveLoad>, Record<kLogo>,      Record<kEnding>,    Record<kGallery>,
    Record<kOpening>,    Record<kConfig>,   Record<kTitleLoad>, Record<kNewGame>,   nullptr,
    Record<kIntro>,
};

}  // namespace

void DriverTest::SetUp() {
  CoreTest::SetUp();
  gfx_ = std::make_unique<test::GfxRig>();
  // The second member is the animation stop, which the scene switch traces as Anime_StopAll.
  System_InstallScenes({kRecorders, Record<kStopAnimations>});
  g_System.loop = System_FrameStep;
}

void DriverTest::TearDown() {
  System_InstallScenes({});
  gfx_.reset();
  CoreTest::TearDown();
}

void DriverTest::PassAt(uint32_t ms) {
  clock_.set(ms);
  PassNow();
}

void DriverTest::PassNow() {
  g_System.loop(&g_System);
  key_.ClearEdges();
}

// 17 ms rather than 16 because the frame tests show a pass 16 ms after a frame already runs
// (200000 then 200016), so 17 clears the pacing with a margin.
void DriverTest::PacedPass() { PassAt(g_System.last_frame + 17); }
