// The song options' window in the program: made at start-up into the "Other options" page,
// floated by the page commands and at start-up, its hooks filled from the workspace, and the
// song options read and written with the song's arrangement or the settings file.
#pragma once
#include "app/startup/close_settings.h"

#include <optional>

namespace tv {

class TMainForm;

void InstallOtherOptions(TMainForm& main);
// A song was opened: a song without arrangement takes the program defaults; the caption and
// the fade-out position follow.
void OtherOptionsSongOpened(TMainForm& main);
// The options' "Record MIDI" follows the MIDI input devices.
void OtherOptionsMidiInput(TMainForm& main, bool present);
// Where the window is for [Floating tabs] "More options"; none when it does not exist.
std::optional<ToolWindowPlace> OtherOptionsPlace(TMainForm& main);

} // namespace tv
