// sfedit_demo BANK [--preset B:P] [--page preset|instrument|sample]: the SoundFont editor
// window on a bank, opened the way the main window opens it.
#include "banks/sf2_pool.h"
#include "core/common.h"
#include "editors/soundfont/ui/brelund_form.h"

#include <QApplication>
#include <QTabWidget>

#include <cstdio>
#include <cstring>
#include <string>

// Opens the editor window on one bank file and blocks until it is closed. The arguments are read
// first; a missing bank file returns 2, and a bank that cannot be read or shown returns 1. The
// bank comes from the shared pool and is handed to the editor with the wanted bank and program,
// 0:0 by default.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::string bankFile;
    int bank = 0, program = 0;
    std::string page;
    for (int i = 1; i < argc; ++i) {
        // An option given last, with no value after it, falls through and is taken as the bank
        // file.
        if (!std::strcmp(argv[i], "--preset") && i + 1 < argc)
            std::sscanf(argv[++i], "%d:%d", &bank, &program);
        else if (!std::strcmp(argv[i], "--page") && i + 1 < argc)
            page = argv[++i];
        else
            bankFile = argv[i];
    }
    if (bankFile.empty()) {
        std::fprintf(stderr,
                     "usage: sfedit_demo BANK [--preset B:P] [--page preset|instrument|sample]\n");
        return 2;
    }
    tv::TSf2Riff* sf = tv::Sf2Pool().GetSF(bankFile, false, true);
    if (!sf) {
        std::fprintf(stderr, "cannot read %s\n", bankFile.c_str());
        return 1;
    }
    tv::SfEditorHost host;
    tv::GetVersionInfo();
    host.ProgramVersion = tv::Common().ProgramVersion;
    tv::TBrelundForm editor(std::move(host));
    if (!editor.UseSoundFont(sf, bank, program)) return 1;
    const char* names[] = {"preset", "instrument", "sample"};
    for (int i = 0; i < 3; ++i)
        if (page == names[i]) editor.pgSf2Data->setCurrentIndex(i + 1);
    editor.exec();
    return 0;
}
