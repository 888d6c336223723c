// What a song render takes from the program's VST side: the effect chains of the song as open
// plug-in objects with the channel-to-bus table, "Bypass all", and the names the per-channel
// files give instruments. Filled at every render start, and published again whenever the
// chains change so that a running render's next effect check sees them.
#pragma once

namespace tv {

struct Workspace;

void FillRenderVstSources(Workspace& ws);
// The chains and bus table as they are now, for the next effect check of a running render.
void PublishVstEffectChains(Workspace& ws);

} // namespace tv
