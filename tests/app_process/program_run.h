// Running the real program in a test: a one-note song, a start with its output and debug log
// going to a file (so the test runner's pipes never wait on it), the log's text, and a bounded
// wait.
#pragma once
#include "tests/support/smf_builder.h"
#include "tests/support/temp_files.h"
#include "tests/support/test_child.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace tv::test {

// A song of one note named after the file, with the given program.
inline std::string WriteSong(const std::string& name, int program) {
    SmfTrack track;
    track.Text(0, 3, name).Program(0, 0, program).NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60);
    track.EndOfTrack();
    const Bytes bytes = SmfFile(1, 96, {track});
    const std::string path = TempPath(name + ".mid");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline bool StartProgramLogged(TestChild& child, const std::string& program,
                               const std::vector<std::string>& args, const std::string& logFile) {
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int savedOut = dup(1), savedErr = dup(2);
    dup2(log, 1);
    dup2(log, 2);
    const bool started = child.Start(program, args);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(savedOut);
    close(savedErr);
    close(log);
    return started;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::steady_clock::duration limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return condition();
}

} // namespace tv::test
