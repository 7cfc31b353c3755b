// One open file with its path, size and last position, for readers that keep a file
// open across calls (the table files) or read a few records from it.
#pragma once
#include <cstdint>

#include "host/os/file.h"

class CFileControl {
 public:
  CFileControl();
  // Owners call Close first; the handle is closed here too so that none leaks.
  virtual ~CFileControl() = default;
  CFileControl(const CFileControl&) = delete;
  CFileControl& operator=(const CFileControl&) = delete;

  // Clears size, position, path and the auxiliary record (the handle stays as it is).
  void Clear();
  void ClearSubRecord();

  // Opens or creates the file (CP932 path) with the access rights, sharing and
  // disposition given. On failure shows "<path>の作成に失敗！！" (access exactly
  // write-data) or "<path>のオープンに失敗！！", captioned "エラー", and returns -1.
  // A file still held is closed first.
  int Open(const char* path, uint32_t access, uint32_t share, host::file::Disposition disposition);
  // Bytes read from the current position, or -1 when no file is open or the read fails.
  int32_t Read(void* buffer, uint32_t count);
  // Moves the file pointer (method 0 start, 1 current, 2 end), keeps the new position
  // and returns it; -1 (position unchanged) when no file is open, -1 (kept) when the
  // move fails.
  int32_t Seek(int32_t distance, uint32_t method);
  // Closes the file; 0.
  int Close();

  bool IsOpen() const { return m_hFile.is_open(); }
  uint32_t Size() const { return m_nSize; }
  int32_t Position() const { return m_nPosition; }
  const char* Path() const { return m_sPath; }
  const uint32_t* SubRecord() const { return m_aSubRecord; }

 private:
  host::file::File m_hFile;
  uint32_t m_aSubRecord[3];
  uint32_t m_nSize;
  int32_t m_nPosition;
  char m_sPath[260];
};
