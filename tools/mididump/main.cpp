// mididump FILE: reads a MIDI file with warnings turned into log lines and prints the song as
// text, one line per event. Exits with 1 when the file is rejected.
#include "core/song.h"
#include "tools/mididump/song_dump.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mididump FILE\n");
        return 2;
    }
    tv::Song().MidiIO = std::make_unique<tv::TMidiIO>();
    if (!tv::Song().MidiIO->ReadFile(argv[1], true)) {
        std::fprintf(stderr, "mididump: %s was not read\n", argv[1]);
        return 1;
    }
    std::fputs(tv::DumpSong().c_str(), stdout);
    return 0;
}
