// Any bytes as the piano roll's chord file: every group and chord read, and each chord's keys
// from the lowest and highest roots.
#include "editors/midi/chord_file.h"
#include "platform/ini_file.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::MemIniFile ini;
    ini.SetFileName("Chords.txt");
    ini.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    const tv::ChordFileRead read = tv::ReadChordFile(ini);
    for (int group : tv::ListedChordGroups(read.Groups))
        for (const tv::ChordDef& chord : read.Groups[size_t(group)].Chords)
            for (int root : {0, 119})
                tv::ChordKeys(root, chord.Intervals);
    return 0;
}
