// The configuration file talvin_kv_cfg.dat in the save folder: display choices and a
// few switches, read once at start-up and written once at shutdown.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The whole file, 12 bytes, little-endian, fields back to back.
struct ConfigRecord {
  uint16_t window_mode;    // 1 window, 0 full screen
  uint16_t texture_depth;  // 32: 32-bit textures with alpha when offered, else 16-bit
  uint16_t colour_depth;   // 16 or 32, asked for in full screen
  uint16_t marker;         // must be 1
  uint8_t skip_unread;     // non-zero: the scenario skip also passes unread scripts
  uint8_t joystick;        // non-zero: the input object is asked for a joystick
  uint8_t wheel;           // 0: the mouse wheel is ignored
  uint8_t caps_lock_skip;  // non-zero: Caps Lock runs the frame step in skip mode
};
static_assert(sizeof(ConfigRecord) == 12);
static_assert(offsetof(ConfigRecord, window_mode) == 0);
static_assert(offsetof(ConfigRecord, texture_depth) == 2);
static_assert(offsetof(ConfigRecord, colour_depth) == 4);
static_assert(offsetof(ConfigRecord, marker) == 6);
static_assert(offsetof(ConfigRecord, skip_unread) == 8);
static_assert(offsetof(ConfigRecord, joystick) == 9);
static_assert(offsetof(ConfigRecord, wheel) == 10);
static_assert(offsetof(ConfigRecord, caps_lock_skip) == 11);

constexpr size_t kConfigFileSize = 12;
// The configuration file's name in the save folder.
constexpr char kConfigFileName[] = "talvin_kv_cfg.dat";

// The record for the whole run (all zero until the file is loaded).
extern ConfigRecord g_Config;

// The record as file bytes and back; each field is read and written on its own.
std::array<uint8_t, kConfigFileSize> EncodeConfig(const ConfigRecord& record);
ConfigRecord DecodeConfig(const std::array<uint8_t, kConfigFileSize>& bytes);

namespace LibFileSystem {

// Reads <save folder>\name into g_Config. 0 when the file was read and valid; -1 when
// the defaults were taken (file missing or 4 bytes long, which is deleted, silently;
// a marker other than 1 shows "設定データが不適切です 設定を初期化します").
int LoadConfig(const char* name);
// Fills g_Config with the defaults; 0.
int DefaultConfig();
// Writes g_Config as <save folder>\name (a crash never leaves a half-written file);
// 0, or -1 after the "<path>のオープンに失敗！！" box.
int WriteConfig(const char* name);
// Writes "talvin_kv_cfg.dat"; with once non-zero only on the first such call of the
// run. Returns WriteConfig's result, 0 when skipped.
int SaveConfig(int once);

// For tests: the module as at program start (record zeroed, no save done yet).
void ResetConfigState();

}  // namespace LibFileSystem
