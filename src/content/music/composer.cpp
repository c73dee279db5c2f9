/*
 * Composes note scores by rule from a song plan. The random choices come from one generator seeded
 * by the song's name, so the same plan, length and loop flag give the same score. composeSound()
 * looks a name up and picks a song, a jingle or silence. For a song, SongWriter fits whole bars to
 * the length, draws two motifs, then goes bar by bar while the parts append notes through add(),
 * which cuts them at the limit. The order of the random draws shapes the result: an added or moved
 * draw changes what follows it.
 */
#include "content/music/composer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/music/jingles.h"
#include "content/music/music_theory.h"
#include "content/music/patterns.h"
#include "content/music/sound_catalogue.h"

namespace voltea::music {
namespace {

constexpr std::uint8_t kLeadChannel = 0, kPadChannel = 1, kBassChannel = 2, kArpChannel = 3;
constexpr int kStepsPerBar = 16;
constexpr int kPhraseBars = 8;
constexpr int kCrash = 49, kHighTom = 48, kLowTom = 45, kKick = 36, kSnare = 38;
// Non-looped songs stop sounding a little before their end so that the instruments' release
// has died down when the output is cut.
constexpr double kEndingRelease = 0.3;

// splitmix64: small, fast, and the same on every platform.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // n must be above zero, as it is the divisor; the result is 0 to n - 1.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }

 private:
  std::uint64_t state_;
};

// The name alone seeds the generator, so renaming a song recomposes it.
std::uint64_t seedOf(std::string_view name) {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

enum class Role { Intro, Verse, Chorus, Ending };

struct BarInfo {
  Role role;
  int chordDegree;  // -3 to 3 around the tonic
  int phraseBar;    // position within its eight-bar phrase
  bool fill;        // drum fill at its end
};

// A lead note of a two-bar motif: its step (0 to 31), length in steps and pitch in scale steps
// above the bar's chord root.
struct MotifNote {
  int step;
  int length;
  int offset;
};

// Degrees 4 to 6 drop an octave to keep chords near the tonic: 5 becomes -2.
int centred(int degree) { return degree > 3 ? degree - 7 : degree; }

bool isChordTone(int offset) {
  // % keeps the sign of a negative offset, hence the second step: -3 becomes 4, a chord tone, and
  // -2 becomes 5, which is not.
  int m = ((offset % 7) + 7) % 7;
  return m == 0 || m == 2 || m == 4;
}

// Draws the rhythm first, then a pitch for each note. The style's cells need a total weight above
// zero, since below() divides by it.
std::vector<MotifNote> makeMotif(Rng& rng, LeadStyle style) {
  const std::vector<Cell>& cells = leadCells(style);
  int total = 0;
  for (const Cell& cell : cells) total += cell.weight;

  std::vector<MotifNote> motif;
  int beat = 0;
  const int beats = style == LeadStyle::Riff ? 4 : 8;  // a riff is one bar, played twice
  while (beat < beats) {
    // A weighted pick: with weights 3 and 2, a 4 fails the first cell, becomes 1 and takes the
    // second.
    int pick = rng.below(total);
    const Cell* chosen = &cells.front();
    for (const Cell& cell : cells) {
      if (pick < cell.weight) {
        chosen = &cell;
        break;
      }
      pick -= cell.weight;
    }
    // A two-beat cell starts only on an even beat. Otherwise beat stays put and another cell is
    // drawn.
    if (chosen->beats == 2 && (beat % 2 != 0 || beat + 2 > beats)) continue;
    for (const CellNote& n : chosen->notes) motif.push_back({beat * 4 + n.step, n.length, 0});
    beat += chosen->beats;
  }
  // Cells may hold no notes at all; one held note keeps the motif from being silent.
  if (motif.empty()) motif.push_back({0, 8, 0});

  // Pitches: a walk through the scale that lands on chord tones on the beats.
  int pitch = rng.below(3) * 2;
  for (MotifNote& note : motif) {
    int move = 0;
    if (note.step % 4 == 0) {
      int target = pitch + rng.between(-2, 2);
      int best = 0;
      for (int candidate = -3; candidate <= 9; ++candidate) {
        // The strict comparison lets the lower of two equally near tones win: target 3 gives 2,
        // not 4.
        if (isChordTone(candidate) && std::abs(candidate - target) < std::abs(best - target)) best = candidate;
      }
      pitch = best;
    } else {
      static constexpr int kMoves[] = {-1, 1, -1, 1, -2, 2, 0};
      move = kMoves[rng.below(7)];
      pitch = std::clamp(pitch + move, -3, 9);
    }
    note.offset = pitch;
  }
  if (style == LeadStyle::Riff) {
    std::vector<MotifNote> twice = motif;
    // lead() reads the second bar from steps 16 to 31, so step 4 is repeated at step 20.
    for (const MotifNote& n : motif) twice.push_back({n.step + 16, n.length, n.offset});
    motif = std::move(twice);
  }
  return motif;
}

// The last two bars of a phrase end on the chord's root, held.
std::vector<MotifNote> cadence(std::vector<MotifNote> motif) {
  if (motif.empty()) return motif;
  MotifNote& last = motif.back();
  // Goes to the nearer root: offsets from 4 up rise to the octave, lower ones fall to 0.
  last.offset = last.offset >= 4 ? 7 : 0;
  last.length = std::max(last.length, 32 - last.step);
  return motif;
}

// Holds the plan by reference, so the plan must outlive it. write() advances the generator, so a
// second call would give another tune.
class SongWriter {
 public:
  SongWriter(const SongPlan& plan, double seconds, bool looped)
      : plan_(plan), rng_(seedOf(plan.name)), seconds_(seconds), looped_(looped) {
    const double nominalBar = 240.0 / plan.bpm;
    // The bars are stretched or squeezed to fill the length exactly: 30.6 s at 120 bpm is 15.3
    // bars of 2 s, so 15 bars of 2.04 s. The score therefore reports about 117.6 bpm, not the
    // plan's tempo.
    bars_ = std::max(looped ? 4 : 3, static_cast<int>(std::lround(seconds / nominalBar)));
    barSeconds_ = seconds / bars_;
    stepSeconds_ = barSeconds_ / kStepsPerBar;
    limit_ = looped ? seconds : seconds - kEndingRelease;
  }

  Score write() {
    Score score;
    score.seconds = seconds_;
    score.looped = looped_;
    score.bpm = 240.0 / barSeconds_;
    score.instruments.push_back({kLeadChannel, plan_.leadProgram, 100, 64, 50});
    score.instruments.push_back({kPadChannel, plan_.padProgram, 70, 44, 80});
    score.instruments.push_back({kBassChannel, plan_.bassProgram, 104, 64, 10});
    if (plan_.arpProgram != kNoInstrument) score.instruments.push_back({kArpChannel, plan_.arpProgram, 64, 88, 60});
    score.instruments.push_back({kDrumChannel, 0, 100, 64, 30});

    // Both motifs are drawn before the bars, so the verses share one tune and the choruses
    // another.
    const std::vector<MotifNote> verse = makeMotif(rng_, plan_.lead);
    const std::vector<MotifNote> chorus = makeMotif(rng_, plan_.lead);
    for (int bar = 0; bar < bars_; ++bar) {
      const BarInfo info = describe(bar);
      pad(score, bar, info);
      // The bass stays out of the opening bar; a one-bar intro therefore has none.
      if (!(info.role == Role::Intro && bar == 0)) bass(score, bar, info);
      drums(score, bar, info);
      if (info.role == Role::Verse || info.role == Role::Chorus) {
        const std::vector<MotifNote>& motif = info.role == Role::Verse ? verse : chorus;
        lead(score, bar, info, info.phraseBar >= 6 ? cadence(motif) : motif);
      }
      if (info.role == Role::Ending) ending(score, bar);
      if (plan_.arpProgram != kNoInstrument && info.role == Role::Chorus) arpeggio(score, bar, info);
    }
    // The parts were appended one after another, so notes within a bar are out of time order.
    // Notes with equal starts get no set order.
    std::sort(score.notes.begin(), score.notes.end(),
              [](const Note& a, const Note& b) { return a.start < b.start; });
    return score;
  }

 private:
  // Places a bar in the form. With 20 bars, not looped, bars 0 and 1 are the intro, 2 to 18 the
  // body and 19 the ending; bar 10 is body bar 8, which opens the first chorus. A loop is all
  // body, and its last bar has a fill that leads back to the start.
  BarInfo describe(int bar) const {
    const int intro = looped_ ? 0 : (bars_ >= 10 ? 2 : 1);
    const int ending = looped_ ? bars_ : bars_ - 1;
    BarInfo info{};
    if (bar < intro) {
      info = {Role::Intro, centred(plan_.verse[bar % 4]), bar, bar == intro - 1};
    } else if (bar >= ending) {
      info = {Role::Ending, 0, 0, false};
    } else {
      const int body = bar - intro;
      const int phrase = body / kPhraseBars;
      const int inPhrase = body % kPhraseBars;
      const Role role = phrase % 2 == 0 ? Role::Verse : Role::Chorus;
      const auto& chords = role == Role::Verse ? plan_.verse : plan_.chorus;
      const bool lastOfBody = bar == ending - 1;
      info = {role, centred(chords[inPhrase % 4]), inPhrase, inPhrase == kPhraseBars - 1 || lastOfBody};
    }
    return info;
  }

  // Callers pass whole steps, so the exact comparison holds: with swing, step 2 sounds at 2.6 and
  // step 3 stays where it is.
  double at(int bar, double step) const {
    // Swing delays the off-beat eighths towards a triplet feel.
    if (plan_.swing && std::fmod(step, 4.0) == 2.0) step += 0.6;
    return bar * barSeconds_ + step * stepSeconds_;
  }

  // Each call draws a number, even for a note that add() then drops, so the limit does not shift
  // later draws.
  std::uint8_t velocity(int base) { return static_cast<std::uint8_t>(std::clamp(base + rng_.between(-6, 6), 1, 127)); }

  // With a limit of 29.7 s, a one-second note at 29.5 s is cut to 0.2 s, and one at 29.7 s is
  // dropped.
  void add(Score& score, double start, double length, std::uint8_t channel, int key, std::uint8_t vel) {
    if (start >= limit_) return;
    length = std::min(length, limit_ - start);
    if (length <= 0.0) return;
    score.notes.push_back({start, length, channel, clampKey(key), vel});
  }

  void pad(Score& score, int bar, const BarInfo& info) {
    const int base = plan_.tonic - 12;
    const int vel = info.role == Role::Intro ? 52 : 62;
    if (info.role == Role::Ending) return;  // the ending writes its own chord
    for (int third = 0; third < 3; ++third) {
      // Stacks every other scale step, the chord's root, third and fifth, an octave below the
      // tonic.
      add(score, at(bar, 0), barSeconds_, kPadChannel, scaleKey(base, plan_.mode, info.chordDegree + 2 * third), velocity(vel));
    }
  }

  void bass(Score& score, int bar, const BarInfo& info) {
    if (info.role == Role::Ending) return;
    const int root = plan_.tonic - 24;
    for (const BassHit& hit : bassPattern(plan_.bass)) {
      const int key = scaleKey(root, plan_.mode, info.chordDegree + hit.interval);
      add(score, at(bar, hit.step), hit.length * stepSeconds_ * 0.85, kBassChannel, key,
          velocity(hit.step % 4 == 0 ? 100 : 88));
    }
  }

  void drums(Score& score, int bar, const BarInfo& info) {
    const double hitLength = 0.1;
    if (info.role == Role::Ending) {
      add(score, at(bar, 0), hitLength, kDrumChannel, kCrash, 110);
      add(score, at(bar, 0), hitLength, kDrumChannel, kKick, 115);
      return;
    }
    if ((info.role == Role::Verse || info.role == Role::Chorus) && info.phraseBar == 0) {
      add(score, at(bar, 0), hitLength, kDrumChannel, kCrash, 100);
    }
    // A fill takes over the last beat, so the pattern stops at step 12 to make room for it.
    const int lastStep = info.fill ? 12 : kStepsPerBar;
    for (const DrumLine& line : drumPattern(plan_.drums)) {
      // The intro keeps only the beat and the cymbals.
      if (info.role == Role::Intro && line.key != kKick && line.key != 42 && line.key != 51 && line.key != 70) continue;
      // Each line must hold at least 16 characters, one for each step.
      for (int step = 0; step < lastStep; ++step) {
        const char c = line.steps[step];
        if (c == '.') continue;
        const int vel = c == 'X' ? 112 : (c == 'x' ? 88 : 52);
        add(score, at(bar, step), hitLength, kDrumChannel, line.key, velocity(vel));
      }
    }
    if (info.fill) {
      static constexpr int kFill[] = {kSnare, kHighTom, kSnare, kLowTom};
      for (int i = 0; i < 4; ++i) add(score, at(bar, 12 + i), hitLength, kDrumChannel, kFill[i], velocity(90 + 6 * i));
    }
  }

  void lead(Score& score, int bar, const BarInfo& info, const std::vector<MotifNote>& motif) {
    const int half = info.phraseBar % 2;  // which bar of the two-bar motif
    const double legato = leadLegato(plan_.lead);
    for (const MotifNote& note : motif) {
      if (note.step / 16 != half) continue;
      // Offsets count from the bar's chord, so the motif moves with the harmony: offset 4 over
      // degree -2 plays scale step 2.
      const int key = scaleKey(plan_.tonic, plan_.mode, info.chordDegree + note.offset);
      const double start = at(bar, note.step % 16);
      add(score, start, note.length * stepSeconds_ * legato, kLeadChannel, key, velocity(note.step % 4 == 0 ? 104 : 92));
    }
  }

  void arpeggio(Score& score, int bar, const BarInfo& info) {
    // The chord's tones and the root an octave up, run through once a beat.
    static constexpr int kTones[] = {0, 2, 4, 7};
    for (int step = 0; step < kStepsPerBar; ++step) {
      const int key = scaleKey(plan_.tonic, plan_.mode, info.chordDegree + kTones[step % 4]);
      add(score, at(bar, step), stepSeconds_ * 0.8, kArpChannel, key, velocity(step % 4 == 0 ? 70 : 58));
    }
  }

  void ending(Score& score, int bar) {
    const double start = at(bar, 0);
    const double length = seconds_ - start;  // cut at the release point by add()
    for (int third = 0; third < 3; ++third) {
      add(score, start, length, kPadChannel, scaleKey(plan_.tonic - 12, plan_.mode, 2 * third), 66);
    }
    add(score, start, length, kBassChannel, plan_.tonic - 24, 100);
    add(score, start, length, kLeadChannel, plan_.tonic, 100);
  }

  const SongPlan& plan_;
  Rng rng_;
  double seconds_;
  bool looped_;
  int bars_ = 0;
  double barSeconds_ = 0.0;
  double stepSeconds_ = 0.0;
  double limit_ = 0.0;  // no note sounds past this
};

}  // namespace

Score composeSong(const SongPlan& plan, double seconds, bool looped) {
  return SongWriter(plan, seconds, looped).write();
}

std::optional<Score> composeSound(std::string_view name) {
  const SoundInfo* info = findSound(name);
  if (!info) return std::nullopt;
  switch (info->kind) {
    case SoundKind::LevelSong:
    case SoundKind::MusicLoop: {
      const SongPlan* plan = findSongPlan(name);
      if (!plan) return std::nullopt;
      return composeSong(*plan, info->seconds, info->looped);
    }
    case SoundKind::Jingle:
      if (name == kCompletionJingle) return completionJingle(info->seconds);
      // Every other jingle name ends here, so a new one needs its own branch to sound different.
      return levelSelectJingle(info->seconds);
    case SoundKind::NoiseEffect: {
      // A noise effect is a known sound without notes: it returns an empty score of the right
      // length, while an unknown name returns nullopt.
      Score silent;
      silent.seconds = info->seconds;
      return silent;
    }
  }
  return std::nullopt;
}

}  // namespace voltea::music
