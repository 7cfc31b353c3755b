// The battle UI layer: its sprites, lookup tables and announcement tasks.
#include "battle/battle_ui.h"

#include "OBJECT/object.h"
#include "OBJECT/texture.h"
#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"

namespace {

// Task numbers of the layer use -1 for no task running.
constexpr int16_t kNone = -1;
constexpr int16_t kLinear = 2;
constexpr int16_t kAdditive = 3;
constexpr int16_t kPlateFirstPicture = 23988;
constexpr float kCellW = 128, kCellH = 20;
// Source rows of the four status labels in the status texture; each label is 18 high.
constexpr float kStatusRows[BATTLE_UI_STATUS_LABELS] = {0, 18, 36, 74};

// Plate 0 has no picture (-1); plate n uses picture kPlateFirstPicture + n, so plate 3 uses 23991.
constexpr std::array<int16_t, BATTLE_PLATE_COUNT> MakePlatePictures() {
  std::array<int16_t, BATTLE_PLATE_COUNT> t{};
  t[0] = -1;
  for (int n = 1; n < BATTLE_PLATE_COUNT; ++n) t[n] = static_cast<int16_t>(kPlateFirstPicture + n);
  return t;
}

// The task number goes to *number only when the buffer exists, else -1; each call overwrites the
// caller's slot, so the number of a task started earlier into the same slot is lost.
template <class T>
T* NewTask(TaskCallback callback, int16_t* number) {
  const uint16_t task = Task_Create(callback, sizeof(T));
  auto* r = static_cast<T*>(Task_GetBufferByIndex(task));
  if (number) *number = r ? static_cast<int16_t>(task) : kNone;
  return r;
}

template <class T>
T* Self() {
  return static_cast<T*>(Task_GetBuffer());
}

// Parts and sprites are all created hidden with linear filtering; the Show functions below make
// them visible.
void HiddenPart(Part* p, int16_t texture, float sx, float sy, float w, float h) {
  Part_CreateFromTexture(p, texture, sx, sy, w, h, 1);
  Part_SetVisible(p, 0);
  Part_SetFilter(p, kLinear);
}

void HiddenSprite(DispObj* o, int16_t texture, float sx, float sy, float w, float h) {
  o->Init();
  o->SetTexture(texture);
  o->CreateSprite(sx, sy, w, h);
  o->SetVisible(0);
  o->SetFilter(kLinear);
}

// The marker sits twice the plate's source height below the plate's top: a plate at y 100 with
// src_h 20 puts it at y 140.
void PlaceMarker(BattleUiLayer* ui, const DispObj& plate) {
  ui->marker.SetPosition(plate.pos_x, plate.pos_y + 2 * plate.src_h);
}

// Where a sliding plate or caption rests, and where it waits off screen.
float RestX(const DispObj& o, int16_t side) { return side == 0 ? 0.0f : BATTLE_UI_SCREEN_W - o.src_w; }
// Side 0 waits its own width left of the screen and side 1 just past the right edge; a 128-wide
// plate on side 0 waits at x -128.
float OffX(const DispObj& o, int16_t side) { return side == 0 ? -o.src_w : BATTLE_UI_SCREEN_W; }

// out 0 slides to the resting place, any other out to the waiting place; when no task can be
// created the sprite stays where the caller put it.
void StartSlide(BattleUiLayer* ui, DispObj* sprite, int16_t side, int16_t out, int16_t marker,
                int16_t* task) {
  auto* s = NewTask<BattleUiSlide>(BattleUiSlide_Task, task);
  if (!s) return;
  s->ui = ui;
  s->sprite = sprite;
  s->side = side;
  s->out = out;
  s->marker = marker;
  s->target_x = out == 0 ? RestX(*sprite, side) : OffX(*sprite, side);
}

// The move, fade and scale calls below return -1 once they reach their goal. Both of Both's
// arguments are evaluated before the call, so both sprites advance every frame even when one is
// already there.
bool Both(int a, int b) { return a == -1 && b == -1; }

}  // namespace

const std::array<int16_t, BATTLE_PLATE_COUNT> BATTLE_PLATE_PICTURES = MakePlatePictures();
// Nine caption cells stacked at x 0, 20 apart, one kCellH each.
const FloatPair BATTLE_CAPTION_CELLS[BATTLE_CAPTION_COUNT] = {{0, 0},   {0, 20},  {0, 40},  {0, 60}, {0, 80},
                                                              {0, 100}, {0, 120}, {0, 140}, {0, 160}};
const FloatPair BATTLE_TAG_CELLS[BATTLE_TAG_COUNT] = {{0, 0},  {0, 20},  {0, 40},  {0, 60},
                                                      {0, 80}, {0, 100}, {0, 120}, {0, 140}};

// Each frame this task only calls Key_CheckClick with CLICK_DECIDE; the layer's animations run in
// tasks of their own.
void BattleUi_Task() { Key_CheckClick(CLICK_DECIDE); }

// Loads the three textures, creates every sprite and part hidden, and marks each animation task as
// not running; the float labels start their rotation at 0.
void BattleUi_Build(BattleUiLayer* ui) {
  ui->status_tex = Texture_LoadFileVram(BATTLE_UI_STATUS_PICTURE, -1);
  ui->effect_tex = Texture_LoadFileVram(BATTLE_UI_EFFECT_PICTURE, -1);
  ui->tag_tex = Texture_LoadFileVram(BATTLE_UI_TAG_PICTURE, -1);
  ui->float_next = 0;
  for (int i = 0; i < BATTLE_UI_STATUS_LABELS; ++i) {
    HiddenPart(&ui->status_label[i], ui->status_tex, 0, kStatusRows[i], 83, 18);
    HiddenPart(&ui->status_icon[i], ui->status_tex, 0, 54, 20, 20);
  }
  HiddenPart(&ui->corner_tag, ui->tag_tex, 0, 0, kCellW, kCellH);
  for (Part& p : ui->float_label) HiddenPart(&p, ui->tag_tex, 0, 160, kCellW, kCellH);
  for (int i = 0; i < 2; ++i) {
    HiddenSprite(&ui->clash[i], ui->effect_tex, 128, 20, 68, 18);
    HiddenSprite(&ui->flash[i], ui->effect_tex, 128, 0, 65, 18);
    DispObj& plate = ui->name_plate[i];
    plate.Init();
    // Each plate gets a blank texture of its own, kept in plate_tex, which BattleUi_NamePlate
    // later fills by copying a picture.
    plate.CreateBlankTexture(128, 128);
    plate.CreateSprite(0, 0, kCellW, kCellH);
    plate.SetVisible(0);
    plate.SetFilter(kLinear);
    ui->plate_tex[i] = plate.vram_texture;
    HiddenSprite(&ui->caption[i], ui->effect_tex, 0, 0, kCellW, kCellH);
  }
  HiddenSprite(&ui->marker, ui->effect_tex, 0, 180, kCellW, kCellH);
  // Colour and alpha of the marker are set once here; its blink is started by each plate that
  // carries it.
  ui->marker.SetColor(255, 255, 255);
  ui->marker.SetAlpha(255, 10);
  for (DispObj& b : ui->burst) HiddenSprite(&b, ui->effect_tex, 128, 40, 58, 18);
  for (Part& p : ui->unused) HiddenPart(&p, ui->effect_tex, 128, 60, 100, kCellH);
  for (int16_t& t : ui->status_task) t = kNone;
  ui->plate_task[0] = ui->plate_task[1] = ui->caption_task[0] = ui->caption_task[1] = kNone;
  ui->tag_task = ui->float_task = ui->clash_task = ui->burst_task = ui->drop_task = ui->flash_task = kNone;
}

// The layer lives in the task's buffer; it is built only when the task was created.
void BattleHud_SceneEntry() {
  if (auto* ui = NewTask<BattleUiLayer>(BattleUi_Task, nullptr)) BattleUi_Build(ui);
}

// kind 0 shows a name plate, 1 a caption, 2 the corner tag, any other kind nothing; a and tint
// reach only the plate.
void BattleUi_Banner(BattleUiLayer* ui, int16_t a, int16_t kind, int16_t b, int16_t side, int16_t out,
                     int16_t tint) {
  switch (kind) {
    case 0: BattleUi_NamePlate(ui, a, b, side, out, tint); break;
    case 1: BattleUi_Caption(ui, b, side, out); break;
    case 2: BattleUi_CornerTag(ui, b, out); break;
    default: break;
  }
}

// out 0 loads picture b, puts the plate at its waiting place and slides it in; any other out keeps
// the picture and slides it away from where it stands. Coming in with b outside the table hides
// the plate and starts no slide.
void BattleUi_NamePlate(BattleUiLayer* ui, int16_t a, int16_t b, int16_t side, int16_t out, int16_t tint) {
  if (side != 0 && side != 1) return;
  DispObj& plate = ui->name_plate[side];
  if (out == 0) {
    if (b < 0 || b >= BATTLE_PLATE_COUNT) {
      plate.SetVisible(0);
      return;
    }
    const int16_t picture = Texture_LoadFile(BATTLE_PLATE_PICTURES[static_cast<size_t>(b)], -1);
    // When the load fails the plate keeps its previous texture and still slides in.
    if (picture >= 0) {
      plate.ReleaseTexture(0);
      plate.CopyTexture(picture);
      // The plate restores from the picture it shows; its old source is released.
      Texture_SetRestore(plate.vram_texture, picture);
    }
    plate.SetPosition(OffX(plate, side), BATTLE_UI_PLATE_Y);
    plate.SetVisible(1);
  }
  plate.SetAlpha(255, plate.alpha_step);
  plate.SetScale(1);
  plate.SetFilter(kLinear);
  if (tint == 1)
    plate.SetColor(255, 190, 70);
  else
    plate.SetColor(255, 255, 255);
  // The marker appears only for side 0 with a == 1 and turns the plate grey, overriding the tint;
  // side 0, a 1 and tint 1 give a grey plate.
  const int16_t marker = side == 0 && a == 1 ? 1 : 0;
  if (marker != 0) {
    plate.SetColor(128, 128, 128);
    DispObj& m = ui->marker;
    PlaceMarker(ui, plate);
    m.SetAlpha(255, m.alpha_step);
    m.SetScale(1);
    m.SetVisible(1);
    m.SetFilter(kLinear);
    // One blink at a time: a second would outlive the stop at the end.
    Object_StopBlink(m.object_no);
    Object_StartBlink(m.object_no, 15, -1, 255, 0);
  }
  StartSlide(ui, &plate, side, out, marker, &ui->plate_task[side]);
}

// Same scheme as the plate: out 0 shows cell b and slides it in from its waiting place, b outside
// the table hides it, any other out slides it away.
void BattleUi_Caption(BattleUiLayer* ui, int16_t b, int16_t side, int16_t out) {
  if (side != 0 && side != 1) return;
  DispObj& caption = ui->caption[side];
  if (out == 0) {
    if (b < 0 || b >= BATTLE_CAPTION_COUNT) {
      caption.SetVisible(0);
      return;
    }
    caption.SetSourcePos(&BATTLE_CAPTION_CELLS[b]);
    caption.SetPosition(OffX(caption, side), BATTLE_UI_CAPTION_Y);
    caption.SetVisible(1);
  }
  caption.SetAlpha(255, caption.alpha_step);
  caption.SetScale(1);
  caption.SetFilter(kLinear);
  StartSlide(ui, &caption, side, out, 0, &ui->caption_task[side]);
}

// Moves right when side 0 comes in or side 1 goes out, left otherwise; a carried marker follows
// every frame. On arrival an outgoing sprite is hidden, together with the marker and its blink,
// while an incoming one stays shown.
void BattleUiSlide_Task() {
  auto* s = Self<BattleUiSlide>();
  DispObj& o = *s->sprite;
  const bool right = (s->side == 0) == (s->out == 0);
  const int reached = o.MoveToward(right ? BATTLE_UI_SLIDE : -BATTLE_UI_SLIDE, 0, s->target_x, o.pos_y);
  if (s->marker != 0) PlaceMarker(s->ui, o);
  if (reached != -1) return;
  if (s->out != 0) {
    if (s->marker != 0) {
      s->ui->marker.SetVisible(0);
      Object_StopBlink(s->ui->marker.object_no);
    }
    o.SetVisible(0);
  }
  Task_EndSelf();
}

// The tag enters from the right edge, 88 plus its own height above the bottom; out 0 slides it in,
// any other out slides it back to the edge whatever b is.
void BattleUi_CornerTag(BattleUiLayer* ui, int16_t b, int16_t out) {
  Part& tag = ui->corner_tag;
  if (out == 0) {
    if (b < 0 || b >= BATTLE_TAG_COUNT) {
      Part_SetVisible(&tag, 0);
      return;
    }
    Part_SetSourcePos(&tag, &BATTLE_TAG_CELLS[b]);
    Part_SetPosition(&tag, BATTLE_UI_SCREEN_W, BATTLE_UI_SCREEN_H - 88 - tag.height);
    Part_SetColor(&tag, 255, 255, 255);
    Part_SetScale(&tag, 1);
    Part_Show(&tag, 1);
    Part_SetFilter(&tag, kLinear);
  }
  auto* t = NewTask<BattleUiTag>(BattleUiTag_Task, &ui->tag_task);
  if (!t) return;
  t->ui = ui;
  t->state = out == 0 ? 0 : 2;
}

// State 0 slides in to SCREEN_W minus the tag's width, state 2 slides out to SCREEN_W and hides
// it; any other state does nothing and never ends.
void BattleUiTag_Task() {
  auto* t = Self<BattleUiTag>();
  Part& tag = t->ui->corner_tag;
  const float y = BATTLE_UI_SCREEN_H - 88 - tag.height;
  if (t->state == 0) {
    if (Part_MoveToward(&tag, 0, BATTLE_UI_SCREEN_W - tag.width, y, BATTLE_UI_SLIDE, 0, 0) == -1)
      Task_EndSelf();
  } else if (t->state == 2) {
    if (Part_MoveToward(&tag, 1, BATTLE_UI_SCREEN_W, y, BATTLE_UI_SLIDE, 0, 0) == -1) {
      Part_SetVisible(&tag, 0);
      Task_EndSelf();
    }
  }
}

// Both sprites of the side and the marker drop 200 below their starting y while plate and caption
// fade; note that the caption's goal is measured from the plate's y.
void BattleUi_DropBanner(BattleUiLayer* ui, int16_t side) {
  if (side != 0 && side != 1) return;
  ui->name_plate[side].SetAlpha(255, ui->name_plate[side].alpha_step);
  ui->caption[side].SetAlpha(255, ui->caption[side].alpha_step);
  auto* d = NewTask<BattleUiDrop>(BattleUiDrop_Task, &ui->drop_task);
  if (!d) return;
  d->ui = ui;
  d->side = side;
  d->plate_y = ui->name_plate[side].pos_y;
  d->marker_y = ui->marker.pos_y;
}

void BattleUiDrop_Task() {
  auto* d = Self<BattleUiDrop>();
  DispObj& plate = d->ui->name_plate[d->side];
  DispObj& caption = d->ui->caption[d->side];
  DispObj& marker = d->ui->marker;
  const float to = d->plate_y + 200;
  const bool moved =
      Both(plate.MoveToward(0, 10, plate.pos_x, to), caption.MoveToward(0, 10, caption.pos_x, to));
  const bool faded = Both(plate.AddAlpha(-12, 0), caption.AddAlpha(-12, 0));
  marker.MoveToward(0, 10, marker.pos_x, d->marker_y + 200);
  // The task ends once plate and caption have both moved and faded; the marker's own arrival is
  // not awaited.
  if (!moved || !faded) return;
  plate.SetVisible(0);
  caption.SetVisible(0);
  marker.SetVisible(0);
  Task_EndSelf();
}

// Labels are reused round-robin, so with N labels the call after N more reuses one that may still
// be showing. A rising label starts at y and moves to y - 20; any other starts at y - 20 and moves
// to y.
void BattleUi_ShowFloatLabel(BattleUiLayer* ui, int16_t, int16_t label, float x, float y) {
  if (label < 0 || label >= BATTLE_FLOAT_COUNT) return;
  Part* p = &ui->float_label[ui->float_next];
  ui->float_next =
      static_cast<int16_t>(ui->float_next >= BATTLE_UI_FLOAT_LABELS - 1 ? 0 : ui->float_next + 1);
  const int32_t rises = BATTLE_FLOAT_RISES[label];
  Part_SetSourcePos(p, &BATTLE_FLOAT_CELLS[label]);
  Part_SetPosition(p, x, rises == 1 ? y : y - 20);
  Part_SetColor(p, 255, 255, 255);
  Part_Show(p, 1);
  Part_SetAlpha(p, 0, p->alpha_step);
  Part_SetFilter(p, kLinear);
  auto* f = NewTask<BattleUiFloat>(BattleUiFloat_Task, &ui->float_task);
  if (!f) return;
  f->label = p;
  f->frame = 0;
  f->rises = rises;
  f->alpha = 0;
  f->target_y = rises == 1 ? y - 20 : y;
}

// Alpha is set before it steps, so frames 0..19 show 0 up to 242 and reach 255 at frame 20; frames
// 40..59 show 255 down to 12, and the label is hidden at frame 60.
void BattleUiFloat_Task() {
  auto* f = Self<BattleUiFloat>();
  Part* p = f->label;
  Part_MoveToward(p, f->rises == 1 ? 0 : 1, p->pos_x, f->target_y, 0, 0.5f, 1);
  // A 60-frame envelope: 20 frames in, 20 held, 20 out.
  if (f->frame < 20 || f->frame >= 40) {
    Part_SetAlpha(p, static_cast<int16_t>(f->alpha), p->alpha_step);
    f->alpha += f->frame < 20 ? 12.75f : -12.75f;
  }
  if (++f->frame < 60) return;
  Part_SetVisible(p, 0);
  Task_EndSelf();
}

// The two halves start 200 left and right of (x, y), transparent at scale 6; quick shortens the
// hold from 45 frames to 10 and makes them fall away spinning instead of fading out growing.
void BattleUi_ShowClash(BattleUiLayer* ui, float x, float y, int16_t quick) {
  for (int i = 0; i < 2; ++i) {
    DispObj& c = ui->clash[i];
    c.SetPositionCentered(i == 0 ? x - 200 : x + 200, y);
    c.SetAlpha(0, c.alpha_step);
    c.SetVisible(1);
    c.SetScale(6);
    c.SetRotation(0);
  }
  auto* t = NewTask<BattleUiClash>(BattleUiClash_Task, &ui->clash_task);
  if (!t) return;
  t->ui = ui;
  t->state = 0;
  t->quick = quick;
  t->frames = 0;
  t->x = x;
  t->y = y;
}

void BattleUiClash_Task() {
  auto* t = Self<BattleUiClash>();
  DispObj& l = t->ui->clash[0];
  DispObj& r = t->ui->clash[1];
  switch (t->state) {
    // Each half closes in 10 a frame, fades in by 12 up to 255 and shrinks by 0.2 to scale 2; only
    // when all three goals are met does the hold start.
    case 0: {
      const bool moved =
          Both(l.MoveCenteredToward(10, 0, t->x, t->y), r.MoveCenteredToward(-10, 0, t->x, t->y));
      const bool shown = Both(l.AddAlpha(12, 255), r.AddAlpha(12, 255));
      const bool sized = Both(l.ScaleToward(-0.2f, 2), r.ScaleToward(-0.2f, 2));
      if (moved && shown && sized) t->state = 1;
      break;
    }
    case 1:
      if (++t->frames >= (t->quick != 0 ? 10 : 45)) t->state = 2;
      break;
    default: {
      bool done;
      if (t->quick == 0) {
        const bool faded = Both(l.AddAlpha(-8, 0), r.AddAlpha(-12, 0));
        const bool grown = Both(l.ScaleToward(1.0f / 15.0f, 5), r.ScaleToward(0.2f, 6));
        done = faded && grown;
      } else {
        // Each falls away in steps that grow with its distance from the middle.
        const float dl = (t->x - l.left) / 40, dr = (t->x - r.left) / 40;
        const bool moved = Both(l.MoveCenteredToward(-12, dl * dl, t->x - 300, t->y + 400),
                                r.MoveCenteredToward(12, dr * dr, t->x + 300, t->y + 400));
        const bool faded = Both(l.AddAlpha(-10, 0), r.AddAlpha(-10, 0));
        l.RotateBy(60);
        r.RotateBy(60);
        done = moved && faded;
      }
      if (!done) break;
      l.SetVisible(0);
      r.SetVisible(0);
      Task_EndSelf();
    }
  }
}

// Layer a starts at scale 5 and b at 10, both transparent: both shrink to 2 while fading in (b
// only to 200), then b turns additive and hides, reappears after 10 frames growing to 10 as it
// fades, and last a stretches wide and flat as it fades.
void BattleUi_ShowFlash(BattleUiLayer* ui, float x, float y) {
  for (int i = 0; i < 2; ++i) {
    DispObj& f = ui->flash[i];
    f.SetPositionCentered(x, y);
    f.SetColor(255, 255, 255);
    f.SetVisible(1);
    f.SetAlpha(0, f.alpha_step);
    f.SetScale(i == 0 ? 5.0f : 10.0f);
  }
  auto* t = NewTask<BattleUiFlash>(BattleUiFlash_Task, &ui->flash_task);
  if (!t) return;
  t->ui = ui;
  t->state = t->frames = 0;
}

void BattleUiFlash_Task() {
  auto* t = Self<BattleUiFlash>();
  DispObj& a = t->ui->flash[0];
  DispObj& b = t->ui->flash[1];
  if (t->state == 0) {
    const bool sized = Both(a.ScaleToward(-0.2f, 2), b.ScaleToward(-0.4f, 2));
    const bool shown = Both(a.AddAlpha(12, 255), b.AddAlpha(10, 200));
    if (!sized || !shown) return;
    t->state = 1;
    b.SetBlendMode(kAdditive);
    b.SetVisible(0);
  } else if (t->state == 1) {
    if (++t->frames < 10) return;
    b.SetVisible(1);
    if (!Both(b.ScaleToward(0.4f, 10), b.AddAlpha(-10, 0))) return;
    t->state = 2;
    b.SetVisible(0);
  } else {
    // The width test is computed first, so AddAlpha on the next line still runs every frame.
    const bool wide = Both(a.ScaleXToward(0.25f, 7), a.ScaleYToward(-0.15f, 0));
    if (!(a.AddAlpha(-12, 0) == -1 && wide)) return;
    a.SetVisible(0);
    b.SetVisible(0);
    Task_EndSelf();
  }
}

// Layer a shows at scale 10 and alpha 0; b waits hidden at alpha 120 and scale 2 until a has
// shrunk to 2 and faded in fully, then grows to 10 while fading by 3 a frame, which takes 40
// frames from 120.
void BattleUi_ShowBurst(BattleUiLayer* ui, float x, float y) {
  for (int i = 0; i < 2; ++i) {
    DispObj& b = ui->burst[i];
    b.SetPositionCentered(x, y);
    b.SetBlendMode(kAdditive);
    b.SetFilter(kLinear);
    b.SetScale(i == 0 ? 10.0f : 2.0f);
    b.SetAlpha(i == 0 ? 0 : 120, b.alpha_step);
    b.SetVisible(i == 0 ? 1 : 0);
  }
  auto* t = NewTask<BattleUiBurst>(BattleUiBurst_Task, &ui->burst_task);
  if (!t) return;
  t->ui = ui;
  t->phase = 1;
  t->first_done = t->frames = 0;
}

void BattleUiBurst_Task() {
  auto* t = Self<BattleUiBurst>();
  DispObj& a = t->ui->burst[0];
  DispObj& b = t->ui->burst[1];
  if (t->phase == 1) {
    // first_done is only ever set, so once a has finished its calls here change nothing yet still
    // run every frame.
    if (Both(a.ScaleToward(-0.6f, 2), a.AddAlpha(8, 255))) t->first_done = 1;
    if (t->first_done == 0) return;
    b.SetVisible(1);
    if (!Both(b.ScaleToward(0.4f, 10), b.AddAlpha(-3, 0))) return;
    b.SetVisible(0);
    t->phase = 2;
    return;
  }
  // The frame in which the first one reaches 0 counts as the first of 21.
  if (a.ScaleToward(-0.1f, 0) == -1 || t->frames > 0) ++t->frames;
  if (t->frames < 21) return;
  a.SetVisible(0);
  b.SetVisible(0);
  Task_EndSelf();
}

// skip or an index outside the labels does nothing; a new call for the same index overwrites
// status_task[index].
void BattleUi_ShowStatusLabel(BattleUiLayer* ui, int16_t index, float x, float y, int16_t skip) {
  if (skip != 0 || index < 0 || index >= BATTLE_UI_STATUS_LABELS) return;
  Part* label = &ui->status_label[index];
  Part* icon = &ui->status_icon[index];
  // Drawn with its top-left at (x, y - 48) and moved down to (x, y).
  Part_SetPosition(label, 0, -48);
  Part_SetOrigin(label, -x, -y);
  Part_SetAlpha(label, 0, 10);
  Part_Show(label, 1);
  Part_SetPositionCentered(icon, x + 31, y + 20);
  Part_SetAlpha(icon, 0, 10);
  Part_SetScaleStep(icon, 0.08f);
  Part_Show(icon, 1);
  auto* s = NewTask<BattleUiStatus>(BattleUiStatus_Task, &ui->status_task[index]);
  if (!s) return;
  s->label = label;
  s->icon = icon;
  s->state = s->frames = 0;
}

// The icon pulses every frame in every state. State 0 fades both in and moves the label's offset
// to (0, 0); state 1 holds 40 frames; then the label fades and moves back to (0, -48) and both are
// hidden, the icon without a fade.
void BattleUiStatus_Task() {
  auto* s = Self<BattleUiStatus>();
  Part_PulseScaleX(s->icon);
  if (s->state == 0) {
    const bool shown = Both(Part_Fade(s->label, 1, 255), Part_Fade(s->icon, 1, 255));
    if (Part_MoveToward(s->label, 1, 0, 0, 0, 2, 1) == -1 && shown) s->state = 1;
  } else if (s->state == 1) {
    if (++s->frames >= 40) s->state = 2;
  } else if (Both(Part_Fade(s->label, 0, 0), Part_MoveToward(s->label, 0, 0, -48, 0, 2, 1))) {
    Part_SetVisible(s->label, 0);
    Part_SetVisible(s->icon, 0);
    Task_EndSelf();
  }
}
