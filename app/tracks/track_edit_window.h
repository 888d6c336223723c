// The Track Edit panel among the long-lived windows: created on its page of the main window,
// following the grid's focused track, floating at start when it was left floating, and its
// place and mute-controller boxes for the settings written at close.
#pragma once
#include "app/startup/close_settings.h"

#include <optional>

namespace tv {

class TMainForm;

void InstallTrackEdit(TMainForm& main);
// Docked or floating at its window's place; nothing when the panel does not exist.
std::optional<ToolWindowPlace> TrackEditPlace(TMainForm& main);
std::optional<CloseSettings::MutedControllers> TrackEditMutedControllers(TMainForm& main);

} // namespace tv
