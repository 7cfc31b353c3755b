/*
 * Runs the picture gallery as a per-frame state machine: CgGallery_Update reads the mouse and
 * hands the update to one handler chosen by state. Each fade handler steps a shared 0..255 fade
 * value and moves the state on once it is full. Captions, numbers and thumbnails come in two sets,
 * so a new tab or page is built in the back set and cross-faded over the front one. Two
 * full-screen displays swap the same way for pictures. Display A borrows the atlas texture, so the
 * frame stays hidden while a picture is viewed and the atlas is restored when the view closes.
 */
#include "screens/extras/cg_gallery.h"

#include <algorithm>

#include "COMMON_TASK/part.h"
#include "COMMON_TASK/window.h"
#include "OBJECT/texture.h"
#include "SYSTEM/driver/driver.h"
#include "SYSTEM/system.h"
#include "SYSTEM/system_sound.h"
#include "SYSTEM/task_manager.h"
#include "adv/adv_layers.h"

namespace {

// Size of the atlas and the blank texture, and the size every variant picture is stretched to on
// load.
constexpr float kAtlasSize = 1024.0f;
// A fade runs 0, 10, ... 250 and then caps at 255, so every fade takes 26 updates.
constexpr int16_t kFadeStep = 10;
// Scale change per update: from 0, zoom-in reaches 1 after about 20 updates, before the 26-update
// fade ends, so the fade decides when zoom-in and close finish.
constexpr float kZoomStep = 0.05f;
// Pixels per update that the source window moves on each axis while scrolling.
constexpr float kScrollStep = 5.0f;
constexpr float kScreenW = 640, kScreenH = 480;
// Grey tint for unlocked thumbnails at rest; the one under the mouse is set to full white.
constexpr uint8_t kTint = 160;
constexpr int16_t kGalleryMusic = 0;
constexpr int16_t kDigitFont = 1;

struct Src {
  float x, y;
};
// Atlas top-left of each tab's 130 x 36 marker, by tab number; the hover sprite is cut from the
// same place.
constexpr Src kTabSource[CG_TAB_MAX] = {{640, 0},   {640, 40}, {640, 80}, {640, 120}, {640, 160},
                                        {640, 200}, {770, 0},  {770, 40}, {640, 240}};
// Atlas top-left of each tab's 162 x 26 caption, by tab number; ShowTab points a caption set at
// it.
constexpr Src kCaptionSource[CG_TAB_MAX] = {{640, 276}, {640, 302}, {640, 354}, {640, 328}, {640, 380},
                                            {640, 406}, {640, 458}, {640, 484}, {640, 432}};

// Every sprite starts at alpha 0, so nothing shows until a fade or an explicit SetAlpha raises it.
void Sprite(DispObj* o, int16_t texture, float sx, float sy, float w, float h, float x, float y) {
  o->Init();
  o->SetTexture(texture);
  o->CreateSprite(sx, sy, w, h);
  o->SetPosition(x, y);
  o->SetAlpha(0, 0);
}

void Number(DispObj* o, int32_t value, float x, float y) {
  o->Init();
  o->CreateNumber(value);
  o->SetPosition(x, y);
  o->SetAlpha(0, 0);
}

bool Over(const CgGallery* g, float x, float y, float w, float h) {
  return Part_HitTestRect(x, y, w, h, g->mouse) != 0;
}

const CgTab& Tab(const CgGallery* g) { return CG_TAB_TABLE[g->tab]; }
const CgEntry& Entry(const CgGallery* g) { return Tab(g).entries[g->entry]; }
// Such an entry is scrolled once in the view before it moves on to its next variant.
bool Larger(const CgEntry& e) { return e.width > kScreenW || e.height > kScreenH; }

// The caption and its three numbers move together, so a tab cross-fade handles them as one set.
void SetCaptionAlpha(CgGallery* g, int set, int16_t a) {
  for (DispObj* o : {&g->caption[set], &g->percent[set], &g->page_no[set], &g->page_count[set]})
    o->SetAlpha(a, 0);
}

void SetThumbsAlpha(CgGallery* g, int set, int16_t a) {
  for (CgThumb& t : g->thumbs[set])
    if (t.present) t.obj.SetAlpha(a, 0);
}

// The frame: everything drawn from the atlas but the thumbnails and the displays.
void SetFrameAlpha(CgGallery* g, int16_t a) {
  for (DispObj* o : {&g->background, &g->panel, &g->prev, &g->next, &g->tab_marker[g->tab]})
    o->SetAlpha(a, 0);
  // Only the front caption set counts as frame; the back set is faded on its own during a tab
  // change.
  SetCaptionAlpha(g, g->front_caption, a);
}

// Sets visibility for the same objects SetFrameAlpha fades: hidden while a picture is viewed,
// shown again on close.
void ShowFrame(CgGallery* g, int16_t visible) {
  for (DispObj* o : {&g->background, &g->panel, &g->prev, &g->next, &g->tab_marker[g->tab]})
    o->SetVisible(visible);
  for (DispObj* o : {&g->caption[g->front_caption], &g->percent[g->front_caption],
                     &g->page_no[g->front_caption], &g->page_count[g->front_caption]})
    o->SetVisible(visible);
}

// One fade step; true once it has reached 255.
bool StepFade(CgGallery* g) {
  g->fade = static_cast<int16_t>(std::min(g->fade + kFadeStep, 255));
  return g->fade >= 255;
}

// Fills thumbnail set `set` with up to `count` entries of `tab` from entry `first` on; slots past
// either limit are marked absent and hidden.
void FillThumbnails(CgGallery* g, int tab, int count, int set, int first) {
  const CgTab& t = CG_TAB_TABLE[tab];
  for (int j = 0; j < CG_PAGE_SIZE; ++j) {
    CgThumb& th = g->thumbs[set][j];
    // A texture the slot recorded from the last fill is released, except the shared locked
    // picture, which every locked slot reuses.
    if (th.obj.source_texture >= 0 && th.obj.source_texture != g->locked) th.obj.ReleaseTexture(0);
    th.obj.source_texture = -1;
    if (j >= count || first + j >= t.count) {
      th.present = 0;
      th.unlocked = 0;
      th.obj.SetVisible(0);
      continue;
    }
    const CgEntry& e = t.entries[first + j];
    th.entry = static_cast<int16_t>(first + j);
    th.present = 1;
    th.unlocked = 0;
    // Locked here means that no variant of the entry has been seen.
    if (CgGallery_IsUnlocked(e)) {
      const int16_t picture = Texture_LoadFile(e.thumbnail, -1);
      if (picture >= 0) {
        // The thumbnail is stretched to 64 x 64, the size of the blank texture each slot was made
        // with.
        Texture_SetWidth(picture, 64);
        Texture_SetHeight(picture, 64);
        th.obj.CopyTexture(picture);
        th.obj.SetColor(kTint, kTint, kTint);
        th.unlocked = 1;
      }
    }
    // A locked entry, or one whose thumbnail cannot be loaded, looks locked.
    if (!th.unlocked) {
      // With no locked picture loaded, the slot keeps the texture it currently has.
      if (g->locked >= 0) th.obj.CopyTexture(g->locked);
      th.obj.SetColor(255, 255, 255);
    }
    th.obj.SetVisible(1);
  }
}

// Builds a tab into caption and thumbnail set `set`: its caption, its first page, page 1 of its
// page count and its unlocked percent. Callers set the alpha themselves.
void ShowTab(CgGallery* g, int tab, int set) {
  const CgTab& t = CG_TAB_TABLE[tab];
  const FloatPair pos{kCaptionSource[tab].x, kCaptionSource[tab].y}, size{162, 26};
  g->caption[set].SetSourceRect(&pos, &size);
  g->caption[set].SetVisible(1);
  FillThumbnails(g, tab, std::min<int>(t.count, CG_PAGE_SIZE), set, 0);
  g->page_count[set].SetNumber(t.pages);
  g->page_no[set].SetNumber(1);
  g->percent[set].SetNumber(CgGallery_GetPercent(tab));
  for (DispObj* o : {&g->page_count[set], &g->page_no[set], &g->percent[set]}) o->SetVisible(1);
  g->page = 1;
}

// Once leaving is set, CgGallery_Update stops dispatching, so no more input is taken while the
// title scene is requested.
void Leave(CgGallery* g) {
  System_RequestScene(SCENE_TITLE, 1);
  g->leaving = 1;
}

// Loads the next seen variant into the back display and brings it to the front;
// false when none follows. A picture that cannot be loaded leaves the display on what
// it showed.
bool ShowNextVariant(CgGallery* g) {
  const CgEntry& e = Entry(g);
  const int v = CgGallery_FindSeenVariant(e, g->next_variant);
  if (v < 0) return false;
  // The back display is filled and then becomes the front through the swap; the caller decides how
  // the two are faded.
  DispObj& back = g->display[g->back_display];
  const int16_t picture = Texture_LoadFile(e.pictures[v], -1);
  if (picture >= 0) {
    Texture_SetWidth(picture, static_cast<uint16_t>(kAtlasSize));
    Texture_SetHeight(picture, static_cast<uint16_t>(kAtlasSize));
    back.CopyTexture(picture);
    // One texture is kept per variant slot: loading the same slot again releases the earlier one,
    // and UpdateClose releases them all.
    if (g->variant_textures[v] >= 0) Texture_Release(g->variant_textures[v]);
    g->variant_textures[v] = picture;
  }
  const FloatPair origin{0, 0};
  // A new picture starts with its window at the top-left, which is where scrolling starts and
  // ends.
  back.SetSourcePos(&origin);
  back.SetVisible(1);
  // The next search starts after this variant, so repeated calls walk through the seen variants in
  // order.
  g->next_variant = static_cast<int16_t>(v + 1);
  std::swap(g->front_display, g->back_display);
  return true;
}

void RestoreBorrowed(CgGallery* g) {
  // Pictures were copied into these two textures; copying from their sources gives the atlas and
  // the blank texture their own contents back.
  ZizarezTexture_Copy(g->atlas, Ui_SourceOf(g->atlas));
  ZizarezTexture_Copy(g->blank, Ui_SourceOf(g->blank));
}

void BeginClose(CgGallery* g) {
  // The frame draws from the atlas: a picture shown from it moves to the other
  // display before the atlas gets its own pixels back.
  if (g->front_display == 0) {
    DispObj& a = g->display[0];
    DispObj& b = g->display[1];
    // B takes A's pixels, window, scale and alpha, so the swap cannot be seen.
    ZizarezTexture_Copy(b.vram_texture, a.vram_texture);
    const FloatPair pos{a.src_x, a.src_y};
    b.SetSourcePos(&pos);
    b.SetScale(a.scale);
    b.SetAlpha(a.alpha, 0);
    b.SetVisible(1);
    a.SetVisible(0);
    g->front_display = 1;
    g->back_display = 0;
  }
  // Restored here because the frame, which draws from the atlas, fades back in during the close.
  ZizarezTexture_Copy(g->atlas, Ui_SourceOf(g->atlas));
  g->fade = 0;
  ShowFrame(g, 1);
  SetFrameAlpha(g, 0);
  // UpdateClose then shrinks and fades the picture while the frame and the thumbnails fade back
  // in.
  g->state = CG_CLOSE;
}

void UpdateFadeIn(CgGallery* g) {
  const bool done = StepFade(g);
  SetFrameAlpha(g, g->fade);
  SetThumbsAlpha(g, g->front_thumbs, g->fade);
  if (done) g->state = CG_BROWSE;
}

void ChangePage(CgGallery* g, int dir) {
  const CgTab& t = Tab(g);
  g->page = static_cast<int16_t>(std::clamp(g->page + dir, 1, static_cast<int>(t.pages)));
  // The new page goes into the back thumbnail set, which becomes the front at once; UpdatePageFade
  // fades it in over the old set.
  const int other = 1 - g->front_thumbs;
  const int first = (g->page - 1) * CG_PAGE_SIZE;
  // Example with 20 slots a page: page 2 of a 27-entry tab gives first 20 and a count of 7.
  FillThumbnails(g, g->tab, std::min(t.count - first, CG_PAGE_SIZE), other, first);
  SetThumbsAlpha(g, other, 0);
  g->front_thumbs = static_cast<int16_t>(other);
  g->page_no[g->front_caption].SetNumber(g->page);
  g->fade = 0;
  g->state = CG_PAGE_FADE;
}

// Browse handler: it checks cancel, the exit button, the tabs, the thumbnails and the page arrows
// in that order, and stops at the first one the mouse is over, so only one highlight and one click
// act per update.
void UpdateInput(CgGallery* g) {
  // Highlights are cleared on every update and set again only for what the mouse is over now.
  g->exit_lit.SetVisible(0);
  g->prev_lit.SetVisible(0);
  g->next_lit.SetVisible(0);
  for (DispObj& h : g->tab_hover) h.SetVisible(0);
  for (CgThumb& t : g->thumbs[g->front_thumbs])
    if (t.present && t.unlocked) t.obj.SetColor(kTint, kTint, kTint);
  if (Key_CheckClick(CLICK_CANCEL)) {
    Leave(g);
    return;
  }
  const bool click = Key_CheckClick(CLICK_DECIDE) != 0;
  if (Over(g, 54, 428, 58, 34)) {
    g->exit_lit.SetVisible(1);
    if (click) Leave(g);
    return;
  }
  for (int i = 0; i < CG_TAB_MAX; ++i) {
    // Tab hit areas are 40 px apart from y 65, the same places Init gives the markers.
    if (!Over(g, 52, 65.0f + 40.0f * i, 130, 36)) continue;
    g->tab_hover[i].SetVisible(1);
    if (!click) return;
    g->page = 1;
    if (i == g->tab) return;
    // The old marker goes at once and the new one appears opaque; only the captions and thumbnails
    // cross-fade, starting from alpha 0.
    g->tab_marker[g->tab].SetVisible(0);
    const int back = 1 - g->front_caption;
    ShowTab(g, i, back);
    SetCaptionAlpha(g, back, 0);
    SetThumbsAlpha(g, 1 - g->front_thumbs, 0);
    g->tab = static_cast<int16_t>(i);
    g->tab_marker[i].SetVisible(1);
    g->tab_marker[i].SetAlpha(255, 0);
    g->fade = 0;
    g->state = CG_TAB_FADE;
    return;
  }
  for (CgThumb& t : g->thumbs[g->front_thumbs]) {
    // Locked and empty slots do not react to the mouse.
    if (!t.present || !t.unlocked || !t.obj.HitTest(g->mouse)) continue;
    t.obj.SetColor(255, 255, 255);
    if (!click) return;
    g->entry = t.entry;
    g->next_variant = 0;
    // The first seen variant goes into a display, which then grows from scale 0 while the browse
    // screen fades out.
    if (!ShowNextVariant(g)) return;
    DispObj& d = g->display[g->front_display];
    d.SetScale(0);
    d.SetAlpha(0, 0);
    g->fade = 0;
    g->state = CG_ZOOM_IN;
    return;
  }
  const CgTab& tab = Tab(g);
  // Arrows are checked only for a tab of more than one page, and each only where a page lies in
  // its direction.
  if (tab.pages <= 1) return;
  if (g->page > 1 && Over(g, 470, 400, 24, 30)) {
    g->prev_lit.SetVisible(1);
    if (click) ChangePage(g, -1);
  } else if (g->page < tab.pages && Over(g, 540, 400, 24, 30)) {
    g->next_lit.SetVisible(1);
    if (click) ChangePage(g, 1);
  }
}

void UpdateTabFade(CgGallery* g) {
  const bool done = StepFade(g);
  const int old_caption = g->front_caption, old_thumbs = g->front_thumbs;
  // Old sets fade out as the new ones fade in, so their two alphas always add up to 255.
  SetCaptionAlpha(g, old_caption, static_cast<int16_t>(255 - g->fade));
  SetThumbsAlpha(g, old_thumbs, static_cast<int16_t>(255 - g->fade));
  SetCaptionAlpha(g, 1 - old_caption, g->fade);
  SetThumbsAlpha(g, 1 - old_thumbs, g->fade);
  if (!done) return;
  // Once the fade is done, the old sets are hidden and the new ones become the front.
  for (DispObj* o : {&g->caption[old_caption], &g->percent[old_caption], &g->page_no[old_caption],
                     &g->page_count[old_caption]})
    o->SetVisible(0);
  for (CgThumb& t : g->thumbs[old_thumbs]) t.obj.SetVisible(0);
  g->front_caption = static_cast<int16_t>(1 - old_caption);
  g->front_thumbs = static_cast<int16_t>(1 - old_thumbs);
  g->state = CG_BROWSE;
}

void UpdatePageFade(CgGallery* g) {
  const bool done = StepFade(g);
  // ChangePage already made the new page the front, so here the front fades in and the back fades
  // out.
  SetThumbsAlpha(g, g->front_thumbs, g->fade);
  SetThumbsAlpha(g, 1 - g->front_thumbs, static_cast<int16_t>(255 - g->fade));
  if (!done) return;
  for (CgThumb& t : g->thumbs[1 - g->front_thumbs]) t.obj.SetVisible(0);
  g->state = CG_BROWSE;
}

// Zoom-in ends when the fade is at 255 and the scale at 1. The frame is then hidden for viewing,
// since a later variant may be copied into display A, whose texture is the atlas the frame is cut
// from.
void UpdateZoomIn(CgGallery* g) {
  const bool done = StepFade(g);
  DispObj& d = g->display[g->front_display];
  d.SetAlpha(g->fade, 0);
  d.SetScale(std::min(d.scale + kZoomStep, 1.0f));
  SetFrameAlpha(g, static_cast<int16_t>(255 - g->fade));
  SetThumbsAlpha(g, g->front_thumbs, static_cast<int16_t>(255 - g->fade));
  if (!done || d.scale < 1.0f) return;
  ShowFrame(g, 0);
  for (CgThumb& t : g->thumbs[g->front_thumbs]) t.obj.SetVisible(0);
  g->state = CG_VIEW;
}

// View handler: decide first scrolls an oversized picture once, then shows the next seen variant,
// and closes when none is left. Cancel closes at any time.
void UpdateView(CgGallery* g) {
  if (Key_CheckClick(CLICK_CANCEL)) {
    BeginClose(g);
    return;
  }
  if (!Key_CheckClick(CLICK_DECIDE)) return;
  // An oversized entry scrolls again before each variant moves on, because scrolled is cleared
  // whenever a new variant is shown.
  if (Larger(Entry(g)) && !g->scrolled) {
    g->state = CG_SCROLL;
    return;
  }
  if (CgGallery_FindSeenVariant(Entry(g), g->next_variant) >= 0 && ShowNextVariant(g)) {
    g->scrolled = 0;
    DispObj& front = g->display[g->front_display];
    front.SetScale(1);
    front.SetAlpha(g->front_display == 0 ? 255 : 0, 0);
    g->fade = 0;
    g->state = CG_VARIANT_FADE;
    return;
  }
  BeginClose(g);
}

void UpdateVariantFade(CgGallery* g) {
  const bool done = StepFade(g);
  // Display A lies below B: over a new A the old B fades out, a new B fades in.
  if (g->front_display == 0)
    g->display[1].SetAlpha(static_cast<int16_t>(255 - g->fade), 0);
  else
    g->display[1].SetAlpha(g->fade, 0);
  if (!done) return;
  // The display now at the back holds the old variant and is hidden once the fade ends.
  g->display[g->back_display].SetVisible(0);
  g->state = CG_VIEW;
}

// Close handler: the front display, which BeginClose has made B, shrinks and fades while the frame
// and the thumbnails, shown again, fade in.
void UpdateClose(CgGallery* g) {
  const bool done = StepFade(g);
  DispObj& d = g->display[g->front_display];
  d.SetAlpha(static_cast<int16_t>(255 - g->fade), 0);
  d.SetScale(std::max(d.scale - kZoomStep, 0.0f));
  SetFrameAlpha(g, g->fade);
  for (CgThumb& t : g->thumbs[g->front_thumbs])
    if (t.present) t.obj.SetVisible(1);
  SetThumbsAlpha(g, g->front_thumbs, g->fade);
  if (!done || d.scale > 0.0f) return;
  for (DispObj& x : g->display) x.SetVisible(0);
  // Both borrowed textures get their own contents back, and each kept variant texture is released.
  RestoreBorrowed(g);
  for (int16_t& t : g->variant_textures) {
    if (t >= 0) Texture_Release(t);
    t = -1;
  }
  // The displays go back to the state Init gave them, so the next zoom-in again starts by loading
  // into B.
  g->front_display = 0;
  g->back_display = 1;
  g->display[0].SetAlpha(255, 0);
  g->display[0].SetScale(1);
  g->display[1].SetAlpha(0, 0);
  g->display[1].SetScale(0);
  g->scrolled = 0;
  g->state = CG_BROWSE;
}

// The source window's far corner for the current entry: across for a wide picture no
// taller than the screen, else down.
FloatPair ScrollEnd(const CgGallery* g) {
  const CgEntry& e = Entry(g);
  // Examples: 1280 x 480 ends at (640, 0); 640 x 960 ends at (0, 480); 800 x 600 is taller than
  // the screen and ends at (0, 120).
  if (e.height <= kScreenH && e.width > kScreenW) return {static_cast<float>(e.width) - kScreenW, 0};
  return {0, std::max(static_cast<float>(e.height) - kScreenH, 0.0f)};
}

// Moves the window at most kScrollStep per axis and lands exactly on the target, so the equality
// test can end the scroll; 640 px take 128 updates.
bool StepWindow(DispObj* d, FloatPair target) {
  auto toward = [](float v, float t) {
    return v < t ? std::min(v + kScrollStep, t) : std::max(v - kScrollStep, t);
  };
  const FloatPair pos{toward(d->src_x, target.x), toward(d->src_y, target.y)};
  d->SetSourcePos(&pos);
  return d->src_x == target.x && d->src_y == target.y;
}

void UpdateScroll(CgGallery* g) {
  // The window runs out to the far corner, waits there for a click, then runs back to the origin
  // before the view resumes.
  if (StepWindow(&g->display[g->front_display], ScrollEnd(g))) g->state = CG_SCROLL_WAIT;
}

void UpdateScrollWait(CgGallery* g) {
  if (Key_CheckClick(CLICK_DECIDE) || Key_CheckClick(CLICK_CANCEL)) g->state = CG_SCROLL_BACK;
}

void UpdateScrollBack(CgGallery* g) {
  if (!StepWindow(&g->display[g->front_display], {0, 0})) return;
  // With scrolled set, the next decide in the view goes on to the next variant instead of
  // scrolling again.
  g->scrolled = 1;
  g->state = CG_VIEW;
}

}  // namespace

// Starts the scene's task on a CgGallery buffer, set up by CgGallery_Init and updated each frame
// through CgGallery_TaskMain.
void CgGallery_SceneEntry() { Task_StartScene<CgGallery>(CgGallery_TaskMain, CgGallery_Init, "cg gallery"); }

void CgGallery_Init(CgGallery* g) {
  Sound_PlayBgm(kGalleryMusic, 0, 0);
  Digit_SetDefaultFont(kDigitFont);
  g->state = CG_FADE_IN;
  g->tab = 0;
  g->page = 1;
  g->front_caption = g->front_thumbs = 0;
  g->entry = -1;
  g->next_variant = 0;
  g->front_display = 0;
  g->back_display = 1;
  g->fade = 0;
  g->scrolled = g->leaving = 0;
  // Stays at -1 until the first update reads the real mouse position.
  g->mouse[0] = g->mouse[1] = -1;
  // -1 marks a variant slot with no texture, which ShowNextVariant and UpdateClose test before
  // releasing.
  for (int16_t& t : g->variant_textures) t = -1;
  g->event_count = Adv_GetEventCgCount();

  // The atlas is loaded into video memory and serves as display A's texture; the blank 1024 x 1024
  // texture serves display B.
  g->atlas = Texture_LoadFileVram(CG_GALLERY_ATLAS, -1);
  Part_SetTextureSize(g->atlas, -1, kAtlasSize, kAtlasSize);
  g->locked = Texture_LoadFile(CG_GALLERY_LOCKED, -1);
  g->blank =
      Texture_CreateBlankVram(static_cast<uint16_t>(kAtlasSize), static_cast<uint16_t>(kAtlasSize), -1);

  Sprite(&g->background, g->atlas, 0, 0, 640, 480, 0, 0);
  Sprite(&g->panel, g->atlas, 214, 485, 376, 472, 228, 0);
  // Both caption sets start on tab 0's caption, hidden.
  for (int s = 0; s < 2; ++s) {
    Sprite(&g->caption[s], g->atlas, kCaptionSource[0].x, kCaptionSource[0].y, 162, 26, 335, 56);
    g->caption[s].SetVisible(0);
  }
  for (int s = 0; s < 2; ++s)
    for (int j = 0; j < CG_PAGE_SIZE; ++j) {
      CgThumb& t = g->thumbs[s][j];
      t.obj.Init();
      t.obj.CreateBlankTexture(64, 64);
      t.obj.CreateSprite(0, 0, 64, 64);
      // Thumbnails sit four to a row, 77 px across and 58 px down from (268, 95); for example,
      // slot 5 is at (345, 153).
      t.obj.SetPosition(268.0f + 77.0f * static_cast<float>(j % 4),
                        95.0f + 58.0f * static_cast<float>(j / 4));
      t.obj.SetAlpha(0, 0);
      t.obj.SetVisible(0);
      t.obj.source_texture = -1;
      t.entry = -1;
      t.unlocked = t.present = 0;
    }
  for (int i = 0; i < CG_TAB_MAX; ++i) {
    const float y = 65.0f + 40.0f * static_cast<float>(i);
    Sprite(&g->tab_marker[i], g->atlas, kTabSource[i].x, kTabSource[i].y, 130, 36, 52, y);
    // Only tab 0's marker is shown, matching the tab set above.
    g->tab_marker[i].SetVisible(i == 0);
    Sprite(&g->tab_hover[i], g->atlas, kTabSource[i].x, kTabSource[i].y, 130, 36, 52, y);
    g->tab_hover[i].SetColor(200, 200, 200);
    g->tab_hover[i].SetAlpha(255, 0);
    g->tab_hover[i].SetVisible(0);
  }
  for (int s = 0; s < 2; ++s) {
    Number(&g->page_no[s], 1, 506, 407);
    Number(&g->page_count[s], 1, 533, 407);
  }
  Sprite(&g->prev, g->atlas, 142, 510, 24, 30, 470, 400);
  Sprite(&g->prev_lit, g->atlas, 166, 510, 24, 30, 470, 400);
  Sprite(&g->next, g->atlas, 142, 480, 24, 30, 540, 400);
  Sprite(&g->next_lit, g->atlas, 166, 480, 24, 30, 540, 400);
  for (DispObj* o : {&g->prev_lit, &g->next_lit}) {
    o->SetAlpha(255, 0);
    o->SetVisible(0);
  }
  // Display A starts full size and opaque, and B at scale 0 and transparent; both stay hidden
  // until a picture is chosen.
  const int16_t display_texture[2] = {g->atlas, g->blank};
  for (int d = 0; d < 2; ++d) {
    DispObj& x = g->display[d];
    x.Init();
    x.SetTexture(display_texture[d]);
    x.CreateSprite(0, 0, kScreenW, kScreenH);
    x.SetPositionCentered(0, 0);
    x.SetScale(d == 0 ? 1.0f : 0.0f);
    x.SetAlpha(d == 0 ? 255 : 0, 0);
    x.SetVisible(0);
  }
  Sprite(&g->exit_lit, g->atlas, 0, 582, 58, 34, 54, 428);
  g->exit_lit.SetAlpha(255, 0);
  g->exit_lit.SetVisible(0);
  for (int s = 0; s < 2; ++s) Number(&g->percent[s], 0, 387, 405);
  for (int s = 0; s < 2; ++s)
    for (DispObj* o : {&g->page_no[s], &g->page_count[s], &g->percent[s]}) o->SetVisible(0);
  // Tab 0 goes into set 0, then the whole frame is set transparent so that CG_FADE_IN brings it up
  // from 0.
  ShowTab(g, 0, 0);
  SetFrameAlpha(g, 0);
}

void CgGallery_TaskMain() { CgGallery_Update(static_cast<CgGallery*>(Task_GetBuffer())); }

// The mouse is read on every update, before the leaving check; a state not listed does nothing.
void CgGallery_Update(CgGallery* g) {
  const int32_t* mouse = Key_GetMousePos();
  g->mouse[0] = mouse[0];
  g->mouse[1] = mouse[1];
  if (g->leaving) return;
  switch (g->state) {
    case CG_FADE_IN: UpdateFadeIn(g); break;
    case CG_BROWSE: UpdateInput(g); break;
    case CG_TAB_FADE: UpdateTabFade(g); break;
    case CG_ZOOM_IN: UpdateZoomIn(g); break;
    case CG_VIEW: UpdateView(g); break;
    case CG_CLOSE: UpdateClose(g); break;
    case CG_VARIANT_FADE: UpdateVariantFade(g); break;
    case CG_PAGE_FADE: UpdatePageFade(g); break;
    case CG_SCROLL: UpdateScroll(g); break;
    case CG_SCROLL_WAIT: UpdateScrollWait(g); break;
    case CG_SCROLL_BACK: UpdateScrollBack(g); break;
    default: break;
  }
}
