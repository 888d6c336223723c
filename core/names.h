// Names shown for notes, drum kits and controllers, and the white keys of a keyboard.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace tv {

// Pitch-class name of note mod 12, no octave ("C", "C#" ...).
std::string NoteName(int32_t note);
// NoteName followed by note div 12 (60 -> "C5").
std::string LongNoteName(int32_t note);
// The GM/GS drum kit of a program number; "Unk perc set" for any other.
std::string DrumPatch(int32_t program);
// Program of the index-th kit of the GM/GS drum-kit table (0..15); -1 outside it.
int32_t DrumKitProgram(int32_t index);
// Row of the program in the drum-kit table (0..15); -1 for a program that is no kit.
int32_t DrumKitIndex(int32_t program);
// The key of the index-th white key counted from key 0; 0 for a negative index.
uint8_t GetWhiteKey(int32_t index);

// The 128 General MIDI program names in their short forms, indexed by program number.
const std::array<std::string, 128>& GMProgramNames();
// Names of the MIDI controllers 0..127.
extern const std::array<const char*, 128> ControllerNames;

} // namespace tv
