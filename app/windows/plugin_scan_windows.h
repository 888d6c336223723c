// The plug-in folder scan's progress window (TfPluginScan) on the registry's scan hooks: made
// over the main window at the scan's first step, gone at its end.
#pragma once

namespace tv {

class TMainForm;
class TPluginRegistry;

void InstallPluginScanWindow(TMainForm& main, TPluginRegistry& registry);

} // namespace tv
