// The sound library object: effect slots, the music group's slot cycling and
// its seamless loop over the mixer, voices of the installed archive (and what
// happens when it is missing), slot numbers outside their groups.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "host/os/lockstep.h"
#include "platform/Config.h"
#include "platform/Hooks.h"
#include "platform/LibDSound.h"
#include "tests/platform/sound/OggFixture.h"

namespace {

using namespace oggtest;

// These hold the voice paths for the hooks set in SetUp. The hooks are captureless lambdas that
// return c_str(), so the strings must live outside them and outlive every call.
std::string g_voice_data;
std::string g_voice_index;

class LibDSoundTest : public OggFixture {
 protected:
  void SetUp() override {
    StartDevice();
    // The hooks and the configuration are global. They are saved here and restored in TearDown, so
    // each test starts from the same state.
    saved_hooks_ = Platform_Hooks();
    saved_config_ = g_Config;
    // Window mode 1 is the windowed case, in which a missing voice archive shows its box.
    g_Config.window_mode = 1;
    g_voice_data = "VOICE\\data04.gd";
    g_voice_index = "VOICE\\data04.dll";
    Platform_Hooks().voice_data_path = [] { return g_voice_data.c_str(); };
    Platform_Hooks().voice_index_path = [] { return g_voice_index.c_str(); };
    lib = std::make_unique<LibDSound>();
    ASSERT_EQ(lib->Init(), 0);
  }
  void TearDown() override {
    // The library is released explicitly before the object goes and before the hooks and the
    // configuration are restored.
    lib->Release();
    lib.reset();
    Platform_Hooks() = saved_hooks_;
    g_Config = saved_config_;
  }
  void WriteVoiceArchive(const std::vector<Bytes>& entries) {
    // The index goes to the .dll file and the data to the .gd file, at the same paths the voice
    // hooks name in SetUp.
    const test::ArchiveBytes bytes = test::build_archive(entries);
    dir.write("VOICE/data04.dll", bytes.index);
    dir.write("VOICE/data04.gd", bytes.data);
  }

  std::unique_ptr<LibDSound> lib;

 private:
  PlatformHooks saved_hooks_;
  ConfigRecord saved_config_;
};

// ---- Sound effects ----

TEST_F(LibDSoundTest, EffectSlotsFillInOrderAFailedLoadKeepsItsSlotAFullTableAnswersMinusOne) {
  // Entry 0 is a real sound; entry 1 is 3000 bytes that are not Ogg.
  WriteArchive(3, {EncodeFrames(2205), Bytes(3000, 0x11)});
  EXPECT_EQ(lib->LoadSe(1), 0) << "not Ogg: slot 0 given back, still free";
  EXPECT_EQ(lib->IsSeLoaded(0), 0);
  EXPECT_EQ(lib->LoadSe(1), 0) << "the same slot again";
  // Loading entry 0 into every slot hands the slots out in order, 0, 1, … kSeSlots - 1.
  for (int slot = 0; slot < LibDSound::kSeSlots; ++slot) ASSERT_EQ(lib->LoadSe(0), slot);
  EXPECT_EQ(lib->IsSeLoaded(299), 1);
  EXPECT_EQ(lib->LoadSe(0), -1) << "all 300 hold a sound";
  EXPECT_EQ(lib->ReleaseSe(5), 0);
  EXPECT_EQ(lib->LoadSe(0), 5) << "a released slot is free again";
}

TEST_F(LibDSoundTest, StopWithWaitStopsOnlyAPlayingEffect) {
  WriteArchive(3, {EncodeFrames(2205)});
  const int slot = lib->LoadSe(0);
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(lib->SetSeVolume(slot, 255), 255);
  EXPECT_EQ(lib->PlaySe(slot, -1), 0);
  EXPECT_EQ(lib->Se(slot).IsPlaying(), 1);
  EXPECT_EQ(lib->StopSe(slot, 1), 0);
  EXPECT_EQ(lib->PlaySe(slot, -1), 0);
  // 4410 frames is twice the sound's 2205, so the sound has ended by the time it is checked.
  Mix(4410);  // past its end
  EXPECT_EQ(lib->Se(slot).IsPlaying(), 0);
  EXPECT_EQ(lib->StopSe(slot, 1), -1) << "finished by itself: nothing to stop";
  EXPECT_EQ(lib->StopSe(slot, 0), 0) << "a plain stop answers the device";
}

TEST_F(LibDSoundTest, SlotNumbersOutsideTheirGroupDoNothing) {
  WriteArchive(3, {EncodeFrames(2205)});
  ASSERT_EQ(lib->LoadSe(0), 0);
  // Each out-of-range number is refused: -1, the first number past the table, and one far beyond.
  for (int slot : {-1, LibDSound::kSeSlots, 100000}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(lib->PlaySe(slot, 0), -1);
    EXPECT_EQ(lib->StopSe(slot, 0), -1);
    EXPECT_EQ(lib->StopSe(slot, 1), -1);
    EXPECT_EQ(lib->ReleaseSe(slot), -1);
    EXPECT_EQ(lib->SetSeVolume(slot, 100), -1);
    EXPECT_EQ(lib->IsSeLoaded(slot), 0);
  }
  // The stream groups share kStreamSlots; -1 and kStreamSlots probe both ends of them.
  for (int slot : {-1, LibDSound::kStreamSlots}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(lib->StopBgm(slot), -1);
    EXPECT_EQ(lib->SetBgmVolume(slot, 100), -1);
    EXPECT_EQ(lib->SetBgmLoopStart(slot, 5), -1);
    EXPECT_EQ(lib->StopVoice(slot), -1);
    EXPECT_EQ(lib->SetVoiceVolume(slot, 100), -1);
    EXPECT_EQ(lib->IsVoicePlaying(slot), 0);
    EXPECT_EQ(lib->StopData10Voice(slot), -1);
    EXPECT_EQ(lib->SetData10VoiceVolume(slot, 100), -1);
    EXPECT_EQ(lib->IsData10VoicePlaying(slot), 0);
  }
  EXPECT_EQ(lib->IsSeLoaded(0), 1) << "slot -1 did not reach slot 0's neighbours";
}

// ---- Music ----

TEST_F(LibDSoundTest, MusicWithALoopStartPlaysAcrossTheSeamSampleExactly) {
  const uint32_t frames = 110250;  // 2.5 s
  const uint32_t loop_start = 30000;
  const Bytes ogg = EncodeFrames(frames);
  WriteArchive(2, {ogg});
  // The decoder's own output is the reference, with two samples per frame.
  const std::vector<int16_t> pcm = Decode(ogg);
  ASSERT_EQ(pcm.size(), frames * 2u);

  const int slot = lib->PlayBgm(0, 0);
  ASSERT_EQ(slot, 0);
  lib->SetBgmLoopStart(slot, loop_start);
  lib->SetBgmVolume(slot, 255);
  CTalvinOggStream& stream = lib->BgmStream(slot);
  ASSERT_TRUE(Eventually([&] { return (stream.BufferStatus() & host::snd::kStatusPlaying) != 0; }));
  // 35280 bytes is 8820 stereo frames of 4 bytes, 0.2 s.
  const uint32_t segment = stream.SegmentBytes();
  const uint32_t buffer = stream.BufferBytes();
  ASSERT_EQ(segment, 35280u);

  // The expected sound: the whole piece, then again and again from the loop start.
  std::vector<int16_t> want(pcm);
  while (want.size() < 40u * segment / 2) want.insert(want.end(), pcm.begin() + loop_start * 2, pcm.end());

  // `want` holds the whole piece, then repeats from sample loop_start * 2 until it covers 40
  // segments of segment / 2 samples, more than the 35 segments mixed.
  std::vector<int16_t> mixed;
  for (int k = 1; k <= 35; ++k) {
    // segment / 4 is 8820 frames, exactly one segment per pass.
    const std::vector<int16_t> out = Mix(segment / 4);
    mixed.insert(mixed.end(), out.begin(), out.end());
    // The play thread answers the notification by refilling the segment just played.
    const uint32_t play = static_cast<uint32_t>(static_cast<uint64_t>(k) * segment % buffer);
    // After k segments the write cursor must have come round to k × segment modulo the buffer
    // size, so each notification is answered before the next segment is mixed.
    ASSERT_TRUE(Eventually([&] { return stream.WriteCursor() == play; })) << "segment " << k;
  }
  // The 35 segments are 308700 frames, so (308700 − 110250) / 80250 + 1 = 3 seams are checked,
  // every sample exactly.
  EXPECT_TRUE(SamplesEqual(mixed, 0, want, 0, mixed.size()))
      << "across " << (mixed.size() / 2 - frames) / (frames - loop_start) + 1 << " seams";
}

TEST_F(LibDSoundTest, The31stMusicStartReusesSlotZeroAfterFadingItOut) {
  WriteArchive(2, {EncodeFrames(110250), EncodeFrames(100000)});
  // The first kStreamSlots starts take slots 0, 1, … in turn.
  for (int i = 0; i < LibDSound::kStreamSlots; ++i) {
    ASSERT_EQ(lib->PlayBgm(0, 0), i);
    lib->SetBgmVolume(i, 255);
  }
  CTalvinOggStream& first = lib->BgmStream(0);
  ASSERT_TRUE(Eventually([&] { return (first.BufferStatus() & host::snd::kStatusPlaying) != 0; }));
  // The observer may be called from the play thread, so the list and its mutex are shared pointers
  // captured by value, and each access takes the lock.
  auto volumes = std::make_shared<std::vector<int32_t>>();
  auto mutex = std::make_shared<std::mutex>();
  first.SoundBuffer()->set_volume_observer([volumes, mutex](int32_t v) {
    std::lock_guard<std::mutex> lock(*mutex);
    volumes->push_back(v);
  });

  // Start number kStreamSlots + 1 wraps round to slot 0, which fades out before it restarts.
  EXPECT_EQ(lib->PlayBgm(1, 0), 0);
  {
    std::lock_guard<std::mutex> lock(*mutex);
    ASSERT_GE(volumes->size(), 5u) << "faded in steps before the restart";
    // Each recorded volume is lower than the one before it, and the last is the -10000 floor: a
    // stepwise fade to silence.
    for (size_t i = 1; i < volumes->size(); ++i) EXPECT_LT((*volumes)[i], (*volumes)[i - 1]);
    EXPECT_EQ(volumes->back(), -10000);
  }
  EXPECT_EQ(first.Entry(), 1);
  EXPECT_EQ(first.State(), CWave::kPlaying);
  EXPECT_EQ(lib->BgmStream(1).State(), CWave::kPlaying) << "slot 1 is left alone";
  EXPECT_EQ(lib->PlayBgm(0, -1), 1) << "the turn goes on with slot 1";
  // All fades at once, so the release's joins one by one find them ended.
  for (int i = 0; i < LibDSound::kStreamSlots; ++i) lib->StopBgm(i);
}

// ---- Voices ----

TEST_F(LibDSoundTest, MissingVoiceArchiveTurnsVoicesOffForTheRunWithOneBoxInAWindow) {
  struct Case {
    const char* what;
    uint16_t window_mode;
    bool data_file, index_file;
    size_t boxes;
  };
  // Missing data, a missing index or both all turn voices off. The windowed cases show one box and
  // the full-screen case shows none.
  const Case cases[] = {
      {"both missing, windowed", 1, false, false, 1},
      {"index missing, windowed", 1, true, false, 1},
      {"data missing, full screen", 0, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh library, because voices stay off once turned off.
    lib = std::make_unique<LibDSound>();
    lib->Init();
    boxes.clear();
    g_Config.window_mode = c.window_mode;
    test::TempDir voices;
    // The hooks now point inside a temporary folder, where files exist only once the case writes
    // them.
    g_voice_data = voices / "data04.gd";
    g_voice_index = voices / "data04.dll";
    if (c.data_file) voices.write("data04.gd", Bytes(10, 0));
    if (c.index_file) voices.write("data04.dll", Bytes(12, 0));

    // Asking for a voice is what finds the archive missing; the call answers -1.
    EXPECT_EQ(lib->PlayVoice(3, -1), -1);
    ASSERT_EQ(boxes.count(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes.text_utf8(0), "音声ファイルが見つかりませんでした。以降音声を再生されません");
      EXPECT_EQ(boxes.caption_utf8(0), "タルヴィン 外伝集");
      EXPECT_EQ(boxes.boxes()[0].icon, host::dialog::Icon::Information);
      // The box has the information icon and no owner window.
      EXPECT_EQ(boxes.boxes()[0].owner, nullptr);
    }
    EXPECT_EQ(lib->VoicesDisabled(), 1);
    // Even once the files are there, voices stay off and say nothing.
    voices.write("data04.gd", Bytes(10, 0));
    voices.write("data04.dll", Bytes(12, 0));
    EXPECT_EQ(lib->PlayVoice(3, -1), -1);
    EXPECT_EQ(lib->StopVoice(0), -1);
    EXPECT_EQ(lib->SetVoiceVolume(0, 255), -1);
    EXPECT_EQ(lib->IsVoicePlaying(0), 0);
    // The count is still that of the first check, so the later calls added no box.
    EXPECT_EQ(boxes.count(), c.boxes);
  }
}

TEST_F(LibDSoundTest, VoiceOfTheInstalledArchivePlaysUntilItsFadeEnds) {
  // Entry 0 is 1000 frames and entry 1 is one second.
  WriteVoiceArchive({EncodeFrames(1000), EncodeFrames(44100)});
  const int slot = lib->PlayVoice(1, -1);
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(lib->SetVoiceVolume(slot, 255), 255);
  ASSERT_TRUE(
      Eventually([&] { return lib->VoiceStream(slot).BufferStatus() != 0; }));  // under the stream's lock
  EXPECT_EQ(lib->IsVoicePlaying(slot), 1);
  EXPECT_EQ(lib->VoiceStream(slot).Entry(), 1);
  EXPECT_EQ(lib->StopVoice(slot), 0);
  // StopVoice fades out, so the slot stops playing only after some time.
  EXPECT_TRUE(Eventually([&] { return lib->IsVoicePlaying(slot) == 0; }));
  // The next voice takes slot 1 even though slot 0 has ended, because voice slots turn in order.
  EXPECT_EQ(lib->PlayVoice(0, -1), 1) << "the next voice slot";
  EXPECT_EQ(lib->StopAllVoices(), 1);
  EXPECT_EQ(lib->IsVoicePlaying(1), 0);
  EXPECT_EQ(boxes.count(), 0u);
}

// As in a headless run: the sound threads in lockstep with a pass clock that only the
// main thread moves. A voice slot that comes round again within one frame while its
// fade runs is joined once the fade has ended, and the release with every voice
// playing ends too.
TEST_F(LibDSoundTest, UnderLockstepAVoiceSlotReusedWhileItFadesAndTheReleaseEnd) {
  WriteVoiceArchive({EncodeFrames(44100 * 3)});
  {
    soundtest::LockstepRun run([&] { lib->Release(); });
    ASSERT_EQ(lib->PlayVoice(0, -1), 0);
    EXPECT_EQ(lib->SetVoiceVolume(0, 255), 255);
    host::lockstep::settle();
    ASSERT_NE(lib->VoiceStream(0).BufferStatus() & host::snd::kStatusPlaying, 0u);

    // The clock is read before the stop, so its advance measures only what happens in between.
    const uint32_t start = run.clock.peek_ms();
    EXPECT_EQ(lib->StopVoice(0), 0);
    // Slots 1 … kStreamSlots - 1 take the next voices. The start after them wraps round to slot 0
    // while its fade still runs.
    for (int slot = 1; slot < LibDSound::kStreamSlots; ++slot) ASSERT_EQ(lib->PlayVoice(0, -1), slot);
    EXPECT_EQ(lib->PlayVoice(0, -1), 0);
    // 176 ms is eleven steps of 16 ms each.
    EXPECT_EQ(run.clock.peek_ms() - start, 176u) << "the fade's eleven steps";
    host::lockstep::settle();
    EXPECT_NE(lib->VoiceStream(0).BufferStatus() & host::snd::kStatusPlaying, 0u) << "the new playback";

    // The release must return with every voice slot playing and leave none of them playing.
    EXPECT_EQ(lib->Release(), 0);
    for (int slot = 0; slot < LibDSound::kStreamSlots; ++slot)
      EXPECT_EQ(lib->IsVoicePlaying(slot), 0) << slot;
  }
}

TEST_F(LibDSoundTest, DataFolderVoicesPlayFromArchive10) {
  WriteArchive(10, {EncodeFrames(44100)});
  // Archive 10 serves these voices, and the first one lands in slot 0.
  const int slot = lib->PlayData10Voice(0, -1);
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(lib->SetData10VoiceVolume(slot, 200), 200);
  ASSERT_TRUE(
      Eventually([&] { return lib->Data10Stream(slot).BufferStatus() != 0; }));  // under the stream's lock
  EXPECT_EQ(lib->IsData10VoicePlaying(slot), 1);
  EXPECT_EQ(lib->StopData10Voice(slot), 0);
  EXPECT_TRUE(Eventually([&] { return lib->IsData10VoicePlaying(slot) == 0; }));
}

}  // namespace
