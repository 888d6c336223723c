// The piano roll of the window benchmarks: the 100 000-note song in a roll of 1900 x 1300
// pixels (a visible part of about 1600 x 900), showing the song from its start.
#pragma once
#include "bench/hundred_thousand_notes.h"
#include "core/song.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "platform/ini_file.h"
#include "player/track_colors.h"

#include <QApplication>

#include <memory>

namespace tv::bench {

// A shown roll on the song as it stands; settings: the [Pianoroll] keys, as the settings file
// holds them.
inline std::unique_ptr<TPianoRollForm> MakeBenchRoll(TrackColors& colors, const char* settings) {
    MemIniFile ini;
    ini.SetText(std::string("[Pianoroll]\n") + settings);
    auto form = std::make_unique<TPianoRollForm>(ini, colors);
    form->resize(1900, 1300);
    form->show();
    form->Init(0, 0);
    form->SongOpened(1, 0, 0);
    QApplication::processEvents();
    return form;
}

struct RollBench {
    TrackColors colors;
    std::unique_ptr<TPianoRollForm> form;
    explicit RollBench(const char* settings) {
        FillHundredThousandNotes(Song());
        form = MakeBenchRoll(colors, settings);
    }
};

} // namespace tv::bench
