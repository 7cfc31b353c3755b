#include "tools/demo/sounds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "SYSTEM/system_sound.h"
#include "adv/ending/ending_art.h"
#include "tools/common/ogg_encode.h"

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A mixing buffer of interleaved stereo or mono frames in floating point.
struct Mix {
  int channels;
  std::vector<double> s;
  Mix(int ch, uint32_t frames) : channels(ch), s(static_cast<size_t>(frames) * ch, 0.0) {}
  uint32_t frames() const { return static_cast<uint32_t>(s.size() / channels); }
  void add(uint32_t frame, double v, double pan = 0.0) {
    if (frame >= frames()) return;
    if (channels == 1) {
      s[frame] += v;
      return;
    }
    s[static_cast<size_t>(frame) * 2] += v * (1 - pan) * 0.5;
    s[static_cast<size_t>(frame) * 2 + 1] += v * (1 + pan) * 0.5;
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

// A soft plucked note that starts and ends at exactly zero within [start, start+len).
void pluck(Mix& m, uint32_t start, uint32_t len, int midi, double amp, double pan) {
  const double f = note_hz(midi);
  const uint32_t attack = std::min<uint32_t>(len / 4, kSoundRate / 100);
  for (uint32_t i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / kSoundRate;
    double env = std::exp(-3.0 * t);
    if (i < attack) env *= static_cast<double>(i) / attack;
    env *= std::min(1.0, 8.0 * (len - i) / len);  // a short release that ends at zero
    const double v =
        std::sin(2 * kPi * f * t) + 0.35 * std::sin(4 * kPi * f * t) + 0.12 * std::sin(6 * kPi * f * t);
    m.add(start + i, amp * env * v, pan);
  }
}

struct Phrase {
  std::vector<int> melody;  // midi notes, 0 a rest
  std::vector<int> bass;    // one bass note per two melody notes
};

// Plays the phrase over [start, start + frames) with equal note lengths.
void play(Mix& m, uint32_t start, uint32_t frames, const Phrase& p) {
  const size_t n = p.melody.size();
  for (size_t k = 0; k < n; ++k) {
    const uint32_t a = start + static_cast<uint32_t>(static_cast<uint64_t>(frames) * k / n);
    const uint32_t b = start + static_cast<uint32_t>(static_cast<uint64_t>(frames) * (k + 1) / n);
    if (p.melody[k]) pluck(m, a, b - a, p.melody[k], 0.5, (k % 2 ? 0.3 : -0.3));
  }
  const size_t nb = p.bass.size();
  for (size_t k = 0; k < nb; ++k) {
    const uint32_t a = start + static_cast<uint32_t>(static_cast<uint64_t>(frames) * k / nb);
    const uint32_t b = start + static_cast<uint32_t>(static_cast<uint64_t>(frames) * (k + 1) / nb);
    if (p.bass[k]) pluck(m, a, b - a, p.bass[k], 0.45, 0.0);
  }
}

struct Tune {
  Phrase intro, body;
  double body_seconds;
};

// The two pieces of the demo and a plain one for any other number.
Tune tune_for(int bgm) {
  switch (bgm) {
    case 0:  // the village: a bright major tune
      return {{{60, 64, 67, 72}, {48, 55}}, {{72, 71, 69, 67, 65, 67, 69, 64}, {53, 48, 50, 55}}, 2.4};
    case 18:  // the night: slow minor steps
      return {
          {{57, 0, 60, 64, 0, 62}, {45, 52, 45}}, {{69, 67, 64, 65, 64, 60, 62, 64}, {45, 41, 43, 40}}, 3.2};
    case 8:  // the map: a marching step in a steady major
      return {{{55, 60, 64}, {43, 48}}, {{67, 64, 60, 64, 65, 69, 67, 62}, {48, 43, 45, 43}}, 2.8};
    default: return {{{60}, {48}}, {{64, 67, 72, 67}, {48, 55}}, 2.0};
  }
}

uint32_t loop_start_of(int bgm) { return bgm >= 0 && bgm < BGM_LOOP_TABLE_MAX ? BGM_LOOP_TABLE[bgm] : 0; }

std::vector<int16_t> music_pcm(int bgm, uint32_t* loop_start) {
  const Tune tune = tune_for(bgm);
  const uint32_t intro = loop_start_of(bgm);
  const uint32_t body = static_cast<uint32_t>(tune.body_seconds * kSoundRate);
  Mix m(2, intro + body);
  // A piece whose loop starts at 0 has no intro to play.
  if (intro > 0) play(m, 0, intro, tune.intro);
  play(m, intro, body, tune.body);
  *loop_start = intro;
  return m.pcm(0.6);
}

// ---- The ending's piece -------------------------------------------------------------
// The ending plays its music once over the whole sequence, so the piece runs as long
// as the ending's timeline and closes on its last chord as the sequence hands back.
// It is a hundred bars in F major, each a chord under a melody, an arpeggio and a
// bass; only a handful of different notes occur, so each is rendered once and copied
// wherever it sounds.

enum class Voice { Pluck, Pad, Lead };

// One note, mono, starting and ending at zero.
std::vector<float> render_note(Voice voice, int midi, uint32_t len) {
  std::vector<float> out(len);
  const double f = note_hz(midi);
  for (uint32_t i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / kSoundRate;
    const double left = static_cast<double>(len - i) / kSoundRate;
    double v = 0, env = 1;
    switch (voice) {
      case Voice::Pluck:
        env = std::exp(-2.5 * t) * std::min(1.0, t / 0.006) * std::min(1.0, left / 0.08);
        v = std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t) + 0.1 * std::sin(6 * kPi * f * t);
        break;
      case Voice::Pad:  // two slightly detuned sines that swell in and fade out, a long chord slowly
        env = std::min(1.0, t / 0.6) * std::min(1.0, left / std::max(0.8, len / (4.0 * kSoundRate)));
        v = std::sin(2 * kPi * f * t) + std::sin(2 * kPi * f * 1.004 * t) + 0.25 * std::sin(4 * kPi * f * t);
        break;
      case Voice::Lead: {  // a flute-like tone with a late vibrato
        env = std::exp(-0.5 * t) * std::min(1.0, t / 0.04) * std::min(1.0, left / 0.12);
        const double vib = 0.004 * std::min(1.0, t / 0.5) * std::sin(2 * kPi * 5.0 * t);
        const double ph = 2 * kPi * f * t + f * vib / 5.0;
        v = std::sin(ph) + 0.22 * std::sin(2 * ph) + 0.06 * std::sin(3 * ph);
        break;
      }
    }
    out[i] = static_cast<float>(v * env);
  }
  return out;
}

class NoteBank {
 public:
  void add(Mix& m, Voice voice, int midi, uint32_t start, uint32_t len, double amp, double pan) {
    const auto key = std::make_tuple(static_cast<int>(voice), midi, len);
    auto it = notes_.find(key);
    if (it == notes_.end()) it = notes_.emplace(key, render_note(voice, midi, len)).first;
    const std::vector<float>& n = it->second;
    for (uint32_t i = 0; i < len; ++i) m.add(start + i, amp * n[i], pan);
  }

 private:
  std::map<std::tuple<int, int, uint32_t>, std::vector<float>> notes_;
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
  Mix m(1, total);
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
      for (int k = 0; k < 3; ++k) bank.add(m, Voice::Pad, ch.tones[k], a, held, 0.05 * q.level, 0.0);
      if (q.bass) {
        bank.add(m, Voice::Pluck, ch.bass, a, 2 * beat, 0.32 * q.level, 0.0);
        bank.add(m, Voice::Pluck, ch.bass + 12, a + 2 * beat, held - 2 * beat, 0.26 * q.level, 0.0);
      }
      if (q.arpeggio) {
        static constexpr int kOrder[8] = {0, 1, 2, 3, 2, 1, 0, 1};
        for (int e = 0; e < 8; ++e) {
          const int i = kOrder[e];
          const int midi = i == 3 ? ch.tones[0] + 12 : ch.tones[i];
          bank.add(m, Voice::Pluck, midi + 12, a + e * eighth, 3 * eighth, 0.14 * q.level, 0.35);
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
      if (n.midi) bank.add(m, Voice::Lead, n.midi + q.shift, s, len, 0.34 * q.level, -0.2);
    }
  }
  // About as loud as the other pieces.
  return m.pcm(0.45);
}

}  // namespace

MusicPiece make_music(int bgm) {
  MusicPiece p;
  p.bgm = bgm;
  if (bgm == ENDING_BGM) {
    const std::vector<int16_t> pcm = ending_pcm();
    p.loop_start = 0;
    p.frames = static_cast<uint32_t>(pcm.size());
    p.ogg = ogg_encode::encode(pcm, {1, kSoundRate, 0.0f, 0x7A10 + bgm});
    return p;
  }
  const std::vector<int16_t> pcm = music_pcm(bgm, &p.loop_start);
  p.frames = static_cast<uint32_t>(pcm.size() / 2);
  p.ogg = ogg_encode::encode(pcm, {2, kSoundRate, 0.2f, 0x7A10 + bgm});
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
  Mix m(1, frames);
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
  Mix m(1, frames);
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
