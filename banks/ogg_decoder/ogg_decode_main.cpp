// tonvale_ogg_decode <ogg file> <output file>: decodes one Ogg Vorbis sample into a WAV file
// for the SFZ reader, which runs it as a child; the exit code tells the OggDecodeStatus.
#include "banks/ogg_child.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    // The decode ends with the program that asked for it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 3 || ::getppid() == 1) return tv::kOggExitBase + int(tv::OggDecodeStatus::Failed);
    return tv::kOggExitBase + int(tv::DecodeOggFile(argv[1], argv[2]));
}
