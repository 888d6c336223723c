/*
 * Runs the decoding program as a child process and reduces every way it can end to one
 * OggDecodeStatus. A failed start, a timeout, a fatal signal and an unknown exit code are logged
 * and become Failed.
 */
#include "banks/ogg_child.h"

#include "platform/log.h"
#include "platform/process.h"

#include <signal.h>

#include <chrono>

namespace tv {

namespace {

// A sample decodes in well under this; a child still at work by then is stuck.
constexpr std::chrono::minutes kDeadline{1};

} // namespace

OggDecodeStatus DecodeOggInChild(const std::string& program, const std::string& OggFile,
                                 const std::string& OutFile) {
    ChildProcess child;
    if (!child.Start(program, {OggFile, OutFile})) {
        ods("ExtractOgg: cannot start " + program + ": " + child.StartError());
        return OggDecodeStatus::Failed;
    }
    if (!child.WaitFor(kDeadline)) {
        ods("ExtractOgg: the decoding process of " + OggFile + " stopped responding");
        child.Signal(SIGKILL);
        // Lets the killed child end, but with a limit, so that the caller cannot hang here.
        child.WaitFor(std::chrono::seconds(5));
        return OggDecodeStatus::Failed;
    }
    if (const auto signal = child.EndSignal()) {
        ods("ExtractOgg: the decoding process of %s failed (signal %d)", OggFile.c_str(), *signal);
        return OggDecodeStatus::Failed;
    }
    const int code = child.ExitCode().value_or(-1) - kOggExitBase;
    // Relies on Done being the lowest and NoLibrary the highest status. An ordinary exit code 1
    // becomes 1 - 40 = -39.
    if (code < int(OggDecodeStatus::Done) || code > int(OggDecodeStatus::NoLibrary)) {
        ods("ExtractOgg: the decoding process of %s failed (exit code %d)", OggFile.c_str(),
            code + kOggExitBase);
        return OggDecodeStatus::Failed;
    }
    return OggDecodeStatus(code);
}

} // namespace tv
