// talvin-demo's battle animation sources: a good set assembles into the records the
// game's parser reads, and each fault is refused with the file and line that hold it.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "battle/anime_format.h"
#include "tools/demo/anime_scripts.h"

namespace {

// A source for every script the demo's battles play: the hitting ones raise the signal.
std::vector<demo::AnimeSource> PlayedSources() {
  std::vector<demo::AnimeSource> out;
  for (int n : demo::anime_scripts_played()) {
    const bool hits = demo::anime_scripts_hitting().count(n) != 0;
    // A hitting script's signal and its end share frame 2, and any other script is a lone end at
    // frame 0; the name starts with the script number, as every source name must.
    out.push_back({std::to_string(n) + "-s.txt", hits ? "2 signal 0 0 0 0\n2 end\n" : "0 end\n"});
  }
  return out;
}

// A line of `cmd` with every operand 0 but the one at word `at` (from 2), set to v.
std::string Line(const char* mnemonic, int at, int v) {
  // ANIME_COMMAND_LENGTH counts the frame and the mnemonic as words 0 and 1, so operands run from
  // word 2. For a command four words long, Line(m, 3, 7) gives "0 m 0 7".
  const int cmd = Anime_CommandByMnemonic(mnemonic);
  std::string line = "0 " + std::string(mnemonic);
  for (int w = 2; w < ANIME_COMMAND_LENGTH[cmd]; ++w) line += " " + std::to_string(w == at ? v : 0);
  return line + "\n";
}

TEST(DemoAnimeScripts, AGoodSetGivesTheRecordsTheParserReads) {
  std::vector<demo::AnimeSource> sources = PlayedSources();
  // The directory in the name is passed over, and the leading zero of 0100 is dropped, which makes
  // this script entry 100.
  sources.push_back({"dir/0100-extra.txt",
                     "# a comment line\n"
                     "\n"
                     "0 show 19   # the last slot\n"
                     "3 se 236\n"
                     "3 move 2 -5 6 7 9\n"
                     "9 end\n"});
  demo::AnimeScripts out;
  std::string error;
  ASSERT_TRUE(demo::make_anime_scripts(sources, &out, &error)) << error;
  // Set 1's scripts, once more for each monster's set, and the extra one.
  EXPECT_EQ(out.entries.size(), demo::anime_scripts_played().size() * (1 + std::size(demo::kFigureSets)) + 1);
  // The se line's 236 is also gathered into out.se, once.
  EXPECT_EQ(out.se.count(236), 1u);

  const demo::Bytes& b = out.entries.at(100);
  const std::unique_ptr<AnimeScript> script = Anime_ParseScript(b.data(), b.size());
  ASSERT_NE(script, nullptr);
  // The comment line and the blank line give no records, so the four command lines give four.
  ASSERT_EQ(script->count, 4);
  // Each row is {cmd, frame, slot, a1..a5}, and words left out are 0. show becomes 1 with 19 in
  // the slot word, and se becomes 48 with 236 in the slot word as well. move's operands fill slot
  // 2, then a1..a4 with -5, 6, 7, 9, and end becomes 6 at frame 9.
  const int16_t want[4][8] = {{1, 0, 19}, {48, 3, 236}, {4, 3, 2, -5, 6, 7, 9}, {6, 9}};
  for (int r = 0; r < 4; ++r) {
    const AnimeCommand& c = script->commands[r];
    const int16_t got[8] = {c.cmd, c.frame, c.slot, c.a1, c.a2, c.a3, c.a4, c.a5};
    for (int w = 0; w < 8; ++w) EXPECT_EQ(got[w], want[r][w]) << "record " << r << " word " << w;
  }
}

// A monster's set plays set 1's scripts at its own numbers, frame for frame, with its
// own pictures where a person's stand, strike or fall; the skill's bursts stay.
TEST(DemoAnimeScripts, TheMonstersSetsShowTheirOwnPicturesOnSet1sFrames) {
  const demo::FigurePictures& person = demo::kPersonPictures;
  std::vector<demo::AnimeSource> sources = PlayedSources();
  // The first played number is used as the one script whose text is replaced below.
  const int played = *demo::anime_scripts_played().begin();
  for (demo::AnimeSource& s : sources)
    if (s.name == std::to_string(played) + "-s.txt")
      s.text = "0 picture 0 31500\n4 picture 0 31501\n8 picture 1 31502\n8 picture 2 31503\n12 end\n";
  demo::AnimeScripts out;
  std::string error;
  ASSERT_TRUE(demo::make_anime_scripts(sources, &out, &error)) << error;
  struct Want {
    int set, offset;
    demo::FigurePictures pictures;
  };
  // These are the set number and the script offset that each figure set must carry, in the order
  // of kFigureSets.
  const Want wants[] = {{195, 4000, demo::kWolfSprites.pictures}, {196, 8000, demo::kGolemSprites.pictures}};
  ASSERT_EQ(std::size(demo::kFigureSets), std::size(wants));
  for (size_t k = 0; k < std::size(wants); ++k) {
    const Want& w = wants[k];
    SCOPED_TRACE(w.set);
    EXPECT_EQ(demo::kFigureSets[k].family.set, w.set);
    EXPECT_EQ(demo::kFigureSets[k].family.script_offset, w.offset);
    // If the set's stand picture equalled the person's, a copy that was never swapped would still
    // pass the checks below.
    EXPECT_NE(w.pictures.stand, person.stand);
    for (int n : demo::anime_scripts_played()) EXPECT_EQ(out.entries.count(n + w.offset), 1u) << n;
    const demo::Bytes& b = out.entries.at(played + w.offset);
    const std::unique_ptr<AnimeScript> script = Anime_ParseScript(b.data(), b.size());
    ASSERT_NE(script, nullptr);
    // There are four picture records (command 5) and the end (command 6) at frame 12.
    ASSERT_EQ(script->count, 5);
    const int16_t want[5][4] = {{5, 0, 0, static_cast<int16_t>(w.pictures.stand)},
                                {5, 4, 0, static_cast<int16_t>(w.pictures.strike)},
                                {5, 8, 1, static_cast<int16_t>(w.pictures.hit)},
                                {5, 8, 2, 31503},
                                {6, 12, 0, 0}};
    for (int r = 0; r < 5; ++r) {
      const AnimeCommand& c = script->commands[r];
      const int16_t got[4] = {c.cmd, c.frame, c.slot, c.a1};
      for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], want[r][i]) << "record " << r << " word " << i;
    }
  }
  // A source may not take the number of a monster's copy.
  sources.push_back({std::to_string(played + 4000) + "-x.txt", "0 end\n"});
  demo::AnimeScripts clash;
  EXPECT_FALSE(demo::make_anime_scripts(sources, &clash, &error));
  EXPECT_NE(error.find("sprite set 195"), std::string::npos) << error;
}

TEST(DemoAnimeScripts, FaultsAreRefusedWithTheirFileAndLine) {
  struct Case {
    const char* what;
    std::vector<demo::AnimeSource> sources;
    std::string error;  // a part of the message
  };
  // The first played script loses its source, so its number must head the message.
  std::vector<demo::AnimeSource> missing = PlayedSources();
  missing.erase(missing.begin());
  const std::string first_played = std::to_string(*demo::anime_scripts_played().begin());
  // Each case's error only has to appear inside the message. Line numbers count every line of the
  // file, and frames must lie in 0..32767. 0100 and 100 are the same number, so they clash. An end
  // followed by a later line is reported at that later line.
  const Case cases[] = {
      {"unknown command", {{"0100-a.txt", "0 end\n0 jump 3\n"}}, "0100-a.txt:2: unknown command \"jump\""},
      {"an operand short", {{"0100-a.txt", "0 show\n0 end\n"}}, "0100-a.txt:1: show takes 1 operands"},
      {"an operand over", {{"0100-a.txt", "0 end 5\n"}}, "0100-a.txt:1: end takes 0 operands"},
      {"slot 20", {{"0100-a.txt", "0 show 20\n0 end\n"}}, ":1: slot outside 0..19"},
      {"slot -1", {{"0100-a.txt", "0 hide -1\n0 end\n"}}, ":1: slot outside 0..19"},
      {"reference slot 25",
       {{"0100-a.txt", Line("pos_rel", 6, 25) + "0 end\n"}},
       ":1: reference slot outside"},
      {"no end", {{"0100-a.txt", "0 show 0\n"}}, "0100-a.txt:1: the script does not end"},
      {"an end before the last frame", {{"0100-a.txt", "5 end\n9 show 0\n"}}, ":2: the script does not end"},
      {"a hitting script without a signal", {{"2489-a.txt", "0 end\n"}}, "without a signal"},
      {"a negative frame", {{"0100-a.txt", "-1 end\n"}}, ":1: frame outside 0..32767"},
      {"frame 32768", {{"0100-a.txt", "32768 end\n"}}, ":1: frame outside 0..32767"},
      {"an operand past 16 bits", {{"0100-a.txt", "0 se 40000\n0 end\n"}}, ":1: operand outside 16 bits"},
      {"a word for an operand", {{"0100-a.txt", "0 show one\n0 end\n"}}, ":1: an operand is not a number"},
      {"a line without its frame", {{"0100-a.txt", "show 0\n0 end\n"}}, ":1: a line starts with its frame"},
      {"a frame alone", {{"0100-a.txt", "3\n3 end\n"}}, ":1: no command after the frame"},
      {"a file name without its number", {{"extra.txt", "0 end\n"}}, "starts with the script number"},
      {"script 32768", {{"32768-a.txt", "0 end\n"}}, "out of range or given twice"},
      {"a number given twice", {{"0100-a.txt", "0 end\n"}, {"100-b.txt", "0 end\n"}}, "given twice"},
      {"a played script without a source", missing, "no source for battle animation script " + first_played},
  };
  // Fresh out and error values for each case keep one case's leftovers out of the next.
  for (const Case& c : cases) {
    demo::AnimeScripts out;
    std::string error;
    EXPECT_FALSE(demo::make_anime_scripts(c.sources, &out, &error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
