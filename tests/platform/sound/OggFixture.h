// A sound device over the mixer (the tests pull frames), archive pairs of Ogg
// entries in a temporary folder that is the current folder, and the wait for a
// play thread's reaction.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tests/platform/sound/OggEncode.h"
#include "tests/platform/sound/SoundFixture.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

namespace oggtest {

using test::Eventually;

class OggFixture : public soundtest::SoundFixture {
 protected:
  OggFixture() : cwd_(dir.path()) {}
  void WriteArchive(int archive, const std::vector<Bytes>& entries) {
    test::write_archive(dir, archive, test::build_archive(entries));
  }
  test::TempDir dir;

 private:
  test::ScopedCwd cwd_;
};

// Interleaved samples: a[from..) equal to b[from..) over n samples, reported with
// the first differing frame.
inline ::testing::AssertionResult SamplesEqual(const std::vector<int16_t>& got, size_t got_at,
                                               const std::vector<int16_t>& want, size_t want_at, size_t n) {
  if (got_at + n > got.size() || want_at + n > want.size())
    return ::testing::AssertionFailure() << "range past the end";
  for (size_t i = 0; i < n; ++i)
    if (got[got_at + i] != want[want_at + i])
      return ::testing::AssertionFailure() << "sample " << i << " (frame " << i / 2
                                           << "): " << got[got_at + i] << " want " << want[want_at + i];
  return ::testing::AssertionSuccess();
}

}  // namespace oggtest
