// The game's music and voice stream: an entry of an archive pair, opened, decoded
// and played by the stream's own play thread. One object serves many playbacks:
// each start ends the previous one (fade-out and join) first.
#pragma once
#include <cstdint>

#include "platform/OggSound.h"

class CTalvinOggStream : public COggStream {
 public:
  static constexpr int kPathBytes = 260;

  CTalvinOggStream();
  ~CTalvinOggStream() override;

  // Finds the entry in the index and opens its bytes in the data file; 0, or -1
  // (after a box when the index has no such entry).
  virtual int OpenFromArchive(const char* data_path, const char* index_path, int entry);
  // Opens the entry and sets up the buffer as for a file: whole in memory below
  // two seconds, else ten segments of a two-second buffer. 0, or -1 with the
  // open-failed flag set when the entry could not be opened.
  virtual int PrepareFromArchive(const char* data_path, const char* index_path, int entry);
  // Plays the entry on the play thread (looping when loop >= 0), after ending
  // what still plays; 0.
  virtual int PlayFromArchive(const char* data_path, const char* index_path, int entry, int loop);
  // The last entry again.
  virtual int Replay(int ignored, int loop);
  // A fade-out when the stream plays (0); otherwise state 2 and -1.
  virtual int FadeOutAsync();
  void PlayThread() override;

  int32_t OpenFailed() const { return m_bOpenFailed.load(); }
  int32_t Entry() const { return m_nEntry; }

 protected:
  static void PlayRoutine(CWaveStream* stream);

  char m_sDataPath[kPathBytes] = {};
  char m_sIndexPath[kPathBytes] = {};
  int32_t m_nEntry = 0;
  std::atomic<int32_t> m_bOpenFailed{0};
};
