// Every track of the song plays its programs from one bank: the command-line renderer and the
// tests assign sounds without the program's assignment service.
#pragma once

namespace tv {
class TSf2Riff;
}

namespace tv::engine {

// Each program entry of every track gets the bank's preset bank:program; a missing drum kit
// takes the nearest kit, a missing melodic preset program in bank 0, then the first preset.
void PlayTracksFromBank(TSf2Riff& bank);

} // namespace tv::engine
