// One variation rendered to its file: the settings snapshot filled as in the program, the song
// render written under a temporary name in the output folder and renamed when complete, so a
// stopped or failed render leaves nothing under the output name.
#pragma once
#include "browser/batch_worker_protocol.h"

#include <functional>
#include <string>

namespace tv {

class WorkerSong;

struct WorkerRenderCalls {
    std::function<bool()> StopRequested = [] { return false; };
    std::function<void(int percent)> Progress = [](int) {};
};

// Renders the opened song with the item's output settings; empty on success, else the error.
std::string RenderVariation(WorkerSong& song, const BatchWorkItem& item,
                            const WorkerRenderCalls& calls);

} // namespace tv
