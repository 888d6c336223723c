// tonvale_sfark_decode <shim> <library>: loads the system's sfArk library, waits on descriptor 3
// for one archive and its private folder and decodes the archive there, talking to the program
// (see sfark_child.h). The program's own process never runs the library on an archive.
#include "banks/sfark_decoder/child_warm_up.h"
#include "banks/sfark_decoder/sfark_child.h"
#include "banks/sfark_decoder/sfark_header.h"
#include "banks/sfark_decoder/sfark_library.h"
#include "platform/log.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

namespace {

using namespace tv;

// About what a decode allocates: the header check's buffers and the library's.
constexpr std::size_t kJobHeap = 2 << 20;

void Send(const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(kSfArkChildChannel, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ::_exit(4); // the program has gone
        p += n;
        left -= std::size_t(n);
    }
}

// Progress lines not sent yet. Each line sent wakes the program, which then competes with the
// decode for a CPU: they go out together, at most once per kProgressInterval (the library
// reports each percent, about every millisecond on a fast archive).
struct HeldProgress {
    std::string lines;
    std::chrono::steady_clock::time_point sent;
};
HeldProgress g_progress;
constexpr std::chrono::milliseconds kProgressInterval{20};

void SendHeldProgress() {
    Send(g_progress.lines);
    g_progress.lines.clear();
    g_progress.sent = std::chrono::steady_clock::now();
}

void OnMessage(const char* text, int flags) {
    ods("sfArk: %s (%d)", text, flags);
}
void OnProgress(int percent) {
    g_progress.lines += "P " + std::to_string(percent) + "\n";
    if (std::chrono::steady_clock::now() - g_progress.sent >= kProgressInterval) SendHeldProgress();
}
int OnLicense(const char* text, const char*) {
    SendHeldProgress();
    const std::string licence(text, std::min(std::strlen(text), kSfArkMaxLicence));
    Send("L " + std::to_string(licence.size()) + "\n" + licence);
    char answer[2];
    std::size_t got = 0;
    while (got < sizeof answer) {
        const ssize_t n = ::read(kSfArkChildChannel, answer + got, sizeof answer - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ::_exit(4);
        got += std::size_t(n);
    }
    return answer[0] == '1';
}
void OnNotes(const char* text, const char* fileName) {
    ods(std::string("sfArk notes of ") + fileName + ": " + text);
}

// True when the job is there to be read.
bool JobWaiting() {
    pollfd p{kSfArkChildChannel, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

// The job: the archive and the folder, each ended by a NUL byte. False when the program
// closed the socket first (it no longer needs this child) or sent something else.
bool ReadJob(std::string& archive, std::string& folder) {
    std::string bytes;
    char chunk[4096];
    std::size_t first;
    while ((first = bytes.find('\0')) == std::string::npos ||
           bytes.find('\0', first + 1) == std::string::npos) {
        if (bytes.size() > kSfArkMaxJob) return false;
        const ssize_t n = ::read(kSfArkChildChannel, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.append(chunk, std::size_t(n));
    }
    const std::size_t second = bytes.find('\0', first + 1);
    if (second + 1 != bytes.size()) return false;
    archive = bytes.substr(0, first);
    folder = bytes.substr(first + 1, second - first - 1);
    return true;
}

} // namespace

// Every end after the job is _exit: nothing is left to tidy, the library's buffers go with the
// process.
int main(int argc, char** argv) {
    // The decode ends with the program that asked for it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 3 || ::getppid() == 1) return 2;
    // Loaded before the job comes: a child started ahead of use has paid for it.
    static const TvSfArkHost host{OnMessage, OnProgress, OnLicense, OnNotes};
    TSfArkLibrary library;
    const bool loaded = library.Load(argv[1], argv[2], host);
    // A child waiting for its job prepares for it meanwhile.
    if (!JobWaiting()) WarmUpChild(kJobHeap);
    std::string archive, folder;
    if (!ReadJob(archive, folder)) ::_exit(0);
    Send("J 1\n");
    TSfArkHeader header;
    if (ReadSfArkHeader(archive, header) != SfArkHeaderStatus::Ok) {
        Send("R -1\n");
        ::_exit(0);
    }
    if (!loaded) {
        ods("sfArk: " + library.Error());
        Send("R 0\n");
        ::_exit(0);
    }
    const int code = library.DecodeInFolder(archive, folder);
    SendHeldProgress();
    Send("R " + std::to_string(code >= 0 ? 1 : code) + "\n");
    ::_exit(0);
}
