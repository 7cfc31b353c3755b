#include "tools/demo/sounds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <utility>

#include "SYSTEM/system_sound.h"
#include "adv/ending/ending_art.h"
#include "tools/common/ogg_encode.h"

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A mixing buffer of mono frames in floating point: every sound of the demo is one line.
struct Mix {
  std::vector<double> s;
  explicit Mix(uint32_t frames) : s(frames, 0.0) {}
  void add(uint32_t frame, double v) {
    if (frame < s.size()) s[frame] += v;
  }
  std::vector<int16_t> pcm(double gain) const {
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
      const double v = std::clamp(s[i] * gain, -1.0, 1.0);
      out[i] = static_cast<int16_t>(std::lround(v * 32000));
    }
    return out;
  }
};

double note_hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// ---- The ending's piece -------------------------------------------------------------
// The ending plays its music once over the whole sequence, so the piece runs as long
// as the ending's timeline and closes on its last chord as the sequence hands back.
// It is a hundred bars in F major, each a chord under a melody, an arpeggio and a
// bass; only a handful of different notes occur, so each is rendered once and copied
// wherever it sounds.

enum class Voice { Pluck, Pad, Lead, Bell, Reed };

// A sum of sine partials, each with its own exponential decay, added into `out`. The
// partials turn by a fixed rotation a sample, which keeps a long tone cheap.
struct Partial {
  double ratio, amp, decay;  // frequency over the note's, level, decay a second
};
void add_partials(std::vector<float>& out, double f, std::initializer_list<Partial> partials) {
  for (const Partial& p : partials) {
    const double w = 2 * kPi * f * p.ratio / kSoundRate;
    const double c = std::cos(w), s = std::sin(w), fall = std::exp(-p.decay / kSoundRate);
    double x = 1, y = 0, level = p.amp;
    for (float& v : out) {
      v += static_cast<float>(level * y);
      const double nx = x * c - y * s;
      y = x * s + y * c;
      x = nx;
      level *= fall;
    }
  }
}

// One note's tone, mono, from zero: its attack and decay, whatever its length. The
// release, which depends on the length, is laid on as the note is placed.
std::vector<float> render_tone(Voice voice, int midi, uint32_t len) {
  std::vector<float> out(len, 0.0f);
  const double f = note_hz(midi);
  auto attack = [&](double seconds) {
    for (uint32_t i = 0; i < len; ++i)
      out[i] *= static_cast<float>(std::min(1.0, i / (seconds * kSoundRate)));
  };
  switch (voice) {
    case Voice::Pluck:
      add_partials(out, f, {{1, 1, 2.5}, {2, 0.3, 2.5}, {3, 0.1, 2.5}});
      attack(0.006);
      break;
    case Voice::Pad:  // two slightly detuned sines that swell in, a long chord slowly
      add_partials(out, f, {{1, 1, 0}, {1.004, 1, 0}, {2, 0.25, 0}});
      attack(0.6);
      break;
    case Voice::Lead:  // a flute-like tone with a late vibrato
      for (uint32_t i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        const double vib = 0.004 * std::min(1.0, t / 0.5) * std::sin(2 * kPi * 5.0 * t);
        const double ph = 2 * kPi * f * t + f * vib / 5.0;
        out[i] = static_cast<float>(std::exp(-0.5 * t) *
                                    (std::sin(ph) + 0.22 * std::sin(2 * ph) + 0.06 * std::sin(3 * ph)));
      }
      attack(0.04);
      break;
    case Voice::Bell:  // a struck tone whose upper partials, out of tune with it, die first
      add_partials(out, f, {{1, 1, 1.8}, {2.76, 0.45, 4}, {5.4, 0.2, 7}});
      attack(0.003);
      break;
    case Voice::Reed:  // a hollow, held tone of odd partials
      add_partials(out, f, {{1, 0.8, 0}, {1, 0.2, 3}, {3, 0.24, 0}, {3, 0.06, 3}, {5, 0.1, 0}});
      attack(0.05);
      break;
  }
  return out;
}

// Seconds of a note's release: it ends at exactly zero.
double release_of(Voice voice, uint32_t len) {
  switch (voice) {
    case Voice::Pluck: return 0.08;
    case Voice::Pad: return std::max(0.8, len / (4.0 * kSoundRate));
    case Voice::Lead: return 0.12;
    case Voice::Bell: return 0.06;
    case Voice::Reed: return 0.1;
  }
  return 0.1;
}

// Each tone is rendered once, as long as its longest note, and copied wherever it sounds.
class NoteBank {
 public:
  void add(Mix& m, Voice voice, int midi, uint32_t start, uint32_t len, double amp) {
    std::vector<float>& tone = tones_[{static_cast<int>(voice), midi}];
    if (tone.size() < len) tone = render_tone(voice, midi, std::max<uint32_t>(len, 2 * tone.size()));
    const double release = release_of(voice, len) * kSoundRate;
    for (uint32_t i = 0; i < len; ++i) m.add(start + i, amp * tone[i] * std::min(1.0, (len - i) / release));
  }

 private:
  std::map<std::pair<int, int>, std::vector<float>> tones_;
};

struct Chord {
  int bass;
  int tones[3];
};
constexpr Chord kF{41, {53, 57, 60}}, kDm{38, {53, 57, 62}}, kBb{46, {53, 58, 62}}, kC{36, {52, 55, 60}},
    kAm{45, {52, 57, 60}}, kGm{43, {50, 55, 58}};

// A melody note: midi (0 a rest) and its length in beats; a phrase's notes fill 16 beats.
struct Note {
  int midi, beats;
};
struct Progression {
  Chord bars[4];
  std::vector<Note> melody;
};
const Progression kThemeA{
    {kF, kDm, kBb, kC},
    {{72, 2}, {69, 1}, {72, 1}, {74, 2}, {77, 2}, {70, 1}, {74, 1}, {72, 1}, {70, 1}, {69, 3}, {67, 1}}};
const Progression kThemeB{
    {kBb, kC, kAm, kDm},
    {{74, 1}, {72, 1}, {70, 1}, {74, 1}, {76, 2}, {72, 2}, {72, 1}, {76, 1}, {79, 1}, {76, 1}, {74, 4}}};
const Progression kThemeC{{kGm, kC, kF, kF}, {{70, 2}, {69, 1}, {67, 1}, {67, 2}, {72, 2}, {69, 4}, {65, 4}}};
const Progression kBridge{{kDm, kAm, kBb, kC}, {{0, 2}, {69, 2}, {0, 2}, {72, 2}, {0, 2}, {74, 2}, {72, 4}}};
const Progression kClose{{kBb, kC, kF, kF}, {{70, 2}, {69, 2}, {67, 4}, {65, 8}}};

// What one phrase of four bars plays: its progression, which layers sound, the
// melody's octave shift and an overall level.
struct PhrasePlan {
  const Progression* p;
  bool melody, arpeggio, bass;
  int shift;
  double level;
};

std::vector<int16_t> ending_pcm() {
  // The music lasts the ending, to the start of its timeline's last row.
  const uint32_t total = static_cast<uint32_t>(static_cast<uint64_t>(ENDING_LENGTH_MS) * kSoundRate / 1000);
  constexpr int kBars = 100, kPhrases = kBars / 4;
  // The phrases by the sections they fall in: the chronology and the titles, the first
  // portraits, the cast roll, the later portraits, the staff roll, the monologue and
  // the photographs, which end on the close.
  const PhrasePlan plan[kPhrases] = {
      {&kThemeA, false, true, false, 0, 0.7},  {&kThemeA, true, true, true, 0, 0.8},
      {&kThemeB, true, true, true, 0, 0.8},    {&kThemeC, true, true, true, 0, 0.8},
      {&kBridge, true, true, false, 0, 0.7},   {&kThemeA, true, true, true, 0, 0.9},
      {&kThemeC, true, true, true, 0, 0.9},    {&kThemeA, true, false, true, 0, 0.75},
      {&kThemeB, true, true, true, 0, 0.8},    {&kThemeA, true, true, true, 0, 0.85},
      {&kThemeB, true, true, true, 0, 0.85},   {&kThemeC, true, true, true, 0, 0.85},
      {&kThemeA, true, true, true, 12, 0.9},   {&kThemeB, true, true, true, 12, 0.95},
      {&kThemeA, true, true, true, 12, 0.95},  {&kThemeC, true, true, true, 0, 0.9},
      {&kBridge, true, false, false, 0, 0.7},  {&kThemeA, true, true, false, 0, 0.75},
      {&kThemeA, true, true, true, 0, 0.9},    {&kThemeB, true, true, true, 0, 0.95},
      {&kThemeA, true, true, true, 12, 1.0},   {&kThemeC, true, true, true, 0, 0.95},
      {&kBridge, false, false, false, 0, 0.7}, {&kThemeA, true, true, false, 0, 0.7},
      {&kClose, true, false, true, 0, 0.8},
  };
  // A whole number of frames a beat, so that every note of one kind has one length and
  // is rendered once; the close takes up the few frames left over at the end.
  const uint32_t beat = total / (kBars * 4), bar = 4 * beat, eighth = beat / 2;
  Mix m(total);
  NoteBank bank;
  for (int ph = 0; ph < kPhrases; ++ph) {
    const PhrasePlan& q = plan[ph];
    const bool last = ph == kPhrases - 1;
    const uint32_t start = ph * 4 * bar;
    for (int b = 0; b < 4; ++b) {
      const Chord& ch = q.p->bars[b];
      const uint32_t a = start + b * bar;
      // The close holds its third chord over both final bars, to the very end.
      if (last && b == 3) break;
      const uint32_t held = last && b == 2 ? total - a : bar;
      for (int k = 0; k < 3; ++k) bank.add(m, Voice::Pad, ch.tones[k], a, held, 0.05 * q.level);
      if (q.bass) {
        bank.add(m, Voice::Pluck, ch.bass, a, 2 * beat, 0.32 * q.level);
        bank.add(m, Voice::Pluck, ch.bass + 12, a + 2 * beat, held - 2 * beat, 0.26 * q.level);
      }
      if (q.arpeggio) {
        static constexpr int kOrder[8] = {0, 1, 2, 3, 2, 1, 0, 1};
        for (int e = 0; e < 8; ++e) {
          const int i = kOrder[e];
          const int midi = i == 3 ? ch.tones[0] + 12 : ch.tones[i];
          bank.add(m, Voice::Pluck, midi + 12, a + e * eighth, 3 * eighth, 0.14 * q.level);
        }
      }
    }
    if (!q.melody) continue;
    int at = 0;
    for (const Note& n : q.p->melody) {
      const uint32_t s = start + at * beat;
      at += n.beats;
      // The close's last note rings to the end.
      const uint32_t len = last && at >= 16 ? total - s : n.beats * beat;
      if (n.midi) bank.add(m, Voice::Lead, n.midi + q.shift, s, len, 0.34 * q.level);
    }
  }
  // About as loud as the other pieces.
  return m.pcm(0.45);
}

// ---- The other music numbers --------------------------------------------------------
// Every other music number is a tune of its own, made from its number: the mode and
// the tempo follow the mood of the title the music room lists it by; the key, the
// chords, the melody, the instruments and the accompaniment's figure come from a
// generator seeded by the number. The intro, up to the loop start the game's table
// gives, plays the chords at the tune's tempo under an accompaniment, a counter-line
// from its second half on, and closes on the dominant; the body is four bars of melody
// over the chords, and runs back into the loop start without a seam: every note starts
// and ends at zero inside its own part of the piece.

// Scales as semitones over the tonic.
constexpr int kMajor = 0, kMinor = 1, kDorian = 2, kMixolydian = 3, kLydian = 4, kPhrygian = 5;
constexpr int kScales[6][7] = {{0, 2, 4, 5, 7, 9, 11}, {0, 2, 3, 5, 7, 8, 10}, {0, 2, 3, 5, 7, 9, 10},
                               {0, 2, 4, 5, 7, 9, 10}, {0, 2, 4, 6, 7, 9, 11}, {0, 1, 3, 5, 7, 8, 10}};

// The mood of each title (by music number): its mode and its beats a minute.
struct Mood {
  int mode, bpm;
};
// clang-format off
constexpr Mood kMoods[32] = {
    {kMajor, 92},      {kMajor, 116},    {kMixolydian, 108}, {kMajor, 132},     // 0 村, 朝, 街道, 市場
    {kDorian, 72},     {kMinor, 80},     {kMinor, 88},       {kLydian, 100},    // 4 森, 約束, 城壁, 丘
    {kMajor, 112},     {kDorian, 96},    {kMinor, 124},      {kPhrygian, 144},  // 8 進軍, 会議, 足音, 激突
    {kMajor, 120},     {kMinor, 100},    {kLydian, 76},      {kMajor, 66},      // 12 勝利, 敗走, 星読み, 鐘
    {kMixolydian, 84}, {kPhrygian, 92},  {kMinor, 66},       {kMinor, 84},      // 16 川辺, 帝国, 星の夜, 前夜
    {kMajor, 138},     {kMajor, 80},     {kDorian, 80},      {kLydian, 70},     // 20 祭り, (the ending's own), 遠い日, 朝霧
    {kMinor, 76},      {kMajor, 72},     {kMixolydian, 96},  {kMinor, 70},      // 24 峠, 灯火, 帰り道, 別れ
    {kDorian, 104},    {kMajor, 88},     {kMinor, 90},       {kMajor, 100},     // 28 森の奥, 鐘の音, 見張り, 夜明け
};
// clang-format on

// A small generator of its own, so that every build and every library makes the same tune.
class Dice {
 public:
  explicit Dice(uint32_t seed) : s_(seed * 2654435761u + 0x6D2B79F5u) {}
  uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t s_;
};

struct Tune {
  const int* scale;
  int tonic;      // midi note of the tonic an octave below the melody
  int chords[4];  // scale degrees of the body's four bars
  int dominant;   // the degree the intro closes on
  uint32_t beat;  // frames, even
  Voice melody_voice, counter_voice, figure_voice;
  int figure[8];  // the accompaniment's eighths: which chord tone (3 the root an octave up)
};

int midi_of(const Tune& t, int degree) {
  const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  return t.tonic + 12 * octave + t.scale[degree - 7 * octave];
}

// A chord on a degree with a diminished fifth sounds wrong as a plain triad: none is used.
bool plain_triad(const Tune& t, int degree) { return midi_of(t, degree + 4) - midi_of(t, degree) == 7; }

Tune make_tune(int bgm) {
  Dice dice(static_cast<uint32_t>(bgm) + 1);
  const Mood mood = kMoods[bgm & 31];
  Tune t{};
  t.scale = kScales[mood.mode];
  t.tonic = 53 + dice.below(12);
  static constexpr int kProgressions[8][4] = {{0, 3, 4, 0}, {0, 5, 3, 4}, {0, 4, 5, 3}, {0, 3, 0, 4},
                                              {0, 5, 2, 6}, {0, 6, 5, 6}, {0, 3, 6, 0}, {0, 1, 4, 0}};
  // The first progression from a seeded start whose chords are all plain triads.
  const int first = dice.below(8);
  for (int k = 0; k < 8; ++k) {
    const int* p = kProgressions[(first + k) % 8];
    if (std::all_of(p, p + 4, [&](int d) { return plain_triad(t, d); })) {
      std::copy(p, p + 4, t.chords);
      break;
    }
  }
  t.dominant = 0;
  for (int d : {4, 6, 3})
    if (plain_triad(t, d)) {
      t.dominant = d;
      break;
    }
  t.beat = static_cast<uint32_t>(std::lround(60.0 * kSoundRate / mood.bpm / 2)) * 2;
  static constexpr Voice kMelodyVoices[4] = {Voice::Lead, Voice::Reed, Voice::Bell, Voice::Pluck};
  const int lead = dice.below(4);
  t.melody_voice = kMelodyVoices[lead];
  t.counter_voice = kMelodyVoices[(lead + 1 + dice.below(3)) % 4];
  t.figure_voice = dice.below(2) ? Voice::Pluck : Voice::Bell;
  static constexpr int kFigures[4][8] = {
      {0, 1, 2, 3, 2, 1, 0, 1}, {0, 2, 1, 2, 0, 2, 1, 2}, {0, 1, 2, 1, 3, 1, 2, 1}, {0, 2, 3, 2, 1, 2, 3, 2}};
  const int* figure = kFigures[dice.below(4)];
  std::copy(figure, figure + 8, t.figure);
  return t;
}

// One bar of melody: its notes as {scale degree, eighths}, degree -100 a rest.
struct MelodyNote {
  int degree, eighths;
};
std::vector<MelodyNote> melody_bar(Dice& dice, int chord, int* last, bool close) {
  static constexpr int kRhythms[8][6] = {{2, 2, 2, 2},    {3, 1, 2, 2}, {2, 1, 1, 4}, {4, 2, 2},
                                         {1, 1, 2, 2, 2}, {2, 2, 4},    {6, 2},       {2, 2, 1, 1, 2}};
  std::vector<MelodyNote> out;
  if (close) {
    // The last bar comes home: a step, then the tonic held to the bar's end.
    out.push_back({*last > 7 ? 8 : 6, 2});
    out.push_back({7, 6});
    *last = 7;
    return out;
  }
  const int* rhythm = kRhythms[dice.below(8)];
  int at = 0;
  for (int k = 0; k < 6 && rhythm[k] > 0; ++k) {
    int d = *last;
    if (at == 0 || at == 4) {
      // On the beats that carry the chord, the chord tone nearest the line.
      int best = 100;
      for (int tone = 3; tone <= 12; ++tone) {
        const int in_chord = ((tone - chord) % 7 + 7) % 7;
        if (in_chord % 2 || in_chord == 6) continue;
        const int nearer = std::abs(tone - *last) - std::abs(best - *last);
        if (nearer < 0 || (nearer == 0 && dice.below(2))) best = tone;
      }
      d = best;
    } else {
      static constexpr int kSteps[6] = {-2, -1, -1, 1, 1, 2};
      d = *last + kSteps[dice.below(6)];
    }
    d = std::clamp(d, 3, 12);
    out.push_back({d, rhythm[k]});
    *last = d;
    at += rhythm[k];
  }
  return out;
}

uint32_t loop_start_of(int bgm) { return bgm >= 0 && bgm < BGM_LOOP_TABLE_MAX ? BGM_LOOP_TABLE[bgm] : 0; }

std::vector<int16_t> music_pcm(int bgm, uint32_t* loop_start) {
  const Tune t = make_tune(bgm);
  Dice dice(static_cast<uint32_t>(bgm) * 7919u + 17);
  const uint32_t intro = loop_start_of(bgm);
  const uint32_t eighth = t.beat / 2, bar = 8 * eighth;
  const uint32_t body = 4 * bar;
  Mix m(intro + body);
  NoteBank bank;

  // One bar of chords and accompaniment from `a` on: `eighths` of the bar (the intro's
  // last may be cut short), none of it ringing past `end`.
  auto accompany = [&](uint32_t a, uint32_t step, int eighths, int chord, uint32_t end, bool bass) {
    auto note = [&](Voice v, int midi, uint32_t s, uint32_t len, double amp) {
      if (s < end) bank.add(m, v, midi, s, std::min(len, end - s), amp);
    };
    const uint32_t held = step * static_cast<uint32_t>(eighths);
    for (int k = 0; k < 3; ++k) note(Voice::Pad, midi_of(t, chord + 2 * k), a, held, 0.05);
    if (bass) {
      note(Voice::Pluck, midi_of(t, chord) - 12, a, std::min(held, 4 * step), 0.30);
      if (eighths > 4) note(Voice::Pluck, midi_of(t, chord + 4) - 12, a + 4 * step, held - 4 * step, 0.24);
    }
    for (int e = 0; e < eighths; ++e) {
      const int tone = t.figure[e];
      const int midi = tone == 3 ? midi_of(t, chord) + 12 : midi_of(t, chord + 2 * tone);
      note(t.figure_voice, midi + 12, a + e * step, 3 * step, 0.13);
    }
  };
  auto sing = [&](Voice v, const std::vector<MelodyNote>& notes, uint32_t a, uint32_t step, int shift,
                  double amp, uint32_t end) {
    for (const MelodyNote& n : notes) {
      const uint32_t len = step * static_cast<uint32_t>(n.eighths);
      if (a < end) bank.add(m, v, midi_of(t, n.degree) + shift, a, std::min(len, end - a), amp);
      a += len;
    }
  };

  // The intro, on a grid of whole eighths as near the tune's as fits the loop start;
  // the few frames left over open it. One shorter than half a beat is no intro at all.
  const int intro_eighths = static_cast<int>(std::lround(2.0 * intro / t.beat));
  if (intro_eighths > 0) {
    const uint32_t step = intro / static_cast<uint32_t>(intro_eighths);
    const uint32_t from = intro - step * static_cast<uint32_t>(intro_eighths);
    const int bars = (intro_eighths + 7) / 8;
    int line = 5;
    for (int b = 0; b < bars; ++b) {
      const bool last = b == bars - 1;
      const int chord = last ? t.dominant : t.chords[b % 4];
      const int eighths = std::min(8, intro_eighths - 8 * b);
      const uint32_t a = from + static_cast<uint32_t>(8 * b) * step;
      accompany(a, step, eighths, chord, intro, b > 0 || bars == 1);
      // From the intro's second half a counter-line, an octave under the melody.
      if (bars > 2 && 2 * b >= bars && eighths == 8)
        sing(t.counter_voice, melody_bar(dice, chord, &line, false), a, step, -12, 0.2, intro);
    }
  }
  // The body: four bars of melody over the chords.
  int line = 7 + dice.below(3);
  for (int b = 0; b < 4; ++b) {
    const uint32_t a = intro + static_cast<uint32_t>(b) * bar;
    accompany(a, eighth, 8, t.chords[b], intro + body, true);
    sing(t.melody_voice, melody_bar(dice, t.chords[b], &line, b == 3), a, eighth, 0, 0.3, intro + body);
  }
  *loop_start = intro;
  // Every piece about as loud as the others, none clipped.
  double sum = 0, peak = 0;
  for (double v : m.s) sum += v * v, peak = std::max(peak, std::abs(v));
  const double rms = std::sqrt(sum / static_cast<double>(std::max<size_t>(1, m.s.size())));
  return m.pcm(rms > 0 ? std::min(0.16 / rms, 0.95 / peak) : 1.0);
}

}  // namespace

MusicPiece make_music(int bgm) {
  MusicPiece p;
  p.bgm = bgm;
  // Mono: a stereo piece would take the encoder twice as long.
  const bool ending = bgm == ENDING_BGM;
  const std::vector<int16_t> pcm = ending ? ending_pcm() : music_pcm(bgm, &p.loop_start);
  if (ending) p.loop_start = 0;
  p.frames = static_cast<uint32_t>(pcm.size());
  p.ogg = ogg_encode::encode(pcm, {1, kSoundRate, ending ? 0.0f : 0.2f, 0x7A10 + bgm});
  return p;
}

SoundEffect make_sound_effect(int se) {
  SoundEffect e;
  e.se = se;
  e.entry = se >= 0 && se < SE_TABLE_MAX ? SE_TABLE[se] : -1;
  // Interface sounds have their own characters; any other number gets a bell whose
  // pitch follows the number.
  struct Shape {
    double seconds, f0, f1, decay;
    bool square;
  };
  Shape s{0.5, 880.0 * std::pow(2.0, (se % 12) / 12.0), 0, 6.0, false};
  switch (se) {
    case 236: s = {0.18, 660, 1320, 14, false}; break;        // opening: a rising blip
    case SE_REFUSED: s = {0.25, 160, 140, 8, true}; break;    // refused: a low buzz
    case SE_DECIDE: s = {0.30, 988, 1319, 10, false}; break;  // decision: two-tone chime
    case 239: s = {0.35, 523, 1047, 9, false}; break;         // an order given: a rising sweep
    case SE_CANCEL: s = {0.18, 1100, 550, 14, false}; break;  // cancel: a falling blip
    case 255: s = {0.06, 2000, 2000, 40, false}; break;       // pointer moved: a tick
    default: break;
  }
  const uint32_t frames = static_cast<uint32_t>(s.seconds * kSoundRate);
  Mix m(frames);
  double phase = 0;
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kSoundRate;
    const double u = static_cast<double>(i) / frames;
    double f = s.f0;
    if (s.f1 > 0) f = se == SE_DECIDE ? (u < 0.4 ? s.f0 : s.f1) : s.f0 + (s.f1 - s.f0) * u;
    phase += 2 * kPi * f / kSoundRate;
    double v = s.square ? (std::sin(phase) > 0 ? 0.5 : -0.5) : std::sin(phase) + 0.3 * std::sin(2.01 * phase);
    double env = std::exp(-s.decay * t) * std::min(1.0, i / 40.0) * std::min(1.0, (frames - i) / 200.0);
    m.add(i, v * env);
  }
  e.ogg = ogg_encode::encode(m.pcm(0.7), {1, kSoundRate, 0.2f, 0x5E00 + se});
  return e;
}

namespace {
constexpr uint32_t kSyllable = kSoundRate * 18 / 100;
constexpr uint32_t kVoiceTail = kSoundRate / 10;
}  // namespace

Bytes make_voice(int seed, int syllables) {
  // Syllables of a glottal tone shaped by two formants, each vowel from a small
  // table, with a falling pitch line like a spoken phrase.
  static const double kFormants[5][2] = {{800, 1200}, {300, 2300}, {350, 1400}, {500, 1900}, {500, 900}};
  const double base = 180.0 + 40.0 * (seed % 4);
  const uint32_t syllable = kSyllable;
  const uint32_t frames = syllable * static_cast<uint32_t>(syllables) + kVoiceTail;
  Mix m(frames);
  double phase = 0;
  for (uint32_t i = 0; i < frames; ++i) {
    const uint32_t k = i / syllable;
    if (k >= static_cast<uint32_t>(syllables)) break;
    const double u = static_cast<double>(i % syllable) / syllable;
    const double t = static_cast<double>(i) / frames;
    const double f0 = base * (1.1 - 0.25 * t) * (1 + 0.03 * std::sin(2 * kPi * 5 * i / kSoundRate));
    phase += 2 * kPi * f0 / kSoundRate;
    const double* fm = kFormants[(static_cast<uint32_t>(seed) * 7 + k * 3) % 5];
    double v = 0;
    for (int h = 1; h <= 24; ++h) {
      const double fh = f0 * h;
      const double w = std::exp(-std::pow((fh - fm[0]) / 160, 2)) +
                       0.6 * std::exp(-std::pow((fh - fm[1]) / 220, 2)) + 0.15 / h;
      v += w * std::sin(h * phase);
    }
    const double env = std::sin(kPi * u) * std::sin(kPi * u);
    m.add(i, 0.12 * v * env);
  }
  return ogg_encode::encode(m.pcm(1.0), {1, kSoundRate, 0.1f, 0x7C00 + seed});
}

Bytes make_line_voice(int seed, int chars) {
  const uint32_t wanted =
      std::max(kSoundRate * 3 / 2, kSoundRate * 12 / 100 * static_cast<uint32_t>(std::max(chars, 0)));
  const uint32_t syllables = (wanted - kVoiceTail + kSyllable - 1) / kSyllable;
  return make_voice(seed, static_cast<int>(syllables));
}

}  // namespace demo
