#include <array>

#include "Recipes.h"

namespace sounds {

namespace {
constexpr float kMusicPeak = 0.7f;  // -3 dBFS: music sits under the effects

using Chord = std::array<int, 3>;  // MIDI notes, root first

// Every note goes in with wrap on: a tail that runs past the end sounds at the start.
void Put(Wave& song, const Wave& note, double at, float gain = 1) {
  song.Mix(note, at, gain, true);
}

Tone Note(int midi, Shape s, double seconds, double attack, double decay, double release,
          float gain) {
  Tone t;
  t.hzStart = t.hzEnd = NoteHz(midi);
  t.shape = s;
  t.seconds = seconds;
  t.attack = attack;
  t.decay = decay;
  t.release = release;
  t.gain = gain;
  return t;
}

// The menu: a slow night-time progression (Am F C G) at 90 beats a minute, pads under a bell
// arpeggio, a soft bass, and a short melody in the second and third rounds. 12 bars, 32 s.
Wave MainMenu() {
  const double beat = 60.0 / 90.0, bar = 4 * beat;
  const Chord chords[] = {{57, 60, 64}, {53, 57, 60}, {48, 55, 64}, {55, 59, 62}};
  Wave song(12 * bar);
  const int arp[] = {0, 1, 2, 1, 0, 2, 1, 2};
  const int melody[] = {76, 74, 72, 69, 72, 74, 76, 79, 77, 76, 74, 72, 71, 72, 74, -1};
  for (int b = 0; b < 12; ++b) {
    const Chord& c = chords[b % 4];
    const double t0 = b * bar;
    for (int n : c) {
      Put(song, MakeTone(Note(n, Shape::Triangle, bar + 0.9, 0.6, 8, 0.9, 0.16f)), t0);
      Put(song, MakeTone(Note(n + 12, Shape::Sine, bar + 0.9, 0.8, 8, 0.9, 0.05f)), t0 + 0.01);
    }
    Put(song, MakeTone(Note(c[0] - 12, Shape::Sine, 2 * beat + 0.3, 0.01, 0.9, 0.2, 0.4f)), t0);
    Put(song, MakeTone(Note(c[0] - 12, Shape::Sine, 2 * beat + 0.3, 0.01, 0.9, 0.2, 0.3f)),
        t0 + 2 * beat);
    for (int i = 0; i < 8; ++i) {
      int n = c[static_cast<size_t>(arp[i])] + (i >= 4 ? 24 : 12);
      Put(song, MakeBell(NoteHz(n), 0.9, {1, 2, 3}, 0.11f), t0 + i * beat / 2);
    }
    if (b >= 4) {
      for (int q = 0; q < 4; ++q) {
        int n = melody[((b - 4) % 4) * 4 + q];
        if (n > 0)
          Put(song, MakeTone(Note(n, Shape::Triangle, beat * 0.95, 0.03, 0.5, 0.1, 0.14f)),
              t0 + q * beat);
      }
    }
  }
  song.Normalise(kMusicPeak);
  return song;
}

// The city: Dm Bb F C at 120 beats a minute with kick, snare and hats, an eighth-note bass, pads
// and a lead that comes in after four bars. 20 bars, 40 s.
Wave Game() {
  const double beat = 0.5, bar = 4 * beat;
  const Chord chords[] = {{50, 53, 57}, {46, 50, 53}, {53, 57, 60}, {48, 52, 55}};
  Wave song(20 * bar);
  Tone kickTone = Note(0, Shape::Sine, 0.25, 0.002, 0.08, 0.02, 0.55f);
  kickTone.hzStart = 120;
  kickTone.hzEnd = 45;
  const Wave kickWave = MakeTone(kickTone);
  NoiseBurst hat;
  hat.seconds = 0.05;
  hat.cutoffStart = hat.cutoffEnd = 12000;
  hat.highPass = 6000;
  hat.decay = 0.015;
  hat.gain = 0.35f;
  hat.seed = 91;
  const Wave hatWave = MakeNoise(hat);
  NoiseBurst snare;
  snare.seconds = 0.18;
  snare.cutoffStart = 6000;
  snare.cutoffEnd = 3000;
  snare.highPass = 800;
  snare.decay = 0.06;
  snare.gain = 0.6f;
  snare.seed = 92;
  const Wave snareWave = MakeNoise(snare);
  Tone snareBody = Note(0, Shape::Sine, 0.1, 0.001, 0.04, 0.01, 0.2f);
  snareBody.hzStart = snareBody.hzEnd = 190;
  const Wave snareBodyWave = MakeTone(snareBody);

  const int bassSteps[] = {0, 0, 12, 0, 7, 0, 12, 7};
  // Scale degrees of D minor pentatonic for the lead, two bars a phrase; -1 rests.
  const int pent[] = {62, 65, 67, 69, 72, 74, 77};
  const int phrase[4][8] = {{4, -1, 3, 2, 3, -1, 1, 0},
                            {2, 3, 4, 5, 4, -1, 3, -1},
                            {6, -1, 5, 4, 5, 4, 3, 2},
                            {1, 2, 3, -1, 2, 1, 0, -1}};
  for (int b = 0; b < 20; ++b) {
    const Chord& c = chords[b % 4];
    const double t0 = b * bar;
    for (int q = 0; q < 4; ++q) {
      Put(song, kickWave, t0 + q * beat);
      Put(song, hatWave, t0 + q * beat + beat / 2);
      if (q % 2 == 1) {
        Put(song, snareWave, t0 + q * beat);
        Put(song, snareBodyWave, t0 + q * beat);
      }
    }
    for (int e = 0; e < 8; ++e) {
      Put(song,
          MakeTone(
              Note(c[0] - 12 + bassSteps[e], Shape::Saw, beat / 2 * 0.9, 0.004, 0.15, 0.02, 0.2f)),
          t0 + e * beat / 2);
    }
    for (int n : c)
      Put(song, MakeTone(Note(n + 12, Shape::Triangle, bar + 0.4, 0.3, 4, 0.4, 0.07f)), t0);
    if (b >= 4) {
      const int* p = phrase[(b - 4) % 4];
      for (int e = 0; e < 8; ++e) {
        if (p[e] < 0) continue;
        Put(song,
            MakeTone(Note(pent[p[e]], Shape::Square, beat / 2 * 0.95, 0.01, 0.25, 0.03, 0.09f)),
            t0 + e * beat / 2);
      }
    }
  }
  song.Normalise(kMusicPeak);
  return song;
}
}  // namespace

const std::vector<Recipe>& MusicLoops() {
  static const std::vector<Recipe> kMusic = {{"MainMenu", MainMenu, true}, {"Game", Game, true}};
  return kMusic;
}

}  // namespace sounds
