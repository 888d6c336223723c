// tonvale-dde: one transaction with the running program, e.g.
//   tonvale-dde REQUEST Tracks
//   tonvale-dde EXECUTE LoadMidiFile /home/me/song.mid
// The words are joined with blanks into one line. A reply text is printed up to its zero
// byte; other answers are printed as they come. Exit status: 0 for DATA, FACK and TRUE;
// 1 for NODATA, NACK and FALSE; 2 when no server answers.
#include "platform/dde_client.h"
#include "platform/dde_server.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: tonvale-dde REQUEST <item> | EXECUTE <topic> [text] | CONNECT "
                  "<service> <topic>");
        return argc < 2 ? 2 : 0;
    }
    std::string line = argv[1];
    for (int i = 2; i < argc; ++i)
        line += std::string(" ") + argv[i];
    tv::DdeClient client;
    if (!client.Connect(tv::DdeSocketPath())) {
        std::fputs("tonvale-dde: no running program answers\n", stderr);
        return 2;
    }
    const std::optional<tv::DdeAnswer> answer = client.Transact(line);
    if (!answer) {
        std::fputs("tonvale-dde: the connection ended without an answer\n", stderr);
        return 2;
    }
    if (answer->Status == "DATA") {
        std::printf("%s\n", answer->Data.c_str());
        return 0;
    }
    std::printf("%s\n", answer->Status.c_str());
    return answer->Status == "FACK" || answer->Status == "TRUE" ? 0 : 1;
}
