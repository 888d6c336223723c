// The piano roll of the window benchmarks: 1900 x 1300 with zoom 32 and grid 1/16, showing the
// song from its start.
#pragma once
#include "editors/midi/ui/piano_roll_form.h"
#include "platform/ini_file.h"
#include "player/track_colors.h"

#include <QApplication>

#include <memory>

namespace tv::bench {

inline std::unique_ptr<TPianoRollForm> MakeBenchRoll(TrackColors& colors) {
    MemIniFile settings;
    settings.SetText("[Pianoroll]\nVertical Zoom=3\nHorizontal zoom=32\nGrid size=4\n");
    auto form = std::make_unique<TPianoRollForm>(settings, colors);
    form->resize(1900, 1300);
    form->show();
    form->Init(0, 0);
    form->SongOpened(1, 0, 0);
    QApplication::processEvents();
    return form;
}

} // namespace tv::bench
