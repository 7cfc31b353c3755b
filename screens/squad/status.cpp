/*
 * Builds and runs the character status screen from one snapshot of the menu character, kept in the
 * file-level g_chara that ReadChara fills during Status_Init and that the panel builder and
 * squad-member searches then read. Status_TaskMain copies the mouse position each frame. While
 * state is 0 it runs the opening step, which scales and fades the sprites in stage by stage; from
 * state 1 on it runs the input step. Input first handles the squad arrows, then cancel and the
 * return button. Every way out goes through Request, which asks for a scene and sets done, so
 * later frames do nothing.
 */
#include "screens/squad/status.h"

#include "COMMON_TASK/part.h"
#include "COMMON_TASK/window.h"
#include "OBJECT/object.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"
#include "SYSTEM/world/system_chara.h"
#include "SYSTEM/world/system_game_state.h"
#include "SYSTEM/world/system_squad.h"
#include "platform/ScanCodes.h"
#include "screens/class_names/class_names.h"
#include "screens/squad/disp_sprites.h"

namespace {

constexpr int16_t kDigitFont = 1;
constexpr int16_t kNavPulse = 8;
constexpr int16_t kFade = 10;
// Scale added per frame during the grow-in; from 0 a sprite takes ten frames to reach full size.
constexpr float kGrow = 0.1f;
constexpr int kSlots = 3;
constexpr int16_t kFacelessAffection = 64;  // the face index whose character shows no affection picture

// Filled once by ReadChara in Status_Init. BuildPanels, the member searches and Status_GetChara
// all read it, so it must be filled before any of them runs.
StatusChara g_chara;

enum Panel1 { P1_FRAME, P1_TOTAL, P1_WORTH, P1_FACTION };
enum Panel2 { P2_FRAME, P2_CLASS, P2_LABEL, P2_SECOND, P2_ICON };

struct Cell {
  float x, y;
};

// Maps a label number to its cell in the label atlas, ten rows of 20 per column. For example, 12
// falls in the second column and gives {104, 20}; 0 and 1 both give the first cell; 31, 32 and
// anything above 32 get cells of their own.
Cell LabelCell(int16_t n) {
  if (n <= 1) return {52, 0};
  if (n <= 10) return {52, 20.0f * static_cast<float>(n - 1)};
  if (n <= 20) return {104, 20.0f * static_cast<float>(n - 11)};
  if (n <= 30) return {156, 20.0f * static_cast<float>(n - 21)};
  if (n == 31) return {50, 200};
  if (n == 32) return {156, 200};
  return {156, 220};
}

// Second labels sit in one column, so m = 3 gives {0, 40}; 0 and 1 share the top cell.
Cell SecondLabelCell(int16_t m) { return m <= 1 ? Cell{0, 0} : Cell{0, 20.0f * static_cast<float>(m - 1)}; }

// Moves the sprite's source corner to the cell and sets its visibility; the cut size that
// DispSprite set stays as it is.
void ShowCell(DispObj* o, Cell c, bool shown) {
  const FloatPair pos{c.x, c.y};
  o->SetSourcePos(&pos);
  o->SetVisible(shown ? 1 : 0);
}

// A picture of the character's own, cut from the top-left of its texture; a missing
// picture leaves a sprite that is never shown.
bool CharaPicture(DispObj* o, int16_t picture, float w, float h, float x, float y) {
  const int16_t texture = picture >= 0 ? Texture_LoadFileVram(picture, -1) : -1;
  DispSprite(o, texture, 0, 0, w, h, x, y);
  if (texture < 0) o->SetVisible(0);
  return texture >= 0;
}

// Places the sprite about the middle of its own source rectangle rather than its corner.
void PlaceCentred(DispObj* o, float x, float y) {
  DispPlaceAbout(o, x, y, x + o->src_w / 2, y + o->src_h / 2);
}

void ReadChara() {
  StatusChara& c = g_chara;
  // Resetting first means a field the reads below skip keeps its zero value rather than a value
  // from an earlier screen.
  c = StatusChara{};
  c.chara_no = System_GetMenuChara();
  c.record = Chara_GetRecord(c.chara_no);
  // With no record the slot is -1, which HasNoSquadPlace takes as no place in a squad, and class
  // and second label stay 0.
  c.slot = c.record ? c.record->slot : -1;
  c.squad = Chara_GetSquad(c.chara_no);
  c.portrait = Chara_GetPortrait(c.chara_no);
  c.face = Chara_GetFace(c.chara_no);
  c.chara_class = c.record ? c.record->chara_class : 0;
  c.class_worth = Chara_GetClassWorth(c.chara_no, c.chara_class);
  c.total_cost = Chara_GetTotalCost(c.chara_no);
  c.faction = Chara_GetFaction(c.chara_no);
  c.class_type = Chara_GetClassType(c.chara_no);
  c.label = Chara_GetStatusLabel(c.chara_no);
  c.second_label = c.record ? c.record->second_label : 0;
  c.icon = Chara_GetStatusIcon(c.chara_no);
  c.affection = Chara_GetAffection(c.chara_no);
}

int16_t MemberAt(int slot) { return Squad_GetMember(g_chara.squad, static_cast<int16_t>(slot)); }

// When this holds, every member search returns -1 without reading the squad.
bool HasNoSquadPlace() { return g_chara.squad < 0 || g_chara.slot < 0 || g_chara.slot >= kSlots; }

// The first slot of `order` holding a member, its member or -1.
template <size_t N>
int16_t FirstMember(const int (&order)[N], int count) {
  // Only a member number above 0 counts, so 0 or a negative value marks an empty slot.
  for (int i = 0; i < count; ++i)
    if (MemberAt(order[i]) > 0) return MemberAt(order[i]);
  return -1;
}

void BuildPanels(StatusTask* t, int16_t frames) {
  const int16_t panel2 = Texture_LoadFileVram(STATUS_PANEL2_PICTURE, -1);
  const int16_t factions = Texture_LoadFileVram(STATUS_FACTION_PICTURE, -1);
  const int16_t classes = Texture_LoadFileVram(STATUS_CLASS_PICTURE, -1);
  const int16_t labels = Texture_LoadFileVram(STATUS_LABEL_PICTURE, -1);
  const int16_t icons = Texture_LoadFileVram(STATUS_ICON_PICTURE, -1);
  const StatusChara& c = g_chara;

  // The arrows sit at the screen's left edge (x 0) and right edge (x 620). Each has a lit copy cut
  // 40 pixels further along the atlas and shown only on hover.
  DispSprite(&t->left, frames, 112, 205, 20, 51, 0, 232);
  DispSprite(&t->left_lit, frames, 152, 205, 20, 51, 0, 232);
  DispSprite(&t->right, frames, 132, 205, 20, 51, 620, 232);
  DispSprite(&t->right_lit, frames, 172, 205, 20, 51, 620, 232);
  DispSprite(&t->ret, frames, 0, 235, 56, 21, 0, 0);
  PlaceCentred(&t->ret, 564, 456);
  DispSprite(&t->ret_lit, frames, 0, 235, 56, 21, 0, 0);
  PlaceCentred(&t->ret_lit, 564, 456);
  // The lit return button is blended differently and starts hidden; Status_StepInput shows it only
  // while the pointer is over the button.
  t->ret_lit.SetBlendMode(3);
  t->ret_lit.SetVisible(0);

  // Panel 1: figures and the faction label.
  const float p1x = 32, p1y = 279, p1cx = p1x + 118, p1cy = p1y + 80;
  // All four panel-1 pieces use the panel centre (150, 359) as the common point they are placed
  // about.
  DispSprite(&t->panel1[P1_FRAME], frames, 0, 0, 236, 160, 0, 0);
  DispNumber(&t->panel1[P1_TOTAL], c.total_cost);
  DispNumber(&t->panel1[P1_WORTH], c.class_worth);
  const bool faction_shown = c.faction >= 0 && c.faction <= 12;
  // Faction n takes the atlas row 20 × (n − 1), so faction 4 gives y 60. Faction 0 reuses the
  // first row, and values outside 0 to 12 are hidden.
  const float fy = c.faction >= 1 ? 20.0f * static_cast<float>(c.faction - 1) : 0;
  DispSprite(&t->panel1[P1_FACTION], factions, 0, faction_shown ? fy : 0, 178, 20, 0, 0);
  if (!faction_shown) t->panel1[P1_FACTION].SetVisible(0);
  DispPlaceAbout(&t->panel1[P1_FRAME], p1x, p1y, p1cx, p1cy);
  DispPlaceAbout(&t->panel1[P1_TOTAL], p1x + 201, p1y + 29, p1cx, p1cy);
  DispPlaceAbout(&t->panel1[P1_WORTH], p1x + 154, p1y + 77, p1cx, p1cy);
  DispPlaceAbout(&t->panel1[P1_FACTION], p1x + 50, p1y + 133, p1cx, p1cy);

  // Panel 2: class name, the two labels and the status icon.
  const float p2x = 436, p2y = 67, p2cx = p2x + 92, p2cy = p2y + 92;
  DispSprite(&t->panel2[P2_FRAME], panel2, 0, 0, 184, 184, 0, 0);
  DispSprite(&t->panel2[P2_CLASS], classes, 0, 0, 122, 20, 0, 0);
  Cell cell{};
  // ClassName_CellOrigin writes the cell corner and reports whether a cell exists; without one,
  // the class sprite is hidden.
  const bool named = ClassName_CellOrigin(ClassName_Cell(c.class_type, c.chara_class), &cell.x, &cell.y);
  ShowCell(&t->panel2[P2_CLASS], cell, named);
  DispSprite(&t->panel2[P2_LABEL], labels, 52, 0, 52, 20, 0, 0);
  DispSprite(&t->panel2[P2_SECOND], labels, 0, 0, 52, 20, 0, 0);
  int16_t label = c.label, second = c.second_label;
  bool label_shown = true;
  // A label outside 0 to 33 is replaced by the hidden cell 33, and the second label is forced to
  // 10.
  if (label < 0 || label > 33) {
    label = 33;
    label_shown = false;
    second = 10;
  }
  if (second < 0) second = 10;
  ShowCell(&t->panel2[P2_LABEL], LabelCell(label), label_shown);
  // A second label above 10 is hidden. A negative one has already become 10, which shows the cell
  // at y 180.
  ShowCell(&t->panel2[P2_SECOND], SecondLabelCell(second), second <= 10);
  DispSprite(&t->panel2[P2_ICON], icons, 0, 0, 100, 20, 0, 0);
  // Status icons 1 to 3 take rows 0, 20 and 40; any other value hides the icon.
  const bool icon_shown = c.icon >= 1 && c.icon <= 3;
  ShowCell(&t->panel2[P2_ICON], Cell{0, icon_shown ? 20.0f * static_cast<float>(c.icon - 1) : 0}, icon_shown);
  DispPlaceAbout(&t->panel2[P2_FRAME], p2x, p2y, p2cx, p2cy);
  DispPlaceAbout(&t->panel2[P2_CLASS], p2x + 30, p2y + 28, p2cx, p2cy);
  DispPlaceAbout(&t->panel2[P2_SECOND], p2x + 32, p2y + 76, p2cx, p2cy);
  DispPlaceAbout(&t->panel2[P2_LABEL], p2x + 84, p2y + 76, p2cx, p2cy);
  DispPlaceAbout(&t->panel2[P2_ICON], p2x + 42, p2y + 125, p2cx, p2cy);
}

// Every object of a set one step larger; true once all stand at full size.
template <size_t N>
bool Grow(DispObj (&objs)[N]) {
  // Every sprite in the set is stepped each frame, even after one is found short of full size, so
  // all of them grow together.
  bool in = true;
  for (DispObj& o : objs)
    if (o.ScaleToward(kGrow, 1) != -1) in = false;
  return in;
}

void Request(StatusTask* t, int16_t scene) {
  // Marking the task done stops Status_TaskMain from running either step again while the scene
  // change is pending.
  System_RequestScene(scene, 1);
  t->done = 1;
}

void Show(StatusTask* t, int16_t chara) {
  // A search that found nobody (-1) requests nothing.
  if (chara <= 0) return;
  // The same scene is requested again with a new menu character, so Status_Init rebuilds
  // everything for that member.
  System_SetMenuChara(chara);
  Request(t, SCENE_STATUS);
}

// Navigation between the members of the squad; true when it took this frame.
bool UpdateNavigation(StatusTask* t) {
  // The lit arrows are hidden at the start of every frame, so a highlight lasts only while the
  // pointer stays over an arrow.
  t->left_lit.SetVisible(0);
  t->right_lit.SetVisible(0);
  if (System_GetMenuContext() == STATUS_CONTEXT_SCRIPT || !t->has_navigation) return false;
  t->left.PulseAlpha(0, 255);
  t->right.PulseAlpha(0, 255);
  const bool over_right = t->right.HitTest(t->mouse) != 0, over_left = t->left.HitTest(t->mouse) != 0;
  const bool click = Key_CheckClick(CLICK_DECIDE) != 0;
  // The right arrow is checked before the left, so a frame where both are triggered moves to the
  // next member.
  if (Key_CheckRelease(SCAN_RIGHT) || (over_right && click)) {
    Show(t, Status_FindNextMember());
    return true;
  }
  if (Key_CheckRelease(SCAN_LEFT) || (over_left && click)) {
    Show(t, Status_FindPrevMember());
    return true;
  }
  if (over_right) {
    t->right_lit.SetAlpha(255, 0);
    t->right_lit.SetVisible(1);
  } else if (over_left) {
    t->left_lit.SetAlpha(255, 0);
    t->left_lit.SetVisible(1);
  }
  return false;
}

}  // namespace

const StatusChara& Status_GetChara() { return g_chara; }

// The search walks the slots after the character's own and then wraps to the start; from slot 1
// the order is 2 then 0, from slot 0 it is 1 then 2.
int16_t Status_FindNextMember() {
  if (HasNoSquadPlace()) return -1;
  const int s = g_chara.slot;
  int order[kSlots];
  int n = 0;
  for (int k = s + 1; k < kSlots; ++k) order[n++] = k;
  for (int k = 0; k < s; ++k) order[n++] = k;
  return FirstMember(order, n);
}

int16_t Status_FindPrevMember() {
  if (HasNoSquadPlace()) return -1;
  const int s = g_chara.slot;
  int order[kSlots];
  int n = 0;
  // From slot 1 the order is 0 then 2, and from slot 2 it is 1 then 0.
  for (int k = s - 1; k >= 0; --k) order[n++] = k;
  for (int k = kSlots - 1; k > s; --k) order[n++] = k;
  return FirstMember(order, n);
}

// The other slots are checked in ascending order. Status_Init only uses this to decide whether the
// arrows appear at all.
int16_t Status_FindOtherMember() {
  if (HasNoSquadPlace()) return -1;
  int order[kSlots];
  int n = 0;
  for (int k = 0; k < kSlots; ++k)
    if (k != g_chara.slot) order[n++] = k;
  return FirstMember(order, n);
}

void Status_SceneEntry() { Task_StartScene<StatusTask>(Status_TaskMain, Status_Init, "status screen"); }

void Status_TaskMain() {
  // The mouse is copied even after done is set, so the stored position never goes stale.
  auto* t = static_cast<StatusTask*>(Task_GetBuffer());
  const int32_t* mouse = Key_GetMousePos();
  t->mouse[0] = mouse[0];
  t->mouse[1] = mouse[1];
  if (t->done) return;
  if (t->state == 0)
    Status_StepOpen(t);
  else
    Status_StepInput(t);
}

void Status_Init(StatusTask* t) {
  Digit_SetDefaultFont(kDigitFont);
  t->done = 0;
  t->state = 0;
  t->mouse[0] = t->mouse[1] = -1;
  // Saved at start-up, this is the scene the return button goes back to.
  t->return_scene = System_GetReturnScene();
  ReadChara();
  const StatusChara& c = g_chara;

  const int16_t back = Texture_LoadFileVram(STATUS_BACK_PICTURE, -1);
  Part_SetTextureSize(back, -1, 1024, 1024);
  DispSprite(&t->background, back, 0, 0, 640, 480, 0, 0);

  const int16_t big = Status_BigPortraitPicture(c.portrait);
  const int16_t portrait = big >= 0 ? Texture_LoadFileVram(big, -1) : -1;
  Part_SetTextureSize(portrait, -1, 512, 512);
  DispSprite(&t->portrait, portrait, 0, 0, 512, 512, 0, 0);
  DispPlaceAbout(&t->portrait, 64, 0, 320, 512);
  if (portrait < 0) t->portrait.SetVisible(0);
  const int16_t frames = Texture_LoadFileVram(STATUS_FRAMES_PICTURE, -1);
  DispSprite(&t->banner, frames, 0, 174, 254, 31, 0, 0);
  DispPlaceAbout(&t->banner, 193, 18, 320, 49);
  CharaPicture(&t->name, Status_NamePicture(c.face), 256, 26, 0, 0);
  DispPlaceAbout(&t->name, 193, 21, 321, 47);
  CharaPicture(&t->profile, Status_ProfilePicture(c.face), 210, 216, 0, 0);
  PlaceCentred(&t->profile, 412, 249);
  t->has_affection =
      CharaPicture(&t->affection, Status_AffectionPicture(c.chara_no, c.affection), 242, 232, 0, 0) ? 1 : 0;
  PlaceCentred(&t->affection, 3, 39);
  // This face never shows an affection picture, even if one loaded.
  if (c.face == kFacelessAffection) {
    t->affection.SetVisible(0);
    t->has_affection = 0;
  }
  BuildPanels(t, frames);

  // The portrait, banner and name start transparent and squeezed to zero width, at four or three
  // times their height. The opening step brings both scales back to 1; for example, width rises by
  // 0.05 a frame, which takes 20 frames.
  for (DispObj* o : {&t->portrait, &t->banner, &t->name}) o->SetAlpha(0, 0);
  t->portrait.SetScaleXY(0, 4);
  t->banner.SetScaleXY(0, 3);
  t->name.SetScaleXY(0, 3);
  for (DispObj* o : {&t->profile, &t->affection, &t->ret, &t->ret_lit}) o->SetScale(0);
  for (DispObj& o : t->panel1) o.SetScale(0);
  for (DispObj& o : t->panel2) o.SetScale(0);
  for (DispObj* o : {&t->left, &t->right, &t->left_lit, &t->right_lit}) o->SetAlpha(0, kNavPulse);
  t->left_lit.SetVisible(0);
  t->right_lit.SetVisible(0);
  // The arrows are only offered when another squad slot holds a member.
  t->has_navigation = Status_FindOtherMember() > 0 ? 1 : 0;
  if (!t->has_navigation) {
    t->left.SetVisible(0);
    t->right.SetVisible(0);
  }
}

void Status_StepOpen(StatusTask* t) {
  bool in = true;
  // Records whether any step has not yet reached its target, which the step reports by returning
  // something other than -1.
  auto arrive = [&](int r) {
    if (r != -1) in = false;
  };
  arrive(t->portrait.ScaleXToward(0.05f, 1));
  arrive(t->portrait.ScaleYToward(-0.15f, 1));
  arrive(t->portrait.AddAlpha(kFade, 255));
  for (DispObj* o : {&t->banner, &t->name}) {
    arrive(o->ScaleXToward(0.05f, 1));
    arrive(o->ScaleYToward(-0.1f, 1));
    arrive(o->AddAlpha(kFade, 255));
  }
  if (!in) return;
  // The short-circuit makes these stages run in order: panel 1 grows fully, then panel 2, then the
  // profile, and finally the affection picture and return button together.
  if (!Grow(t->panel1) || !Grow(t->panel2)) return;
  if (t->profile.ScaleToward(kGrow, 1) != -1) return;
  const bool affection_in = !t->has_affection || t->affection.ScaleToward(kGrow, 1) == -1;
  // The hidden lit button is scaled alongside the return button, but only the return button's
  // progress decides when input begins.
  t->ret_lit.ScaleToward(kGrow, 1);
  const bool ret_in = t->ret.ScaleToward(kGrow, 1) == -1;
  if (affection_in && ret_in) t->state = 1;
}

void Status_StepInput(StatusTask* t) {
  if (UpdateNavigation(t)) return;
  t->ret_lit.SetVisible(0);
  // Cancel from a script-opened screen goes back to the scene the system reports now; from
  // anywhere else it goes to the skill screen.
  if (Key_CheckClick(CLICK_CANCEL)) {
    Request(
        t, System_GetMenuContext() == STATUS_CONTEXT_SCRIPT ? System_GetReturnScene() : int16_t{SCENE_SKILL});
    return;
  }
  // Clicking the return button goes to the scene saved at start-up.
  if (!t->ret.HitTest(t->mouse)) return;
  if (Key_CheckClick(CLICK_DECIDE))
    Request(t, t->return_scene);
  else
    t->ret_lit.SetVisible(1);
}
