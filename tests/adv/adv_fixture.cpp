/*
 * Gives each adventure test a CoreTest base with its working folder moved into a temporary
 * directory, a reset record, and a cleared interpreter with its window shown and window 0 as the
 * choice frame. Scripts are assembled or taken raw, then scrambled and written as archive 5. Start
 * loads them, and Step or Frame drives them.
 */
#include "tests/adv/adv_fixture.h"

#include "adv/script_format.h"
#include "platform/AppLog.h"
#include "tools/script/script_asm.h"

void AdvTest::SetUp() {
  CoreTest::SetUp();
  // The folder change comes before any Install, so archive 5 is written inside dir_; TearDown
  // drops cwd_ before the core is torn down.
  cwd_ = std::make_unique<test::ScopedCwd>(dir_.path());
  Fake_Reset();
  Adv_ClearInterpreter(&g_AdvInterpreter);
  g_AdvInterpreter.window_shown = 1;
  g_AdvInterpreter.choice_frame_window = 0;
}

void AdvTest::TearDown() {
  cwd_.reset();
  CoreTest::TearDown();
}

void AdvTest::Install(const std::string& text) {
  const auto result = script_asm::assemble({{"test.txt", text}}, script_asm::kAdvArchive);
  std::string messages;
  for (const auto& d : result.diagnostics) messages += script_asm::format(d) + "\n";
  ASSERT_TRUE(result.ok) << messages;
  InstallRaw(result.scripts);
}

void AdvTest::InstallRaw(const std::map<int, test::Bytes>& scripts) {
  // Entries are indexed by script number, so the vector has one more entry than the highest key:
  // scripts {0, 5} give six entries, with 1 to 4 left empty. No scripts give an empty archive.
  std::vector<test::Bytes> entries(scripts.empty() ? 0 : scripts.rbegin()->first + 1);
  for (const auto& [n, bytes] : scripts) entries[n] = test::scrambled(bytes);
  test::write_archive(dir_, 5, test::build_archive(entries));
}

void AdvTest::Start(int16_t n) {
  Adv_LoadScript(n);
  Adv_ResetInterpreter();
}

void AdvTest::Step(int times) {
  for (int i = 0; i < times; ++i) Adv_StepInterpreter(&g_AdvInterpreter);
}

void AdvTest::Frame(int times) {
  // Tasks run before the step, so a wait that ends this frame frees the script in the same frame.
  // Key edges are cleared last, so a press counts for one frame only.
  for (int i = 0; i < times; ++i) {
    Task_RunAll();
    Adv_StepInterpreter(&g_AdvInterpreter);
    key_.ClearEdges();
  }
}

std::string AdvTest::Log() const {
  const auto bytes = test::read_file(CAppLog::LogPath());
  return std::string(bytes.begin(), bytes.end());
}
