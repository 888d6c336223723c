// Texts of the on-screen keyboard: the caption and status line under the pointer, the caption
// after a wheel step, and the split or layer information of a key and velocity.
#pragma once
#include <string>
#include <vector>

namespace tv::sf {

// "Key# 60 = C, Vel = 100, PC key = K" (the letter only inside the computer-key octave).
std::string KeyCaption(int note, const std::string& keyName, int velocity, int liveOctave);
// The caption cut after the character that follows "Vel =", with the new velocity appended.
std::string WheelCaption(const std::string& caption, int velocity);
// The octave number in the note's name: middle C (60) reads C3 or C5.
int OctaveNumber(int note, bool middleC3);

enum class KeyInfoKind { Splits, Layers };
// "C3[#60][Vel=100] (Splits:1 + 3)"; "Nothing found for this key/velocity!" as the list when
// no zone matched.
std::string KeyInfoText(KeyInfoKind kind, const std::string& keyName, int note, int velocity,
                        bool middleC3, const std::vector<int>& zones);

} // namespace tv::sf
