// The Synth Rack's master-volume and speed-factor panels in the program: placed in the rack,
// fed by the transport, bound to the open song's settings and to the render's automation.
#pragma once
#include "app/startup/close_settings.h"

#include <optional>

namespace tv {

class TMainForm;
class TSynthForm;
class Workspace;

void AddMasterPanels(Workspace& ws, TMainForm& main, TSynthForm& rack);
// A song was opened: its volumes, scale, sync, speed factor and automation menus.
void MasterPanelsSongOpened(TSynthForm& rack);
// The arrangement stored recorded points (volume or speed).
void MasterPanelsAutomationSaved(TSynthForm& rack, bool volume);
// What the settings file keeps of the rack at close.
std::optional<CloseSettings::Rack> SynthRackCloseValues(TMainForm& main);

} // namespace tv
