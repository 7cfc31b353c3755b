/*
 * Implements the save/load fixture's helpers. SetUp gives the rig plain pictures, routes the
 * platform pointer through g_System.mouse, resets the dialog and input mode, and pins the save
 * clock to kNow. WriteSave builds a save image and has the core read it back; Make creates the
 * window task and Open slides it in. Frame runs every task and drops one-frame input, so the input
 * helpers each set a flag and then advance one frame. Text, ItemShown and DateRed read back what
 * the window shows.
 */
#include "tests/screens/saveload_fixture.h"

#include "COMMON_TASK/dialog.h"
#include "COMMON_TASK/window.h"
#include "SYSTEM/system.h"
#include "SYSTEM/task_manager.h"
#include "platform/Hooks.h"
#include "platform/TouchGesture.h"
#include "tests/support/SaveFileWriter.h"

namespace {

// An all-white TGA of the given size, for pictures whose look no test checks.
test::Bytes Plain(uint32_t w, uint32_t h) {
  return test::tga(w, h, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
}

// Always fills in kNow and reports success, so every save writes the same header time.
bool FixedNow(SaveDataLocalTime* out) {
  *out = SaveLoadFixture::kNow;
  return true;
}

// The inner area's top-left on screen while the window rests: its position plus margins.
constexpr int32_t kInnerX = 78 + 25, kInnerY = 36 + 49;

}  // namespace

// Fields not passed in stay zero from the value-initialisation; year, month and day narrow to 16
// bits, hour and minute to 8.
SaveSlotHeader SaveLoadFixture::Header(uint16_t code, int year, int month, int day, int hour, int minute,
                                       uint8_t difficulty, uint8_t scene) {
  SaveSlotHeader h{};
  h.story_code = code;
  h.year = static_cast<uint16_t>(year);
  h.month = static_cast<uint16_t>(month);
  h.day = static_cast<uint16_t>(day);
  h.hour = static_cast<uint8_t>(hour);
  h.minute = static_cast<uint8_t>(minute);
  h.difficulty = difficulty;
  h.save_scene = scene;
  return h;
}

void SaveLoadFixture::SetUp() {
  CoreTest::SetUp();
  std::map<int, test::Bytes> pictures{
      {SAVELOAD_WINDOW_PICTURE, Plain(256, 256)},
      {SAVELOAD_LABEL_PICTURE, Plain(512, 512)},
      {WINDOW_FRAME_PICTURE, Plain(128, 128)},
      {WINDOW_TILE_PICTURE, Plain(64, 64)},
      {222, Plain(256, 256)},  // the overwrite question
  };
  AddDigitFonts(pictures);
  StartRig(std::move(pictures));
  // Pointer() writes g_System.mouse, so the platform sees the same position the test set.
  Platform_Hooks().game_pointer = [] { return static_cast<const int32_t*>(g_System.mouse); };
  g_InputMode = CInputMode{};
  g_ConfirmDialog = ConfirmDialog{};
  Dialog_Reset();
  SaveData_SetLocalTimeForTest(FixedNow);
  Pointer(0, 0);
}

void SaveLoadFixture::TearDown() {
  // The hook captures g_System, so it is cleared before the core is torn down.
  Platform_Hooks().game_pointer = nullptr;
  Task_DestroyAll();
  WidgetRigTest::TearDown();
}

// Leaves the save file alone; w_ is nulled so only a later Make gives a window again.
void SaveLoadFixture::Fresh() {
  RestartWidgets();
  g_ConfirmDialog = ConfirmDialog{};
  Dialog_Reset();
  g_InputMode = CInputMode{};
  CallTrace().clear();
  sound_ = &FakeSound::Install();
  w_ = nullptr;
}

void SaveLoadFixture::WriteSave(std::initializer_list<Saved> slots, int16_t top) {
  SystemSave sys = test::default_system_save();
  sys.save_list_top = top;
  test::SaveFileImage image;
  image.system(sys);
  // A slot's body takes only the story code and scene from its header.
  for (const Saved& s : slots) {
    SaveSlot slot{};
    slot.story_code = s.header.story_code;
    slot.save_scene = s.header.save_scene;
    image.slot(s.slot, slot).header(s.slot, s.header);
  }
  // The file is closed before the new image is written and the system block read after, so the
  // core works from the new file.
  SaveData_CloseFile();
  image.write(core_save_dir_.path());
  SaveData_ReadSystemSave();
}

SaveLoadWindow* SaveLoadFixture::Make() {
  Dialog_Start();
  const uint16_t task = Task_Create(SaveLoad_TaskMain, sizeof(SaveLoadWindow));
  w_ = static_cast<SaveLoadWindow*>(Task_GetBufferByIndex(task));
  // If the task buffer is null, Init is skipped and null is returned.
  if (w_) SaveLoad_Init(w_, -1);
  return w_;
}

void SaveLoadFixture::Open(int16_t mode) {
  SaveLoad_Open(w_, mode);
  // 24 frames cover the slide in; ready must be 1 afterwards.
  Frame(24);
  ASSERT_EQ(w_->ready, 1);
}

void SaveLoadFixture::OpenOn(std::initializer_list<Saved> slots, int16_t top, int16_t mode) {
  Fresh();
  WriteSave(slots, top);
  Make();
  Open(mode);
}

void SaveLoadFixture::Frame(int times) {
  for (int i = 0; i < times; ++i) {
    Task_RunAll();
    // Edges, taps and flicks last one frame so a press is seen once; the wheel is left set.
    key_.ClearEdges();
    key_.m_bTapped = 0;
    key_.m_nFlick = 0;
  }
}

void SaveLoadFixture::Pointer(int32_t x, int32_t y) {
  g_System.mouse[0] = x;
  g_System.mouse[1] = y;
}

// Row 0 points at (203, 95): the inner origin (103, 85) plus 100 across and 10 down.
void SaveLoadFixture::PointRow(int row) { Pointer(kInnerX + 100, kInnerY + SAVE_LIST_ROW_HEIGHT * row + 10); }

void SaveLoadFixture::PointItem(int16_t item) {
  float at[2] = {0, 0}, size[2] = {0, 0};
  Window_GetItemScreenPos(at, static_cast<int16_t>(w_->window), item);
  Window_GetItemSize(size, static_cast<int16_t>(w_->window), item);
  Pointer(static_cast<int32_t>(at[0] + size[0] / 2), static_cast<int32_t>(at[1] + size[1] / 2));
}

void SaveLoadFixture::LeftDown() {
  // Held is set for this one frame only, so the next frames see no hold.
  key_.mouse[0].repeat = key_.mouse[0].pressed = key_.mouse[0].held = true;
  Frame();
  key_.mouse[0].held = false;
}

void SaveLoadFixture::Click() {
  key_.mouse[0].released = true;
  Frame();
}

void SaveLoadFixture::RightClick() {
  key_.mouse[1].released = true;
  Frame();
}

void SaveLoadFixture::Press(int32_t scan) {
  key_.keys[scan].repeat = key_.keys[scan].pressed = key_.keys[scan].held = true;
  Frame();
  key_.keys[scan].held = false;
}

void SaveLoadFixture::Release(int32_t scan) {
  key_.keys[scan].released = true;
  Frame();
}

// Glyph codes 0 to 17 index kChars, so codes 2 and 0 give "20"; any other code gives '?', and a
// missing string gives "".
std::string SaveLoadFixture::Text(int16_t string) {
  static const char kChars[] = "0123456789.:/%+-> ";
  const DigitString* d = Digit_Get(string);
  std::string out;
  if (!d) return out;
  for (int g = 0; g < d->count; ++g) {
    const int32_t code = g_WindowManager.glyph_slots[d->glyphs[g]].code;
    out += code >= 0 && code < 18 ? kChars[code] : '?';
  }
  return out;
}

const ObjectRecord* SaveLoadFixture::ItemObject(int16_t item) const {
  const Window* win = Window_Get(static_cast<int16_t>(w_->window));
  // Out-of-range items give null rather than reading past the item table.
  if (!win || item < 0 || item >= win->item_count) return nullptr;
  return Object_GetPointer(win->items[item].object_no);
}

bool SaveLoadFixture::ItemShown(int16_t item) const {
  const ObjectRecord* o = ItemObject(item);
  return o && o->visible != 0;
}

bool SaveLoadFixture::DateRed(int row) const {
  const DigitString* d = Digit_Get(w_->row_date[row]);
  // Only pure red counts; any other tint is false.
  return d && d->red == 255 && d->green == 0 && d->blue == 0;
}
