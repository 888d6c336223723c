// tonvale_sfark_decode <archive> <folder> <shim> <library>: decodes one sfArk archive into the
// private folder with the system's library, talking to the program over descriptor 3 (see
// sfark_child.h). The program's own process never runs the library on an archive.
#include "banks/sfark_decoder/sfark_child.h"
#include "banks/sfark_decoder/sfark_header.h"
#include "banks/sfark_decoder/sfark_library.h"
#include "platform/log.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

using namespace tv;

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

void OnMessage(const char* text, int flags) {
    ods("sfArk: %s (%d)", text, flags);
}
void OnProgress(int percent) {
    Send("P " + std::to_string(percent) + "\n");
}
int OnLicense(const char* text, const char*) {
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

} // namespace

int main(int argc, char** argv) {
    // The decode ends with the program that asked for it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 5 || ::getppid() == 1) return 2;
    const std::string archive = argv[1];
    TSfArkHeader header;
    if (ReadSfArkHeader(archive, header) != SfArkHeaderStatus::Ok) {
        Send("R -1\n");
        return 0;
    }
    static const TvSfArkHost host{OnMessage, OnProgress, OnLicense, OnNotes};
    TSfArkLibrary library;
    if (!library.Load(argv[3], argv[4], host)) {
        ods("sfArk: " + library.Error());
        Send("R 0\n");
        return 0;
    }
    const int code = library.DecodeInFolder(archive, argv[2]);
    Send("R " + std::to_string(code >= 0 ? 1 : code) + "\n");
    // Nothing is left to tidy: the library's buffers go with the process.
    ::_exit(0);
}
