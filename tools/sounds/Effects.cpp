/*
 * Builds the game's sound effects by synthesis: each recipe creates a Wave of fixed length, mixes
 * tones, noise, plucks or bells into it at offsets in seconds, and ends in Finish, which brings
 * the peak to a common level. T and N fill in the usual settings of a tone or noise burst, and a
 * recipe adjusts the rest before the sound is made. Effects pairs each recipe function with its
 * name in one table.
 */
#include <initializer_list>

#include "Recipes.h"

namespace sounds {

namespace {
constexpr float kEffectPeak = 0.89f;  // -1 dBFS

// Since the peak is set here, the gains inside a recipe only balance its layers against each
// other.
Wave Finish(Wave w) {
  w.Normalise(kEffectPeak);
  return w;
}

// Attack, release and vibrato keep Tone's own defaults unless the recipe sets them on the result.
Tone T(double hzStart, double hzEnd, Shape s, double seconds, double decay, float gain) {
  Tone t;
  t.hzStart = hzStart;
  t.hzEnd = hzEnd;
  t.shape = s;
  t.seconds = seconds;
  t.decay = decay;
  t.gain = gain;
  return t;
}

NoiseBurst N(double seconds, double cutoffStart, double cutoffEnd, double decay, float gain,
             uint32_t seed) {
  NoiseBurst n;
  n.seconds = seconds;
  n.cutoffStart = cutoffStart;
  n.cutoffEnd = cutoffEnd;
  n.decay = decay;
  n.gain = gain;
  n.seed = seed;
  return n;
}

Wave Click() {
  Wave w(0.06);
  Tone t = T(1800, 1200, Shape::Sine, 0.05, 0.008, 1);
  // Half a millisecond of attack on both layers keeps the onset sharp.
  t.attack = 0.0005;
  w.Mix(MakeTone(t), 0);
  NoiseBurst n = N(0.02, 9000, 6000, 0.004, 0.5f, 11);
  n.highPass = 2000;
  n.attack = 0.0005;
  w.Mix(MakeNoise(n), 0);
  return Finish(w);
}

// A body blow: a pitch-dropping thump, a filtered burst and a short slap on top.
Wave Punch(double baseHz, double cutoff, uint32_t seed) {
  // For Punch1 the thump falls from 209 to 95 Hz and the burst's cutoff from 2500 to 625. The slap
  // takes seed + 7, so its noise differs from the burst's.
  Wave w(0.32);
  w.Mix(MakeTone(T(baseHz * 2.2, baseHz, Shape::Sine, 0.3, 0.09, 1)), 0);
  w.Mix(MakeNoise(N(0.14, cutoff, cutoff / 4, 0.03, 0.8f, seed)), 0);
  NoiseBurst slap = N(0.04, 8000, 5000, 0.008, 0.4f, seed + 7);
  slap.highPass = 1500;
  w.Mix(MakeNoise(slap), 0.004);
  return Finish(w);
}
Wave Punch1() { return Punch(95, 2500, 21); }
Wave Punch2() { return Punch(120, 3500, 22); }
Wave Punch3() { return Punch(78, 1800, 23); }

// A grunt: a buzzing voice falling in pitch with a tremble, over the impact.
Wave Grunt(double hz, uint32_t seed) {
  // At 170 Hz the voice falls to about 133. Both tones start 0.01 s after the impact noise, and
  // the longer ends at 0.35 s, inside the wave.
  Wave w(0.36);
  Tone v = T(hz, hz * 0.78, Shape::Saw, 0.34, 0.18, 0.7f);
  v.attack = 0.012;
  v.vibratoHz = 9;
  v.vibratoDepth = 0.5;
  w.Mix(MakeTone(v), 0.01);
  w.Mix(MakeTone(T(hz * 2, hz * 1.5, Shape::Sine, 0.3, 0.12, 0.25f)), 0.01);
  w.Mix(MakeNoise(N(0.1, 1500, 500, 0.04, 0.5f, seed)), 0);
  return Finish(w);
}
Wave EnemyDamaged1() { return Grunt(170, 31); }
Wave EnemyDamaged2() { return Grunt(138, 32); }
Wave EnemyDamaged3() { return Grunt(212, 33); }

Wave EntityDie() {
  Wave w(1.05);
  // The saw and the sine below fall together, the sine starting an octave lower at 160 Hz.
  Tone fall = T(320, 55, Shape::Saw, 1.0, 0.5, 0.6f);
  fall.attack = 0.01;
  fall.vibratoHz = 6;
  fall.vibratoDepth = 0.3;
  fall.release = 0.1;
  w.Mix(MakeTone(fall), 0);
  w.Mix(MakeTone(T(160, 40, Shape::Sine, 1.0, 0.4, 0.6f)), 0);
  w.Mix(MakeNoise(N(0.6, 1500, 200, 0.25, 0.4f, 41)), 0);
  return Finish(w);
}

Wave Rope() {
  Wave w(0.6);
  // The cutoff rises here, unlike in the blows, so the whoosh opens up as it goes.
  NoiseBurst whoosh = N(0.55, 500, 5000, 0.5, 1, 51);
  whoosh.highPass = 300;
  whoosh.attack = 0.12;
  whoosh.release = 0.08;
  w.Mix(MakeNoise(whoosh), 0);
  w.Mix(MakePluck(196, 0.5, 0.996f, 52, 0.5f), 0.03);
  return Finish(w);
}

Wave Wings() {
  Wave w(0.72);
  int i = 0;
  // Each flap has its own seed, 61 to 63, so the three aren't identical. The last ends at 0.68 s
  // of 0.72.
  for (double at : {0.0, 0.22, 0.44}) {
    NoiseBurst flap = N(0.24, 900, 300, 0.07, 1, 61 + static_cast<uint32_t>(i++));
    flap.attack = 0.03;
    flap.release = 0.05;
    w.Mix(MakeNoise(flap), at);
  }
  return Finish(w);
}

Wave PlayerHit() {
  Wave w(0.38);
  w.Mix(MakeTone(T(140, 60, Shape::Sine, 0.35, 0.1, 1)), 0);
  w.Mix(MakeNoise(N(0.2, 5000, 800, 0.04, 0.9f, 71)), 0);
  w.Mix(MakeTone(T(90, 80, Shape::Square, 0.08, 0.03, 0.3f)), 0);
  return Finish(w);
}

Wave Aid() {
  Wave w(1.0);
  double at = 0;
  // Notes start 0.1 s apart and last 0.6 s, so they overlap; the last ends at 0.9 s, within the
  // wave.
  for (int note : {72, 76, 79, 84}) {
    w.Mix(MakeBell(NoteHz(note), 0.6, {1, 2, 3.01}, 0.6f), at);
    at += 0.1;
  }
  return Finish(w);
}

Wave HiddenObject() {
  Wave w(1.0);
  double at = 0;
  for (int note : {88, 95, 100, 96, 103}) {
    w.Mix(MakeBell(NoteHz(note), 0.5, {1, 2.76, 5.4}, 0.5f), at);
    at += 0.07;
  }
  return Finish(w);
}

Wave LevelUp() {
  Wave w(1.5);
  double at = 0;
  for (int note : {67, 72, 76, 79}) {
    Tone t = T(NoteHz(note), NoteHz(note), Shape::Square, 0.25, 0.2, 0.35f);
    t.release = 0.03;
    w.Mix(MakeTone(t), at);
    at += 0.12;
  }
  // These four notes start together as a chord at 0.5 s, after the last rising note has begun at
  // 0.36, and end at 1.45 of 1.5 s.
  for (int note : {72, 76, 79, 84}) {
    Tone t = T(NoteHz(note), NoteHz(note), Shape::Triangle, 0.95, 0.6, 0.35f);
    t.release = 0.2;
    t.vibratoHz = 5;
    t.vibratoDepth = 0.08;
    w.Mix(MakeTone(t), 0.5);
  }
  return Finish(w);
}

Wave Cash() {
  Wave w(0.55);
  w.Mix(MakeTone(T(NoteHz(83), NoteHz(83), Shape::Square, 0.08, 0.06, 0.5f)), 0);
  // Five semitones above the first note, and started 0.01 s before that one ends, so there is no
  // gap.
  Tone ring = T(NoteHz(88), NoteHz(88), Shape::Square, 0.45, 0.15, 0.5f);
  ring.release = 0.05;
  w.Mix(MakeTone(ring), 0.07);
  NoiseBurst jingle = N(0.2, 12000, 9000, 0.05, 0.25f, 81);
  jingle.highPass = 5000;
  w.Mix(MakeNoise(jingle), 0.07);
  return Finish(w);
}

Wave ArmorBonus() {
  Wave w(1.5);
  Tone sweep = T(220, 880, Shape::Saw, 0.6, 2, 0.3f);
  sweep.attack = 0.05;
  sweep.release = 0.15;
  w.Mix(MakeTone(sweep), 0);
  // The bell comes in at 0.45 s, while the 0.6 s sweep is still sounding, which joins the two.
  w.Mix(MakeBell(440, 1.0, {1, 2.4, 3.9, 5.3}, 0.7f), 0.45);
  return Finish(w);
}
}  // namespace

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. The last field is false for every effect; the music loops set it to true.
const std::vector<Recipe>& Effects() {
  static const std::vector<Recipe> kEffects = {
      {"Click", Click, false},
      {"EntityDie", EntityDie, false},
      {"Punch1", Punch1, false},
      {"Punch2", Punch2, false},
      {"Punch3", Punch3, false},
      {"EnemyDamaged1", EnemyDamaged1, false},
      {"EnemyDamaged2", EnemyDamaged2, false},
      {"EnemyDamaged3", EnemyDamaged3, false},
      {"Rope", Rope, false},
      {"Wings", Wings, false},
      {"PlayerHit", PlayerHit, false},
      {"Aid", Aid, false},
      {"HiddenObject", HiddenObject, false},
      {"LevelUp", LevelUp, false},
      {"Cash", Cash, false},
      {"ArmorBonus", ArmorBonus, false},
  };
  return kEffects;
}

}  // namespace sounds
