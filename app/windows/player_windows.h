// The player's level meters, reverb dialog and player piano in the program: their registration,
// their commands in the main window's menus, and the level routing that the Synth Rack will
// own (the master level queue fed by the render's level reports).
#pragma once
#include "app/startup/close_settings.h"
#include "player/ui/vu_meters_form.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <optional>

namespace tv {

class TMainForm;

// The meters' frames while a render plays, to the speakers or to a file: the loudest level
// reported since the last frame, shown kFrameMs apart by a timer of the window thread (an
// output that reports nothing falls away); and the meters' part of play start, jumps and
// play end.
class LevelRouting : public QObject {
    Q_OBJECT
public:
    static constexpr int kFrameMs = 30;

    explicit LevelRouting(TMainForm& main);

    std::deque<TVolLevel> LevelQueue; // the level of the next frame, when one was reported

private:
    void ShowFrame();
    // The shown player piano follows the keys the render holds down.
    void ShowKeys();
    void KeysUp();

    TMainForm& main_;
    QTimer frames_;
};

// Registers "TFmReverb", "TfVUMeters" and "TSKeyboardForm", adds their commands to the main
// window's menus and routes the render's levels to the meters.
void InstallPlayerWindows(TMainForm& main);
// Where the meters are at close: floating at their place, or docked with their last
// floating place.
std::optional<ToolWindowPlace> VuMetersPlace(TMainForm& main);
// Shows the reverb dialog on an output (-1 the main output).
void ShowReverbDialog(TMainForm& main, int midiChnl);

} // namespace tv
