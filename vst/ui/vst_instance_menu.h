// The instance menu of a listed instrument: "New instance" (tag -1), a separator, and one item
// per open object of its library, "Name(k)" with tag k. Each item assigns the instrument of
// the registry's current instrument row to the selected tracks with its instance.
#pragma once

class QMenu;

namespace tv {

class TPluginRegistry;

// Refills menu for the registry's InstrumentRow (only "New instance" when no row is current).
void FillInstanceMenu(QMenu& menu, TPluginRegistry& registry);

} // namespace tv
