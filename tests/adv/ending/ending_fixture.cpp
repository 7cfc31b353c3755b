/*
 * Runs the ending scene in a fresh core over pictures built once per program, driven only by the
 * test's clock. SetUp halts the clock's own stepping; At and RunTo step frames until the scene's
 * total time reaches a target; the last helpers count sprites and textures for assertions.
 */
#include "tests/adv/ending/ending_fixture.h"

#include <set>

#include "OBJECT/object.h"
#include "OBJECT/texture.h"
#include "tests/support/DemoPictures.h"
#include "tools/demo/pictures.h"

const std::map<int, test::Bytes>& EndingPictures() {
  // Static, so both the pictures and the number set are built once and shared by all tests.
  static const test::PictureSet pictures = test::demo_picture_set("ending", [](int n) {
    static const std::set<int> ending = [] {
      std::vector<demo::PictureSpec> specs;
      demo::add_ending_pictures(specs);
      std::set<int> numbers;
      for (const demo::PictureSpec& p : specs) numbers.insert(p.number);
      return numbers;
    }();
    return ending.count(n) > 0;
  });
  return pictures;
}

void EndingFixture::SetUp() {
  CoreTest::SetUp();
  // With auto step 0, time moves only by what Frame passes.
  clock_.set_auto_step(0);
  gfx_ = std::make_unique<test::GfxRig>(EndingPictures());
}

void EndingFixture::TearDown() {
  gfx_.reset();
  CoreTest::TearDown();
}

void EndingFixture::Enter() {
  Ending_SceneEntry();
  ASSERT_NE(Ending_GetRecord(), nullptr);
}

void EndingFixture::Leave() {
  Task_DestroyAll();
  Task_Reset();
  Task_Init();
  test::RestartGraphics();
}

void EndingFixture::Frame(uint32_t ms) {
  clock_.advance(ms);
  Task_RunAll();
  key_.ClearEdges();
}

void EndingFixture::At(int32_t t) {
  EndingRecord* r = Ending_GetRecord();
  ASSERT_NE(r, nullptr);
  ASSERT_GE(t, r->total);
  Frame(static_cast<uint32_t>(t - r->total));
}

void EndingFixture::RunTo(int32_t t, uint32_t step) {
  while (Ending_GetRecord() && Ending_GetRecord()->total + static_cast<int32_t>(step) < t) Frame(step);
  if (Ending_GetRecord()) At(t);
}

ObjectRecord& EndingFixture::object(int s) { return *Object_GetPointer(slot(s).object); }

bool EndingFixture::Visible(int s) {
  const ObjectRecord& o = object(s);
  return o.visible != 0 && (s == 0 || o.texture_no >= 0);
}

int EndingFixture::WorxInUse(int32_t size) {
  int n = 0;
  for (int w = 0; w < ENDING_WORX_COUNT; ++w)
    if (rec().worx[w].picture != ENDING_WORX_FREE && (w < 2 ? 1024 : 512) == size) ++n;
  return n;
}

int EndingFixture::LoadedCopies(int picture) {
  int n = 0;
  for (const TextureRecord& t : g_TextureManager.records)
    if (t.in_use && t.file_no == picture) ++n;
  return n;
}
