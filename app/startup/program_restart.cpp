/*
 * Replaces the running program with a new process. RestartProgram removes the marker, starts the
 * given program through a ProcessStarter and sets terminating only on success, so a failed start
 * leaves the caller running.
 */
#include "app/startup/program_restart.h"

#include "platform/log.h"
#include "platform/process.h"

#include <filesystem>

namespace tv {

bool SpawnProcessStarter::Start(const std::string& program) {
    // The child outlives this run; its object only starts it.
    ChildProcess child;
    if (child.Start(program, {})) return true;
    ods("Restart: " + program + ": " + child.StartError());
    return false;
}

std::string OwnExecutable() {
    std::error_code ec;
    // The error_code overload reports an unreadable link without throwing; the empty string it
    // leads to makes RestartProgram return false without calling the starter.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

bool RestartProgram(ProcessStarter& starter, const std::string& program,
                    const std::function<void()>& removeMarker, bool& terminating) {
    if (removeMarker) removeMarker();
    if (program.empty() || !starter.Start(program)) return false;
    terminating = true;
    return true;
}

} // namespace tv
