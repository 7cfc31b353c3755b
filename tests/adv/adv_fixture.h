// A core and an interpreter for each test: the system object and task tree fresh, the
// recording toolkit and scene services reset (the choice frame is window 0 of the
// fake), and an archive 05 in a temporary install folder (the current folder for the
// test) built from readable scripts or raw bytes.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "adv/adv_interpreter.h"
#include "tests/SYSTEM/core_fixture.h"
#include "tests/adv/adv_fakes.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempDir.h"

class AdvTest : public CoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Assembles the readable scripts (must succeed) and installs them as archive 05.
  void Install(const std::string& text);
  // Installs unscrambled script bytes as they are (for malformed scripts).
  void InstallRaw(const std::map<int, test::Bytes>& scripts);
  // Loads and starts script n as the scene does.
  void Start(int16_t n);
  void Step(int times = 1);
  // One frame: the task pass (wait tasks), then the interpreter step.
  void Frame(int times = 1);
  // The level-0 log so far.
  std::string Log() const;

  AdvInterpreter& rec() { return g_AdvInterpreter; }
  AdvFake& fake() { return Fake(); }
  // The window the interpreter draws around the choices, as the fake keeps it.
  AdvFake::Window& frame() { return fake().windows[rec().choice_frame_window]; }

  test::TempDir dir_;
  std::unique_ptr<test::ScopedCwd> cwd_;
};
