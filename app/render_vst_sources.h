// What a song render takes from the program's VST side: the effect chains of the song as open
// plug-in objects with the channel-to-bus table, "Bypass all", and the names the per-channel
// files give instruments. Filled at every render start.
#pragma once

namespace tv {

struct Workspace;

void FillRenderVstSources(Workspace& ws);

} // namespace tv
