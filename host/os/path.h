// Windows-style paths (CP932, '\' separators, any letter case) over the Linux file
// system. Game and platform code keep their paths in the Windows form; only this
// module turns them into native UTF-8 paths.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace host::path {

// CP932 Windows-style path -> native UTF-8 path. The text is converted first and
// '\' replaced by '/' afterwards (a CP932 trail byte 0x5C is never a separator).
// Each component that does not exist with its exact spelling is looked up
// case-insensitively in its folder; components that match nothing are kept as
// written (so a file can be created under its given name). Relative paths stay
// relative to the process's current folder.
std::string to_native(std::string_view cp932_path);

// Native UTF-8 path -> CP932 (for paths that came from the system). Lossy, like
// text::utf8_to_cp932.
std::string from_native(std::string_view native_path);

// The CP932 form of a native path only when to_native leads back to the same bytes:
// nothing for a character CP932 cannot hold exactly (text::utf8_to_cp932_exact) and
// for a '\', which the Windows form reads as a separator. A folder the program
// keeps files in is taken this way, so that it never stands for another folder.
std::optional<std::string> from_native_exact(std::string_view native_path);

// Native folders whose names CP932 cannot hold exactly reach the game as drives, as
// a mapped network drive stands for a share: game_folder gives such a folder the
// drive "D:\" (then "E:\" and on to "Z:\"), and to_native turns "D:\rest" back into
// the folder's native path followed by rest. The names below a drive are the game's
// own and stay CP932; ".." never leads above a drive's folder. A drive is given once
// and kept for the run; the same folder always gets the same drive.
//
// The game's name for a native folder (absolute, or relative to the current folder):
// its exact CP932 form (from_native_exact) when it has one, else a drive. Nothing when
// the folder needs a drive and its native path is so long that the game's paths below
// it (up to 259 CP932 bytes) could not be opened, or when every drive is taken.
std::optional<std::string> game_folder(std::string_view native_folder);
// A native path in the game's form: below a drive's folder "D:\rest" (rest with an
// exact CP932 form), else its exact form; nothing when neither exists.
std::optional<std::string> game_path(std::string_view native_path);
// The native path a drive stands for (no trailing separator), or nothing.
std::optional<std::string> drive_folder(char letter);
// Native paths longer than this get no drive (PATH_MAX less room for the game's part).
constexpr size_t kDriveFolderMax = 4096 - 3 * 260;
// Forgets every drive (tests only: the program keeps its drives for the whole run).
void clear_drives_for_test();

// The running program's file and folder in the game's form (game_path, game_folder):
// '/' separated below a native folder, "D:\" for a folder mapped to a drive; no
// trailing separator on a native folder. Empty when the system does not tell, and
// when the path has no game form; then *refused, when given, is set.
std::string program_file(bool* refused = nullptr);
std::string program_folder(bool* refused = nullptr);

// The process's current folder as the system names it (UTF-8); empty when it cannot
// be told.
std::string native_current_folder();

// The process's current folder (its game form when it has one, else the lossy CP932
// form) and a change of it. set_current_folder returns false when the folder cannot
// be entered.
std::string current_folder();
bool set_current_folder(std::string_view cp932_path);

// The user's documents folder in the game's form (game_folder): XDG_DOCUMENTS_DIR
// from user-dirs.dirs, else $HOME/Documents when it exists, else $HOME; nothing when
// HOME is unset. The folder chosen so is the documents folder even when it gets no
// game form (a path too long): then nothing is returned and *refused, when given, is
// set, and the caller must not put another folder in its place.
std::optional<std::string> documents_folder(bool* refused = nullptr);

// A game path as the user reads it in a line or a box: a drive as the native
// folder it stands for (the drives are the game's own names, never the user's), and
// every separator '/', as the desktop writes paths, so that a path joined from a
// folder the system gave and parts the program adds shows one kind. Nothing is looked
// up. shown gives UTF-8, for stderr; shown_cp932 the text's CP932 form, for a box or
// the log (a character of the folder's name CP932 cannot hold then reads '?'; a trail
// byte 0x5C of a path not on a drive stays as it is).
std::string shown(std::string_view cp932_path);
std::string shown_cp932(std::string_view cp932_path);

// True for '\' (outside a two-byte character) and '/'.
bool is_separator_at(std::string_view s, size_t i);

// PathAppendA: joins a and b with exactly one separator ('\' unless a already ends
// with a separator or b starts with one). An empty a gives b; an empty b gives a.
std::string append(std::string_view a, std::string_view b);

// PathRemoveFileSpecA: removes the last component and its separator; a root
// ("\", "/", "C:\") stays as it is. Returns the shortened path and whether
// anything was removed.
std::string remove_file_spec(std::string_view p, bool* removed = nullptr);

// The last component: the text after the last separator, or the whole text.
std::string_view file_name(std::string_view p);

}  // namespace host::path
