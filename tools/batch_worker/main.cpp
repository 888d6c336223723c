// tonvale-batch-worker --settings FILE --default-sf2 FILE [--cores N]: renders the variations
// given one per line on standard input, one after another, so a song and its banks are read
// once per worker; answers "progress N", "done" or "error <text>" per variation. "stop" ends the
// running render; at the end of the input the worker ends after the variations it was given.
#include "browser/batch_worker_protocol.h"
#include "tools/batch_worker/worker_render.h"
#include "tools/batch_worker/worker_song.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace {

using namespace tv;

// Lines of standard input, read on a thread of their own so "stop" arrives during a render.
class InputLines {
public:
    InputLines() : reader_([this] { Read(); }) { reader_.detach(); }

    // The next line; nothing at the end of the input.
    std::optional<std::string> Next() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !lines_.empty() || ended_; });
        if (lines_.empty()) return std::nullopt;
        std::string line = std::move(lines_.front());
        lines_.pop_front();
        return line;
    }
    // A "stop" line has come since the last call.
    bool StopRequested() {
        std::lock_guard lock(mutex_);
        return std::exchange(stop_, false);
    }

private:
    void Read() {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::lock_guard lock(mutex_);
            if (line == kWorkerStopLine)
                stop_ = true;
            else
                lines_.push_back(line);
            ready_.notify_one();
        }
        std::lock_guard lock(mutex_);
        ended_ = true;
        ready_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::string> lines_;
    bool stop_ = false;
    bool ended_ = false;
    std::thread reader_;
};

void Reply(const WorkerReply& reply) {
    std::fputs((FormatReply(reply) + "\n").c_str(), stdout);
    std::fflush(stdout);
}

int Usage() {
    std::fputs("usage: tonvale-batch-worker --settings FILE --default-sf2 FILE [--cores N]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    WorkerSetup setup;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--settings")
            setup.SettingsFile = argv[i + 1];
        else if (arg == "--default-sf2")
            setup.DefSf2File = argv[i + 1];
        else if (arg == "--cores")
            setup.Cores = std::max(1, std::atoi(argv[i + 1]));
        else
            return Usage();
    }
    if (argc % 2 == 0 || setup.SettingsFile.empty()) return Usage();

    std::error_code ec;
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path(ec) / ("tonvale-worker-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch, ec);
    setup.ScratchFolder = scratch.string() + "/";

    int exitCode = 0;
    {
        WorkerSong song(setup);
        InputLines input;
        if (!song.Error().empty()) {
            std::fprintf(stderr, "tonvale-batch-worker: %s\n", song.Error().c_str());
            exitCode = 1;
        }
        while (exitCode == 0) {
            const std::optional<std::string> line = input.Next();
            if (!line) break;
            const std::optional<BatchWorkItem> item = ParseWorkItem(*line);
            if (!item) {
                Reply({WorkerReply::Kind::Error, 0, "malformed variation line"});
                continue;
            }
            input.StopRequested(); // a stop before the variation began is stale
            std::string error = song.Open(*item);
            if (error.empty()) {
                song.ApplyVariation(*item);
                error = RenderVariation(song, *item,
                                        {[&input] { return input.StopRequested(); },
                                         [](int p) {
                                             Reply({WorkerReply::Kind::Progress, p, {}});
                                         }});
            }
            Reply(error.empty() ? WorkerReply{WorkerReply::Kind::Done, 0, {}}
                                : WorkerReply{WorkerReply::Kind::Error, 0, error});
        }
    }
    std::filesystem::remove_all(scratch, ec);
    // The input thread may still wait on standard input.
    std::fflush(stdout);
    std::_Exit(exitCode);
}
