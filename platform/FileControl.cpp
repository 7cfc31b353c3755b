/*
 * Wraps one host file handle together with its path, size and last seek position. Open closes any
 * handle still held, clears the record and opens the file, showing a dialog on failure. Read and
 * Seek then work on that handle until Close.
 */
#include "platform/FileControl.h"

#include <cstdio>
#include <cstring>

#include "host/os/dialog.h"
#include "host/os/path.h"
#include "host/os/text.h"

CFileControl::CFileControl() { Clear(); }

void CFileControl::ClearSubRecord() { std::memset(m_aSubRecord, 0, sizeof m_aSubRecord); }

void CFileControl::Clear() {
  m_nSize = 0;
  m_nPosition = 0;
  std::memset(m_sPath, 0, sizeof m_sPath);
  ClearSubRecord();
}

int CFileControl::Open(const char* path, uint32_t access, uint32_t share,
                       host::file::Disposition disposition) {
  // Reopening must not lose the handle held so far.
  m_hFile.close();
  Clear();
  const char* p = path ? path : "";
  m_hFile = host::file::File::open(p, access, share, disposition);
  if (!m_hFile.is_open()) {
    char text[256];
    const char* format =
        access == host::file::kWriteData ? SJ("%sの作成に失敗！！") : SJ("%sのオープンに失敗！！");
    std::snprintf(text, sizeof text, format, host::path::shown_cp932(p).c_str());
    host::dialog::show(nullptr, text, SJ("エラー"), host::dialog::Buttons::Ok, host::dialog::Icon::Error);
    return -1;
  }
  // The path is stored only after a successful open, cut to 259 bytes plus the terminating zero.
  std::snprintf(m_sPath, sizeof m_sPath, "%s", p);
  int64_t size = m_hFile.size();
  // A failed size query counts as 0.
  m_nSize = size < 0 ? 0 : static_cast<uint32_t>(size);  // low 32 bits
  return 0;
}

int32_t CFileControl::Read(void* buffer, uint32_t count) {
  if (!m_hFile.is_open()) return -1;
  // Reads until the count or the end of the file, as one Windows read does.
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    int64_t n = m_hFile.read(out + done, count - done);
    // A read error returns -1 even when earlier passes of this call already read bytes.
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return static_cast<int32_t>(done);
}

int32_t CFileControl::Seek(int32_t distance, uint32_t method) {
  if (!m_hFile.is_open()) return -1;
  // A method outside 0..2 stores and returns -1 without touching the file.
  if (method > 2) return m_nPosition = -1;
  int64_t at = m_hFile.seek(distance, static_cast<host::file::Origin>(method));
  // The new offset is cut to 32 bits and read as signed, so offsets of 2 GiB and above come back
  // negative.
  m_nPosition = at < 0 ? -1 : static_cast<int32_t>(static_cast<uint32_t>(at));
  return m_nPosition;
}

int CFileControl::Close() {
  m_hFile.close();
  return 0;
}
