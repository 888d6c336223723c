// A song opened without the main window: the MIDI file read and analysed into the track table,
// every track playing its programs from one bank (the command-line renderer and the tests).
#pragma once
#include <string>

namespace tv {
class TSf2Riff;
}

namespace tv::engine {

// Each program entry of every track gets the bank's preset bank:program; a missing drum kit
// takes the nearest kit, a missing melodic preset program in bank 0, then the first preset.
void PlayTracksFromBank(TSf2Riff& bank);
// Reads the MIDI file into a new song object and the track table and analyses the tracks;
// false when it cannot be read or has no track.
bool ReadSongHeadless(const std::string& midiFile);

} // namespace tv::engine
