// What the fuzz targets over the game's data files share: a private folder that is
// the current folder while an input runs (removed at exit), files and archive pairs
// written into its DATA, a fresh core for each input, and the graphics managers on a
// device with a memory presenter.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz_rig {

using Bytes = std::vector<uint8_t>;

// Makes fuzz-<name>-<pid> (in /dev/shm, else /tmp: fuzz_scratch.h) with its DATA
// folder and removes it (with everything written there) at exit; the folders of
// earlier runs whose process is gone go first. Once a process.
void MakePrivateFolder(const char* name);

// The private folder is the current folder while one lives, as the install folder
// is the game's; libFuzzer's own folder again after it, for its corpus and crash
// files.
struct InPrivateFolder {
  InPrivateFolder();
  ~InPrivateFolder();
  InPrivateFolder(const InPrivateFolder&) = delete;
  InPrivateFolder& operator=(const InPrivateFolder&) = delete;
};

// Writes (replaces) a file below the private folder, e.g. "DATA/data13.gd".
void WriteFile(const std::string& relative, const uint8_t* bytes, size_t size);
void RemoveFile(const std::string& relative);

// Archive n's pair (DATA/dataNN.dll and .gd) holding these entries in order.
void WriteArchive(int archive, const std::vector<Bytes>& entries);
// Splits the input as an archive pair: a little-endian u16 index length, the index
// bytes, then the data bytes; writes them as archive n. False when too short.
bool WriteArchiveFromInput(int archive, const uint8_t* data, size_t size);

// A fresh system object and task tree, recorded boxes, a fake clock, the recording
// sound library, no table loaded. Every input starts with it.
void StartCore();

// The device (640 x 480, memory presenter) and the graphics managers as start-up
// and a scene set-up leave them. Once a process, after the first StartCore.
void StartGraphics();
// Frees what a scene made (its textures, polygons, index lists and objects) and sets
// the managers up for the next, as a scene switch does; the system pictures stay.
// Between inputs: far cheaper than a restart of the managers.
void NextScene();

// The private folder, a core and the graphics managers, and an empty picture archive
// (every picture missing, as a damaged archive 01 would leave them). Every input of a
// target that draws calls it first; only the first call of a process does anything.
void SetUpDrawingTarget(const char* name);
// What an input on the drawing target starts with once its files are written: a fresh
// core (StartCore), and the graphics managers as a scene switch leaves them (NextScene).
void StartDrawnInput();

}  // namespace fuzz_rig
