// The program entry of the 64-bit edition.
#include "app/program.h"

int main(int argc, char** argv) {
    return tv::ProgramMain(argc, argv);
}
