/*
 * Maps MIDI numbers to display names and back to table positions. Note names come from the pitch
 * class, drum kits from a sparse table that is searched by program or read by row, and program and
 * controller names from full tables indexed directly by number. Nothing here changes after
 * initialization, and the lookup functions answer out-of-range input with a fallback value instead
 * of failing.
 */
#include "core/names.h"

#include <utility>

namespace tv {
namespace {

// Indexed by pitch class, with black keys spelled as sharps only.
constexpr const char* kNoteNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                        "F#", "G",  "G#", "A",  "A#", "B"};
// Semitone distance of C, D, E, F, G, A and B from the C below.
constexpr uint8_t kWhiteKeys[7] = {0, 2, 4, 5, 7, 9, 11};

// Program number and name, sorted by program. The row is itself an index used by DrumKitProgram
// and DrumKitIndex, so inserting a kit shifts the later rows. The size 16 is repeated as the bound
// in both functions and has to change with the table.
constexpr std::pair<int, const char*> kDrumKits[16] = {
    {0, "Standard 1"},    {1, "Standard 2"},  {7, "Room 1"},     {8, "Room 2"},
    {16, "Power"},        {24, "Electronic"}, {25, "TR-909"},    {26, "Dance"},
    {32, "Jazz"},         {40, "Brush"},      {48, "Orchestra"}, {49, "Ethnic"},
    {50, "Kick + Snare"}, {56, "Sound FX"},   {57, "Rythm FX"},  {127, "CM 64/32"}};

// Pitch class 0..11 of any note number, negatives included.
int PitchClass(int32_t note) {
    // In C++ the remainder takes the sign of the dividend: -1 % 12 is -1, which the next line
    // lifts to 11, so note -1 is a "B" and the table index stays within 0..11.
    int pc = note % 12;
    return pc < 0 ? pc + 12 : pc;
}

} // namespace

std::string NoteName(int32_t note) {
    return kNoteNames[PitchClass(note)];
}

// Note 69 has pitch class 9 and 69 / 12 is 5, giving "A5". The lowest octave is therefore numbered
// 0, and note 0 is "C0".
std::string LongNoteName(int32_t note) {
    return NoteName(note) + std::to_string(note / 12);
}

// Needs an exact match: 24 gives "Electronic", while 23 gives the fallback text and not the
// nearest kit.
std::string DrumPatch(int32_t program) {
    for (const auto& [number, name] : kDrumKits)
        if (number == program) return name;
    return "Unk perc set";
}

// The inverse of DrumKitIndex for valid rows: row 8 holds program 32, and DrumKitIndex(32) is 8
// again.
int32_t DrumKitProgram(int32_t index) {
    if (index < 0 || index >= 16) return -1;
    return kDrumKits[index].first;
}

uint8_t GetWhiteKey(int32_t index) {
    // Also keeps the table access below in range, since a negative index would give a negative
    // remainder.
    if (index < 0) return 0;
    // Seven white keys make one octave of twelve semitones. Index 9 is one octave plus row 2, so
    // 12 + 4 = 16, an E. Index 74 gives 120 + 7 = 127, the highest MIDI key.
    return static_cast<uint8_t>((index / 7) * 12 + kWhiteKeys[index % 7]);
}

const std::array<std::string, 128>& GMProgramNames() {
    // Built on the first call, which C++ makes thread-safe, and kept until the program ends, so
    // callers may hold the reference. The position is the program number counted from 0. Leaving
    // out an entry would still compile: the later names would move down by one and the last would
    // be empty.
    static const std::array<std::string, 128> names = {
        "Acoustic Grand",
        "Bright Acoustic",
        "Electric Grand",
        "Honky-Tonk",
        "Electric Piano 1",
        "Electric Piano 2",
        "Harpsichord",
        "Clavinet",
        "Celesta",
        "Glockenspiel",
        "Music Box",
        "Vibraphone",
        "Marimba",
        "Xylophone",
        "Tubular Bells",
        "Dulcimer",
        "Drawbar Organ",
        "Percussive Organ",
        "Rock Organ",
        "Church Organ",
        "Reed Organ",
        "Accordion",
        "Harmonica",
        "Tango Accordion",
        "Nylon String Guitar",
        "Steel String Guitar",
        "Electric Jazz Guitar",
        "Electric Clean Guitar",
        "Electric Muted Guitar",
        "Overdriven Guitar",
        "Distortion Guitar",
        "Guitar Harmonics",
        "Acoustic Bass",
        "Electric Bass(finger)",
        "Electric Bass(pick)",
        "Fretless Bass",
        "Slap Bass 1",
        "Slap Bass 2",
        "Synth Bass 1",
        "Synth Bass 2",
        "Violin",
        "Viola",
        "Cello",
        "Contrabass",
        "Tremolo Strings",
        "Pizzicato Strings",
        "Orchestral Harp",
        "Timpani",
        "String Ensemble 1",
        "String Ensemble 2",
        "SynthStrings 1",
        "SynthStrings 2",
        "Choir Aahs",
        "Voice Oohs",
        "Synth Voice",
        "Orchestra Hit",
        "Trumpet",
        "Trombone",
        "Tuba",
        "Muted Trumpet",
        "French Horn",
        "Brass Section",
        "SynthBrass 1",
        "SynthBrass 2",
        "Soprano Sax",
        "Alto Sax",
        "Tenor Sax",
        "Baritone Sax",
        "Oboe",
        "English Horn",
        "Bassoon",
        "Clarinet",
        "Piccolo",
        "Flute",
        "Recorder",
        "Pan Flute",
        "Blown Bottle",
        "Skakuhachi",
        "Whistle",
        "Ocarina",
        "Lead 1 (square)",
        "Lead 2 (sawtooth)",
        "Lead 3 (calliope)",
        "Lead 4 (chiff)",
        "Lead 5 (charang)",
        "Lead 6 (voice)",
        "Lead 7 (fifths)",
        "Lead 8 (bass+lead)",
        "Pad 1 (new age)",
        "Pad 2 (warm)",
        "Pad 3 (polysynth)",
        "Pad 4 (choir)",
        "Pad 5 (bowed)",
        "Pad 6 (metallic)",
        "Pad 7 (halo)",
        "Pad 8 (sweep)",
        "FX 1 (rain)",
        "FX 2 (soundtrack)",
        "FX 3 (crystal)",
        "FX 4 (atmosphere)",
        "FX 5 (brightness)",
        "FX 6 (goblins)",
        "FX 7 (echoes)",
        "FX 8 (sci-fi)",
        "Sitar",
        "Banjo",
        "Shamisen",
        "Koto",
        "Kalimba",
        "Bagpipe",
        "Fiddle",
        "Shanai",
        "Tinkle Bell",
        "Agogo",
        "Steel Drums",
        "Woodblock",
        "Taiko Drum",
        "Melodic Tom",
        "Synth Drum",
        "Reverse Cymbal",
        "Guitar Fret Noise",
        "Breath Noise",
        "Seashore",
        "Bird Tweet",
        "Telephone Ring",
        "Helicopter",
        "Applause",
        "Gunshot",
    };
    return names;
}

// A linear search is enough for 16 rows. The result is a row and not a program number: program 127
// gives 15.
int32_t DrumKitIndex(int32_t program) {
    for (int32_t i = 0; i < 16; ++i)
        if (kDrumKits[i].first == program) return i;
    return -1;
}

// The position is the controller number. Entries 32..63 are the fine partners of 0..31, so number
// 7 is "Volume (coarse)" and 7 + 32 = 39 is "Volume (fine)". Unassigned numbers need their
// "Undefined" entry to keep the later ones in place; a missing entry at the end would be a null
// pointer. The extern declaration in the header gives this const array external linkage, so that
// header has to stay included here.
const std::array<const char*, 128> ControllerNames = {
    "Bank Select (coarse)", "Mod Wheel (coarse)", "Breath control (coarse)", "Undefined",
    "Foot Pedal (coarse)", "Portamento Time (coarse)", "Data Entry (coarse)", "Volume (coarse)",
    "Balance (coarse)", "Undefined", "Pan position (coarse)", "Expression (coarse)",
    "Effect #1 (coarse)", "Effect #2 (coarse)", "Undefined", "Undefined",
    // 16
    "General Slider 1", "General Slider 2", "General Slider 3", "General Slider 4", "Undefined",
    "Undefined", "Undefined", "Undefined", "Undefined", "Undefined", "Undefined", "Undefined",
    "Undefined", "Undefined", "Undefined", "Undefined",
    // 32
    "Bank Select (fine)", "Mod Wheel (fine)", "Breath control (fine)", "Control #3 (fine)",
    "Foot Pedal (fine)", "Portamento Time (fine)", "Data Entry (fine)", "Volume (fine)",
    "Balance (fine)", "Control #9 (fine)", "Pan position (fine)", "Expression (fine)",
    "Effect #1 (fine)", "Effect #2 (fine)", "Control #14 (fine)", "Control #15 (fine)",
    // 48
    "General Slider 1 (fine)", "General Slider 2 (fine)", "General Slider 3 (fine)",
    "General Slider 4 (fine)", "Control #20 (fine)", "Control #21 (fine)", "Control #22 (fine)",
    "Control #23 (fine)", "Control #24 (fine)", "Control #25 (fine)", "Control #26 (fine)",
    "Control #27 (fine)", "Control #28 (fine)", "Control #29 (fine)", "Control #30 (fine)",
    "Control #31 (fine)",
    // 64
    "Hold Pedal", "Portamento", "Sustenuto Pedal", "Soft Pedal", "Legato Pedal", "Hold 2 Pedal",
    "Sound Variation", "Sound Timbre", "Sound Release Time", "Sound Attack Time",
    "Sound Brightness", "Sound Control 6", "Sound Control 7", "Sound Control 8", "Sound Control 9",
    "Sound Control 10",
    // 80
    "General Button 1", "General Button 2", "General Button 3", "General Button 4",
    "Portamento Control", "Undefined", "Undefined", "Undefined", "High Res Vel Prefix", "Undefined",
    "Undefined", "Effects Level", "Tremolo Level", "Chorus Level", "Celeste Level", "Phaser Level",
    // 96
    "Data Button incr", "Data Button decr", "NRP (fine)", "NRP (coarse)", "RP (fine)",
    "RP (coarse)", "Undefined", "Undefined", "Undefined", "Undefined", "Undefined", "Undefined",
    "Undefined", "Undefined", "Undefined", "Undefined",
    // 112
    "Undefined", "Undefined", "Undefined", "Undefined", "Undefined", "Undefined", "Undefined",
    "Undefined", "All Sound Off", "Controllers Off", "Local Keyboard", "All Notes Off",
    "Omni Mode Off", "Omni Mode On", "Mono Operation", "Poly Operation"};

} // namespace tv
