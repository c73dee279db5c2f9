/*
 * Stores the songs' musical plans as a constant table and finds one by name. Rows are filled by
 * position, so their values must follow the order of SongPlan's fields; several neighbours are
 * plain numbers, and two swapped ones would still compile. Chords are degrees counted from 0 in
 * the row's own mode: verse {0, 4, 5, 3} on tonic 60 in major has its roots on C, G, A and F,
 * while {0, 5, 2, 6} on tonic 57 in minor has A, F, C and G. The array's size has to grow with
 * each row added.
 */
#include "content/music/song_plan.h"

#include <array>

namespace voltea::music {
namespace {

using D = DrumStyle;
using B = BassStyle;
using L = LeadStyle;
using M = Mode;

// Tempo, key and mode, the two chord cycles, drums, bass, lead, and the instruments
// (lead, pad, bass, arpeggio) differ from row to row so that no two songs sound alike.
constexpr std::array<SongPlan, 34> kPlans = {{
    {"Candy_Factory", 140, 60, M::Major, {0, 4, 5, 3}, {3, 0, 4, 5}, D::Disco, B::Octaves, L::Staccato, 80, 4, 38, 9, false},
    {"life", 118, 62, M::Major, {0, 5, 3, 4}, {3, 4, 2, 5}, D::FourOnFloor, B::RootEighths, L::Flowing, 81, 89, 39, 8, false},
    {"Electrodinamix_2", 150, 57, M::Minor, {0, 5, 2, 6}, {5, 6, 0, 0}, D::Breakbeat, B::Pulse16, L::Riff, 81, 90, 38, 80, false},
    {"Frozen_Heart", 100, 64, M::HarmonicMinor, {0, 5, 3, 4}, {5, 3, 0, 4}, D::HalfTime, B::Sustained, L::Soaring, 10, 94, 33, 9, false},
    {"GoodBye", 92, 65, M::Major, {0, 4, 5, 2}, {3, 0, 3, 4}, D::Sparse, B::Walking, L::Soaring, 73, 49, 35, 46, false},
    {"JEX_SONG_01", 128, 67, M::Mixolydian, {0, 6, 3, 0}, {3, 6, 0, 4}, D::FourOnFloor, B::Offbeat, L::Riff, 30, 18, 34, kNoInstrument, false},
    {"JEX_SONG_02", 136, 58, M::Minor, {0, 3, 4, 0}, {5, 6, 0, 0}, D::Breakbeat, B::Syncopated, L::Staccato, 62, 50, 38, 81, false},
    {"JEX_SONG_03", 160, 64, M::Phrygian, {0, 1, 0, 6}, {3, 1, 0, 0}, D::DrumAndBass, B::Pulse16, L::Riff, 84, 95, 39, 80, false},
    {"KOV_SONG_01", 124, 68, M::Major, {0, 3, 0, 4}, {5, 3, 4, 4}, D::Shuffle, B::Walking, L::Flowing, 65, 4, 33, kNoInstrument, true},
    {"KOV_SONG_02", 170, 61, M::Minor, {0, 6, 5, 6}, {3, 4, 0, 0}, D::DrumAndBass, B::Octaves, L::Staccato, 80, 90, 38, 81, false},
    {"KOV_SONG_03", 112, 66, M::Dorian, {0, 3, 0, 3}, {1, 4, 0, 0}, D::HalfTime, B::Syncopated, L::Flowing, 27, 16, 36, 12, true},
    {"TELVO_SONG_01", 132, 62, M::Minor, {0, 5, 2, 6}, {0, 3, 4, 4}, D::FourOnFloor, B::Octaves, L::Riff, 81, 91, 39, 98, false},
    {"TELVO_SONG_02", 144, 69, M::Major, {0, 4, 5, 3}, {1, 4, 0, 5}, D::Disco, B::Offbeat, L::Staccato, 13, 5, 34, 9, false},
    {"TELVO_SONG_03", 104, 59, M::HarmonicMinor, {0, 3, 4, 0}, {5, 3, 4, 4}, D::HalfTime, B::Sustained, L::Soaring, 40, 48, 33, 46, false},
    {"TELVO_SONG_04", 150, 63, M::Mixolydian, {0, 6, 3, 0}, {3, 3, 6, 4}, D::Breakbeat, B::Pulse16, L::Riff, 29, 18, 34, kNoInstrument, false},
    {"TELVO_SONG_05", 120, 67, M::Major, {0, 2, 3, 4}, {5, 3, 0, 4}, D::March, B::RootEighths, L::Flowing, 56, 61, 33, 73, false},
    {"WENDOL_SONG_01", 96, 60, M::Minor, {0, 3, 5, 4}, {0, 6, 5, 4}, D::HalfTime, B::Walking, L::Sparse, 11, 89, 35, 108, true},
    {"WENDOL_SONG_02", 138, 65, M::Lydian, {0, 1, 0, 1}, {5, 4, 1, 0}, D::FourOnFloor, B::Syncopated, L::Staccato, 82, 88, 38, 9, false},
    {"WENDOL_SONG_03", 126, 64, M::Major, {0, 5, 1, 4}, {3, 4, 2, 5}, D::Disco, B::Octaves, L::Flowing, 85, 92, 39, 80, false},
    {"WENDOL_SONG_04", 116, 57, M::Dorian, {0, 1, 3, 0}, {6, 3, 1, 4}, D::Shuffle, B::Walking, L::Riff, 18, 16, 33, kNoInstrument, true},
    {"WENDOL_SONG_05", 146, 68, M::Minor, {0, 5, 6, 0}, {3, 5, 4, 4}, D::DrumAndBass, B::Pulse16, L::Staccato, 81, 50, 38, 81, false},
    {"DORLAN_SONG_01", 134, 58, M::Major, {0, 5, 1, 4}, {0, 3, 0, 4}, D::FourOnFloor, B::Offbeat, L::Riff, 62, 90, 39, 99, false},
    {"DORLAN_SONG_02", 158, 62, M::Phrygian, {0, 1, 6, 0}, {5, 6, 1, 0}, D::Breakbeat, B::Octaves, L::Riff, 30, 95, 34, kNoInstrument, false},
    {"DORLAN_SONG_03", 142, 66, M::Minor, {0, 2, 3, 4}, {5, 6, 0, 0}, D::Disco, B::Syncopated, L::Staccato, 80, 91, 38, 13, false},
    {"DORLAN_SONG_04", 122, 63, M::Major, {0, 3, 5, 4}, {1, 4, 0, 5}, D::Shuffle, B::Walking, L::Flowing, 71, 0, 33, 12, true},
    {"DORLAN_SONG_05", 164, 60, M::Mixolydian, {0, 3, 6, 3}, {4, 3, 0, 0}, D::DrumAndBass, B::Pulse16, L::Riff, 84, 18, 39, 81, false},
    {"WINNER_SONG_01", 130, 69, M::Minor, {0, 6, 5, 4}, {3, 4, 0, 0}, D::FourOnFloor, B::Octaves, L::Soaring, 81, 89, 38, 98, false},
    {"WINNER_SONG_02", 152, 64, M::Lydian, {0, 1, 4, 0}, {5, 1, 3, 4}, D::Disco, B::RootEighths, L::Staccato, 80, 5, 34, 9, false},
    {"WINNER_SONG_03", 108, 59, M::Major, {3, 0, 4, 5}, {1, 4, 0, 0}, D::HalfTime, B::Syncopated, L::Flowing, 75, 94, 35, 108, false},
    {"WINNER_SONG_04", 140, 67, M::Minor, {0, 3, 6, 2}, {5, 6, 0, 0}, D::Breakbeat, B::Offbeat, L::Riff, 62, 50, 39, 80, false},
    {"WINNER_SONG_05", 128, 62, M::Major, {0, 4, 5, 2}, {3, 0, 3, 4}, D::FourOnFloor, B::Pulse16, L::Soaring, 61, 48, 33, 46, false},
    {"sound7", 120, 67, M::Major, {0, 5, 3, 4}, {3, 4, 0, 0}, D::FourOnFloor, B::Octaves, L::Flowing, 80, 89, 38, 9, false},
    {"PRACTCA", 100, 64, M::Dorian, {0, 3, 0, 6}, {5, 3, 6, 0}, D::Sparse, B::Sustained, L::Sparse, 11, 89, 33, 108, false},
    {"creditos", 96, 65, M::Major, {3, 4, 2, 5}, {1, 4, 0, 0}, D::Shuffle, B::Walking, L::Flowing, 4, 49, 33, 46, true},
}};

}  // namespace

// Compares whole names, byte for byte and with case, so "WINNER" does not find "WINNER_SONG_01".
// Callers must expect nullptr as an ordinary answer, since the catalogue also names jingles and a
// noise effect that have no row here. A song's spelling must be the same in this table and in the
// catalogue, or its plan is not found. The pointer leads into the constant table, so it stays
// valid for the whole run and must not be freed.
const SongPlan* findSongPlan(std::string_view name) {
  // The loop variable has to be a reference: its address is returned, and the address of a copy
  // would dangle as soon as the function ended. The scan runs in table order, so if two rows
  // shared a name the first would win.
  for (const SongPlan& plan : kPlans) {
    if (plan.name == name) return &plan;
  }
  // An empty name also ends here, because no row has one.
  return nullptr;
}

}  // namespace voltea::music
