#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/os/dialog.h"
#include "host/os/path.h"
#include "host/os/settings.h"
#include "host/os/shell.h"
#include "host/os/text.h"
#include "platform/AppLog.h"
#include "platform/LibSystem.h"
#include "platform/LibWindow.h"

namespace {

struct ShellError {
  uint32_t code;
  const char* text;  // UTF-8 source text, shown in CP932
};

// First matching row wins: the second rows of 2 and 3 are never shown.
constexpr ShellError kShellErrors[] = {
    {0, "メモリまたはリソースが不足しています。 "},
    {2, "指定されたファイルが見つかりませんでした。"},
    {3, "指定されたパスが見つかりませんでした。"},
    {11, ".EXE ファイルが無効です。Win32 の .EXE ではないか、.EXE イメージ内にエラーがあります。"},
    {5, "オペレーティングシステムが、指定されたファイルへのアクセスを拒否しました。"},
    {27, "ファイル名の関連付けが不完全または無効です。"},
    {30, "ほかの DDE トランザクションが現在処理中なので、DDE トランザクションを完了できませんでした。"},
    {29, "DDE トランザクションが失敗しました。"},
    {28, "要求がタイムアウトしたので、DDE トランザクションを完了できませんでした。"},
    {32, "指定されたダイナミックリンクライブラリ（DLL）が見つかりませんでした。"},
    {2, "指定されたファイルが見つかりませんでした。"},
    {31,
     "指定されたファイル拡張子に関連付けられたアプリケーションがありません。印刷可能ではないファイルを印刷し"
     "ようとした場合も、このエラーが返ります。"},
    {8, "操作を完了するのに十分なメモリがありません。"},
    {3, "指定されたパスが、見つかりませんでした。"},
    {26, "共有違反が発生しました。"},
};

constexpr const char* kInstallKey = "SOFTWARE\\PELLAM_CORP\\TalvinOpus";
constexpr uint32_t kErrorFacility = 0x80070000u;

}  // namespace

const char* LibSystem::ShellErrorText(uint32_t code) {
  for (const ShellError& row : kShellErrors)
    if (row.code == code) return host::text::cp932_literal(row.text);
  return SJ("エラーを特定できません。");
}

int LibSystem::ShellOpen(const void* owner, int show, int restore, const char* file, const char* parameters,
                         const char* folder) {
  std::string where = folder && *folder ? std::string(folder) : host::path::current_folder();
  const char* f = file ? file : "";
  std::string why;
  int result = host::shell::open(f, parameters ? parameters : "", where, show != 0, &why);

  // The game window is the only one that can be restored; it comes back from the
  // task bar whether or not the document could be opened.
  if (restore && owner && owner == g_LibWindow.m_hWnd) g_LibWindow.Restore();
  if (result > 32) return 1;

  // The file as the user knows it: the folder they have, not the game's drive.
  const std::string shown = host::path::shown_cp932(f);
  // The box gives the shell's code; the log keeps what lay behind it, such as an
  // opener that is not installed.
  APP_LOG(0, "ShellOpen: \"%s\" not opened (code %d): %s\n", shown.c_str(), result, why.c_str());
  char text[1024];
  std::snprintf(text, sizeof text, SJ("\"%s\"\n%s\n\nコード: %u"), shown.c_str(),
                ShellErrorText(static_cast<uint32_t>(result)), static_cast<unsigned>(result));
  host::dialog::show(owner, text, SJ("タルヴィン　― Nocturne Folio ―"), host::dialog::Buttons::Ok,
                     host::dialog::Icon::Warning);
  return 0;
}

uint32_t LibSystem::ReadInstallPath(int* status, char* folder, size_t size) {
  host::settings::Value value = host::settings::read(kInstallKey, "install");
  if (value.key_result != host::settings::kOk) return kErrorFacility | (value.key_result & 0xFFFFu);

  if (value.refused) {
    if (status) *status = kInstallPathRefused;
    return 0;
  }
  if (size > 0 && folder) {
    // A value that does not fit with its zero is never cut: a cut folder would name
    // another place, an unterminated one would be read past its end.
    if (value.found && value.text.size() < size)
      std::memcpy(folder, value.text.c_str(), value.text.size() + 1);
    else if (status)
      *status = value.found ? kInstallPathTooLong : 1;
  }
  return 0;
}

int LibSystem::FormatString(char* buffer, size_t size, size_t max_count, const char* format, ...) {
  if (!buffer || size == 0) return -1;
  buffer[0] = '\0';
  if (!format) return -1;
  size_t limit = max_count < size - 1 ? max_count : size - 1;
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, limit + 1, format, args);
  va_end(args);
  if (n < 0) {
    buffer[0] = '\0';
    return -1;
  }
  return static_cast<size_t>(n) > limit ? -1 : n;
}
