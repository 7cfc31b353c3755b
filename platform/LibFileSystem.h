// Numbered archive pairs: an index file DATA\dataNN.dll of {offset, size} records
// after a 4-byte head, and a data file DATA\dataNN.gd with the entries' bytes.
// Nothing is cached and no handle stays open between calls. Every failure is told
// to the user in a box by the layer that found it and answered with a failure
// result; the caller decides what a missing entry means.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace LibFileSystem {

struct ArchiveIndexEntry {
  uint32_t offset = 0;  // absolute byte offset in the data file
  uint32_t size = 0;    // byte count
};

// A block read from an archive; the caller owns it.
using Block = std::unique_ptr<uint8_t[]>;

// Text slots of one battle message, each zero-terminated.
inline constexpr size_t kBattleMessageSlot = 100;
using BattleMessage = char[3][kBattleMessageSlot];

// Fills *out with entry n of the index file (CP932 path). 0, or -1 after a box.
int GetFileOffset(ArchiveIndexEntry* out, const char* index_path, int n);

// Reads the whole entry n into a new block: its size, or 0 (after the boxes) with
// *out unchanged. A data file cut short still succeeds; the missing tail is zero.
uint32_t ReadEntry(const char* data_path, const char* index_path, int n, Block* out);
// The same without the entry's 4-byte head: size - 4, or 0. Entries of 4 bytes or
// less have no body and fail like an empty entry.
uint32_t ReadEntryBody(const char* data_path, const char* index_path, int n, Block* out);

// Readers by kind: each adds its own box when the read fails. Scripts come back
// unscrambled.
uint32_t ReadAdvScript(int script_no, Block* out);
uint32_t ReadSimScript(int script_no, Block* out);
uint32_t ReadBattleScript(int script_no, Block* out);
uint32_t ReadMapEvents(int list_no, Block* out);
uint32_t ReadGrowthTable(int table_no, Block* out);

// Message m of battle message table t: three zero-terminated texts (each at most 99
// bytes; a text missing from the record is empty). A body of size 0 and a message past
// the table's last one are empty messages. 0, or -1 with out unchanged.
int ReadBattleMessage(int16_t table, int16_t message, BattleMessage& out);

// Value v of 16-bit value table t; 0xFFFF for a negative table, a value past the
// table's entry or any failure.
uint16_t ReadVoiceIndex(int16_t table, int16_t value);

// Undoes (and, being its own inverse, applies) the script scrambling: the words of
// the whole-word part get the key in their three low bytes, every byte of the tail
// gets the key. 0, or -1 for a null buffer.
int Descramble(uint8_t* buffer, size_t count, uint8_t key);

}  // namespace LibFileSystem
