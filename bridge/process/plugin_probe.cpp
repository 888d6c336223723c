/*
 * Opens one library through the main program's own plug-in class, copies its identity and counts
 * into an answer record, closes it again and sends the record as text over a descriptor.
 */
#include "bridge/process/plugin_probe.h"

#include "vst/dll_type.h"
#include "vst/probe_answer.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace tv {
namespace {

// A single write may take only part of the text, so the loop resumes at the first unsent byte: 100
// bytes with 60 taken continues at offset 60. An interrupted call is retried, and a result of 0
// counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

int RunPluginProbe(const std::string& library, int answerFd, int sampleRate, int blockSize) {
    // A crash of the library ends the probe as a crash, whatever handlers the build installed.
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(sig, SIG_DFL);
    fVSTHost().SetSampleRate(sampleRate > 0 ? sampleRate : 44100);
    fVSTHost().SetBlockSize(blockSize > 0 ? blockSize : 2048);
    ProbeAnswer answer;
    TVSTPlugin plugin;
    // The effect pointer is tested as well because its flags are read below. A refusal is still a
    // written answer, so it exits with 0.
    if (!plugin.Open(library, kOwnDLLType, false) || !plugin.PVSTEffect) {
        answer.Refused = true;
    } else {
        answer.UID = plugin.FuID;
        answer.Version = plugin.GetVstVersion();
        answer.EffName = plugin.GetEffectName();
        answer.Vendor = plugin.GetVendorString();
        answer.IsSynth = plugin.isSynth;
        answer.NumInputs = plugin.FnumInputs;
        answer.NumOutputs = plugin.FnumOutputs;
        answer.NumParams = plugin.FnumParams;
        answer.NumPrograms = plugin.FnumPrograms;
        answer.Flags = plugin.PVSTEffect->flags;
        // The registry switches a listed plug-in off; a library that fails there fails here.
        plugin.MainsChanged(false);
        plugin.CloseEffect();
    }
    // Written only after the close, so a library that crashes while shutting down leaves no
    // answer.
    return WriteAll(answerFd, WriteProbeAnswer(answer)) ? 0 : 2;
}

} // namespace tv
