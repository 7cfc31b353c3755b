#include "tools/demo/demo_build.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "SYSTEM/system_sound.h"
#include "adv/ending/ending_art.h"
#include "adv/script_format.h"
#include "screens/extras/music_room_art.h"
#include "tools/common/archive_pair.h"
#include "tools/demo/anime_scripts.h"
#include "tools/demo/battle_lines.h"
#include "tools/demo/event_lists.h"
#include "tools/demo/movie.h"
#include "tools/demo/pictures.h"
#include "tools/demo/sounds.h"
#include "tools/demo/tables.h"
#include "tools/script/script_asm.h"

namespace fs = std::filesystem;

namespace demo {
namespace {

using archive_pair::Bytes;

// Sound effects the message window, the yes/no dialog and the ADV screen play
// whatever the scripts say: opening, refused, decision, cancel, pointer moved.
constexpr int kInterfaceSe[] = {236, SE_REFUSED, SE_DECIDE, 239, SE_CANCEL, SE_CURSOR_MOVE};
// The map's squad effects and moves: the flash, an arrival or a removal, the warp and
// the walk.
constexpr int kMapMoveSe[] = {7, 10, 247, 251};
// The map pointer's hover and the marker effects' shake and rise.
constexpr int kMapMarkerSe[] = {242, 25, 305};
// The map's banners, notices and result screen.
constexpr int kMapPhaseSe[] = {68, SE_DECIDE, 239, 243, 244, 245};

// The voices a map message may play at random.
constexpr int kMapRandomVoices = 100;

// What the scripts ask for, by number.
struct SoundUse {
  std::set<int> bgm;
  std::set<int> se;
  std::map<int, int> voice_chars;  // voice number -> characters of the message it goes with
};

// Walks one unscrambled script the way the interpreter reads it (opcode_count: 147 for
// the story's scripts, 132 for the map's).
bool collect(const Bytes& script, int opcode_count, SoundUse* use, std::string* error) {
  ScriptCursor cursor(script.data(), static_cast<uint32_t>(script.size()));
  int pending_voice = -1;
  while (!cursor.AtEnd()) {
    uint16_t op = 0;
    const uint8_t* operands = nullptr;
    ScriptFault fault = ScriptReadCommand(cursor, opcode_count, &op, &operands);
    if (fault == ScriptFault::None && op == SCRIPT_OP_MESSAGE) {
      ScriptMessage message;
      fault = ScriptReadMessage(cursor, &message);
      if (fault == ScriptFault::None && pending_voice >= 0) {
        int chars = 0;
        for (int i = 0; i < message.count; ++i) chars += static_cast<int>(message.lines[i].bytes / 2);
        use->voice_chars[pending_voice] = chars;
        pending_voice = -1;
      }
    } else if (fault == ScriptFault::None && op == SCRIPT_OP_CHOICE) {
      ScriptChoices choices;
      fault = ScriptReadChoices(cursor, &choices);
    }
    if (fault != ScriptFault::None) {
      *error = ScriptFaultText(fault);
      return false;
    }
    const int value = operands && SCRIPT_ARG_COUNT[op] > 0 ? ScriptOperandS16(operands, 0) : -1;
    switch (op) {
      case 21:
        if (value >= 0) use->bgm.insert(value);
        break;  // -1 stops the music
      case 22:
      case 70: use->se.insert(value); break;
      case 72:
        pending_voice = value;
        use->voice_chars.emplace(value, 8);
        break;
      default: break;
    }
  }
  return true;
}

// The readable scripts of one folder, in file-name order so the diagnostics come out
// the same every run.
bool read_sources(const fs::path& dir, std::vector<script_asm::Source>* out, std::string* error) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
  if (ec) {
    *error = "cannot read " + dir.string() + ": " + ec.message();
    return false;
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    Bytes text;
    if (!archive_pair::read_whole(f.string(), &text)) {
      *error = "cannot read " + f.string();
      return false;
    }
    out->push_back({f.string(), std::string(text.begin(), text.end())});
  }
  return true;
}

// The scripts assembled for one archive and the sounds they ask for; false after the
// diagnostics when any has an error.
bool assemble_scripts(const std::vector<script_asm::Source>& sources, int archive, SoundUse* use,
                      std::map<int, Bytes>* stored, BuildResult* result) {
  const script_asm::Result scripts = script_asm::assemble(sources, archive);
  for (const auto& d : scripts.diagnostics) result->messages.push_back(script_asm::format(d));
  if (!scripts.ok) {
    result->messages.push_back("the scripts have errors; nothing written");
    return false;
  }
  const int opcode_count = archive == script_asm::kSimArchive ? SIM_OPCODE_COUNT : SCRIPT_OPCODE_COUNT;
  for (const auto& [n, bytes] : scripts.scripts) {
    std::string error;
    if (!collect(bytes, opcode_count, use, &error)) {
      result->messages.push_back("script " + std::to_string(n) + ": " + error);
      return false;
    }
    Bytes scrambled = bytes;
    ScriptScramble(scrambled.data(), scrambled.size());
    (*stored)[n] = std::move(scrambled);
  }
  return true;
}

// The archives a story-script swap reads or writes in a built tree, as a build makes them.
constexpr int kMusicArchive = 2, kVoiceArchive = 4, kStoryScriptArchive = 5;

// Entries 0 to the highest number given; numbers not given stay empty.
std::vector<Bytes> by_number(std::map<int, Bytes> entries) {
  std::vector<Bytes> out(entries.empty() ? 0 : static_cast<size_t>(entries.rbegin()->first) + 1);
  for (auto& [n, bytes] : entries) out[static_cast<size_t>(n)] = std::move(bytes);
  return out;
}

// Archive `number` of data_dir written from its entries by number, and listed in the result.
bool write_archive(const std::string& data_dir, int number, std::map<int, Bytes> entries,
                   const std::string& what, BuildResult* result, std::string* error) {
  const size_t filled = entries.size();
  const std::vector<Bytes> list = by_number(std::move(entries));
  const auto paths = archive_pair::paths_for(data_dir, number);
  if (!paths) {
    *error = "archive " + std::to_string(number) + " has no file names";
    return false;
  }
  if (!archive_pair::write(data_dir, *paths, list, error)) return false;
  result->archives.push_back({number, list.size(), filled, what});
  return true;
}

constexpr char kManual[] = R"(<!DOCTYPE html>
<html lang="ja">
<head><meta charset="utf-8"><title>タルヴィン ― Nocturne Folio ― 説明書</title></head>
<body>
<h1>タルヴィン ― Nocturne Folio ―</h1>
<p>この体験版では、村でのはじまりから最初の戦場、戦いのあとの物語、エンディングまでを遊べます。</p>
<h2>操作</h2>
<ul>
<li>左クリック・Return: 決定、メッセージを進める</li>
<li>右クリック: メニューを開く、戻る</li>
<li>ホイール: 下でメッセージを進める、上で履歴を見る</li>
<li>Ctrl: 押している間スキップ</li>
<li>戦場で End: ターン終了</li>
</ul>
<h2>タイトルメニュー</h2>
<ul>
<li>はじめから: 最初から遊ぶ</li>
<li>つづきから: セーブしたところから遊ぶ</li>
<li>設定: 設定画面</li>
<li>おまけ: 音楽鑑賞、CG鑑賞、回想鑑賞</li>
<li>説明書: このページ</li>
<li>ゲーム終了: 終了する</li>
</ul>
</body>
</html>
)";

bool write_manual(const std::string& out_dir, std::string* error) {
  const fs::path folder = fs::path(out_dir) / "manual";
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string text = kManual;
  if (ec || !archive_pair::write_whole((folder / "index.html").string(), Bytes(text.begin(), text.end()))) {
    *error = "cannot write " + (folder / "index.html").string();
    return false;
  }
  return true;
}

// The numbers of `wanted` that the tree's archive holds no data for (all of them when
// the archive cannot be opened); its index is read once.
std::vector<int> missing_entries(const std::string& data_dir, int archive, const std::set<int>& wanted) {
  const auto paths = archive_pair::paths_for(data_dir, archive);
  std::string error;
  const auto opened = paths ? archive_pair::open(*paths, &error) : std::nullopt;
  std::vector<int> missing;
  for (int n : wanted) {
    bool held = false;
    if (opened && n >= 0 && static_cast<uint32_t>(n) < opened->count) {
      const auto entry = archive_pair::entry_of(*opened, static_cast<uint32_t>(n), &error);
      held = entry && entry->size > 0;
    }
    if (!held) missing.push_back(n);
  }
  return missing;
}

// The story's scripts of a folder, assembled and scrambled, and the sounds they ask for.
bool story_scripts(const std::string& scripts_dir, SoundUse* use, std::map<int, Bytes>* stored,
                   BuildResult* result) {
  std::vector<script_asm::Source> sources;
  if (std::string error; !read_sources(scripts_dir, &sources, &error)) {
    result->messages.push_back(error);
    return false;
  }
  if (sources.empty()) {
    result->messages.push_back("no .txt scripts in " + scripts_dir);
    return false;
  }
  if (!assemble_scripts(sources, script_asm::kAdvArchive, use, stored, result)) return false;
  if (!stored->count(1)) {
    result->messages.push_back("no script 1: the opening scenario is script 1");
    return false;
  }
  return true;
}

}  // namespace

bool demo_anime_scripts(AnimeScripts* out, std::string* error) {
  std::vector<script_asm::Source> sources;
  if (!read_sources(TALVIN_DEMO_ANIME, &sources, error)) return false;
  std::vector<AnimeSource> anime;
  for (script_asm::Source& s : sources) anime.push_back({std::move(s.name), std::move(s.text)});
  return make_anime_scripts(anime, out, error);
}

BuildResult build(const std::string& out_dir, const std::string& scripts_dir) {
  BuildResult result;
  auto fail = [&result](std::string message) {
    result.messages.push_back(std::move(message));
    result.ok = false;
    return result;
  };

  // The story's scripts, and the map's in the folder map beside them.
  SoundUse use;
  std::map<int, Bytes> stored_scripts;
  if (!story_scripts(scripts_dir, &use, &stored_scripts, &result)) return result;
  std::vector<script_asm::Source> map_sources;
  const fs::path map_dir = fs::path(scripts_dir) / "map";
  if (fs::is_directory(map_dir)) {
    if (std::string error; !read_sources(map_dir, &map_sources, &error)) return fail(error);
  }
  std::map<int, Bytes> stored_map_scripts;
  if (!assemble_scripts(map_sources, script_asm::kSimArchive, &use, &stored_map_scripts, &result))
    return result;
  for (int se : kInterfaceSe) use.se.insert(se);
  for (int se : kMapMoveSe) use.se.insert(se);
  for (int se : kMapMarkerSe) use.se.insert(se);
  for (int se : kMapPhaseSe) use.se.insert(se);
  // The game-over caption plays music 22.
  use.bgm.insert(22);
  // The ending plays its own music whatever the scripts say.
  use.bgm.insert(ENDING_BGM);
  // The music room lists its tracks whatever the scripts play.
  for (int16_t bgm : MUSIC_TRACK_TABLE) use.bgm.insert(bgm);
  // And so does the timed picture sequence (music 16).
  use.bgm.insert(16);
  // The battles play the music of their kind (music 1 and 2 at a new game).
  use.bgm.insert(1);
  use.bgm.insert(2);
  // The map of a new game plays music 8.
  use.bgm.insert(8);

  // Every archive is written, also one that the scripts leave empty: the start-up
  // needs the voice archive's files to find the install folder.
  std::map<int, std::map<int, Bytes>> archives = {{1, {}}, {2, {}}, {3, {}}, {4, {}},  {5, {}},
                                                  {6, {}}, {7, {}}, {8, {}}, {10, {}}, {12, {}}};
  std::map<int, std::string> what;

  // 06: the battle animation scripts; their sound effects go to 03 below.
  {
    AnimeScripts scripts;
    if (std::string error; !demo_anime_scripts(&scripts, &error)) return fail(error);
    archives[6] = std::move(scripts.entries);
    for (int se : scripts.se) use.se.insert(se);
    what[6] = "battle animation scripts";
  }
  // 01: pictures.
  {
    const Fonts fonts;
    if (!fonts.medium)
      result.messages.push_back("warning: no font found; pictures are drawn without their texts");
    for (const PictureSpec& p : demo_pictures()) {
      Canvas canvas(p.width, p.height);
      p.draw(canvas, fonts);
      archives[1][p.number] = canvas.png();
    }
    what[1] = "pictures";
  }
  // 02: music by music number.
  for (int bgm : use.bgm) archives[kMusicArchive][bgm] = make_music(bgm).ogg;
  what[kMusicArchive] = "music";
  // 03: sound effects at the entries the game's table gives.
  for (int se : use.se) {
    SoundEffect e = make_sound_effect(se);
    if (e.entry < 0) return fail("sound effect " + std::to_string(se) + " is outside the game's table");
    archives[3][e.entry] = std::move(e.ogg);
  }
  what[3] = "sound effects";
  // 04: voices by voice number, each about as long as its message.
  for (const auto& [voice, chars] : use.voice_chars)
    archives[kVoiceArchive][voice] = make_voice(voice, std::clamp(chars / 2, 3, 10));
  // One map message in ten plays a voice of 0 to 99 at random.
  for (int voice = 0; voice < kMapRandomVoices; ++voice)
    if (!archives[kVoiceArchive].count(voice)) archives[kVoiceArchive][voice] = make_voice(voice, 3);
  what[kVoiceArchive] = "voices";
  // 05: the scripts, scrambled.
  archives[kStoryScriptArchive] = std::move(stored_scripts);
  what[kStoryScriptArchive] = "story scripts";
  // 07: the map's scripts, scrambled.
  archives[7] = std::move(stored_map_scripts);
  what[7] = "map scripts";
  // 10: the system voices (start, farewell and the others of the game's table).
  for (int i = 0; i < SYSTEM_VOICE_TABLE_MAX; ++i) {
    const int entry = SYSTEM_VOICE_TABLE[i];
    if (!archives[10].count(entry)) archives[10][entry] = make_voice(entry, 4);
  }
  what[10] = "system voices";
  // 08, 12 and more of 10: the battle lines, their voice numbers and voices.
  {
    Bytes source;
    if (!archive_pair::read_whole(TALVIN_DEMO_LINES, &source))
      return fail(std::string("cannot read ") + TALVIN_DEMO_LINES);
    BattleLines lines;
    std::string error;
    if (!make_battle_lines(std::string(source.begin(), source.end()), demo_characters(), &lines, &error))
      return fail(error);
    archives[8] = std::move(lines.messages);
    archives[12] = std::move(lines.voice_tables);
    for (const auto& [voice, chars] : lines.voice_chars) {
      if (archives[10].count(voice))
        return fail("battle voice " + std::to_string(voice) + " is a system voice");
      archives[10][voice] = make_line_voice(voice, chars);
    }
    what[8] = "battle lines";
    what[12] = "battle voice numbers";
    what[10] = "system and battle voices";
  }
  // 09: the map's event lists.
  {
    EventListResult events = assemble_event_list_folder(scripts_dir);
    for (const std::string& e : events.errors) result.messages.push_back(e);
    if (!events.ok) return fail("the event lists have errors; nothing written");
    archives[9] = std::move(events.entries);
    what[9] = "map event lists";
  }

  const std::string data_dir = (fs::path(out_dir) / "DATA").string();
  for (auto& [number, entries] : archives)
    if (std::string error;
        !write_archive(data_dir, number, std::move(entries), what[number], &result, &error))
      return fail(error);
  // 11 and the ten table files: the characters, squads, skills and map points.
  if (std::string error; !write_tables(out_dir, &error)) return fail(error);
  result.archives.push_back(
      {11, GROWTH_TABLE_MAX, GROWTH_TABLE_MAX, "growth tables (and the ten table files)"});
  // The manual the title's manual item opens.
  if (std::string error; !write_manual(out_dir, &error)) return fail(error);
  // The opening movie lies beside the archives: the game names it "data\talvin_op.mpg",
  // and the one data folder answers to either spelling.
  {
    std::string error;
    const Bytes movie = make_opening_movie(Fonts(), &error);
    if (movie.empty()) return fail("opening movie: " + error);
    const std::string path = (fs::path(data_dir) / "talvin_op.mpg").string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
    if (!out.flush()) return fail("cannot write " + path);
  }
  result.ok = true;
  return result;
}

BuildResult replace_story_scripts(const std::string& out_dir, const std::string& scripts_dir) {
  BuildResult result;
  SoundUse use;
  std::map<int, Bytes> stored;
  if (!story_scripts(scripts_dir, &use, &stored, &result)) return result;
  const std::string data_dir = (fs::path(out_dir) / "DATA").string();
  std::set<int> voices;
  for (const auto& voice : use.voice_chars) voices.insert(voice.first);
  bool missing = false;
  for (int bgm : missing_entries(data_dir, kMusicArchive, use.bgm)) {
    result.messages.push_back("music " + std::to_string(bgm) + " is not in the tree");
    missing = true;
  }
  for (int voice : missing_entries(data_dir, kVoiceArchive, voices)) {
    result.messages.push_back("voice " + std::to_string(voice) + " is not in the tree");
    missing = true;
  }
  if (missing) return result;
  if (std::string error;
      !write_archive(data_dir, kStoryScriptArchive, std::move(stored), "story scripts", &result, &error)) {
    result.messages.push_back(error);
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace demo
