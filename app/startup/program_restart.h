// Starting the program anew after its settings file was reset or restored: this run gives up
// its single-instance marker first, so the new run does not hand over to it and end, starts
// its own executable without arguments and is marked as terminating.
#pragma once
#include <functional>
#include <string>

namespace tv {

// Starts a program without arguments and leaves it running on its own.
class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    virtual bool Start(const std::string& program) = 0;
};

// The real one (posix_spawn, no shell).
class SpawnProcessStarter : public ProcessStarter {
public:
    bool Start(const std::string& program) override;
};

// The running program's executable.
std::string OwnExecutable();

// removeMarker runs before the start; terminating is set once the new run started. False when
// it could not be started; this run then goes on without its marker.
bool RestartProgram(ProcessStarter& starter, const std::string& program,
                    const std::function<void()>& removeMarker, bool& terminating);

} // namespace tv
