// Any bytes as an advanced play list job: reading and planning never fail, and every planned
// output is one file directly inside the output folder.
#include "browser/batch_job.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Folder patterns walk this machine's folders ("/**" the whole disk): not what is tested.
    if (text.find("/*") != std::string::npos) return 0;
    tv::browser::BatchJobContext context;
    context.openSong = "/songs/open.mid";
    context.have.Mp3 = context.have.Wma = true;
    context.chooseFolder = [](const std::string&) { return std::string("/renders"); };
    tv::browser::BatchJob job = tv::browser::ReadBatchJob(text, context);
    // Four tracks, the first without notes; the song's size varies with the input.
    const size_t tracks = 1 + size % 5;
    tv::browser::BatchSongTracks song{std::vector<int>(tracks, 3), std::vector<int>(tracks, 100),
                                      std::vector<int>(tracks, 1)};
    song.numNotes[0] = 0;
    const tv::browser::BatchPlan plan =
        tv::browser::PlanBatchJob(job, [&](const std::string&) { return song; });
    for (const tv::browser::BatchPlanEntry& e : plan.entries) {
        const std::string& out = e.variation.outputPath;
        if (e.kind != tv::browser::BatchPlanEntry::Kind::Render) continue;
        if (out.compare(0, job.outputFolder.size(), job.outputFolder) != 0 ||
            out.find('/', job.outputFolder.size()) != std::string::npos ||
            e.variation.play.size() != tracks)
            std::abort();
    }
    return 0;
}
