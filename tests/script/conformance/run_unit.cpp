// Runs a conformance unit's Main in our interpreter: Log lines go to stdout, an error to
// stderr with exit code 1.
#include <fstream>
#include <iostream>
#include <sstream>

#include "options/script/engine.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: script_conformance_run <unit.pas>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    tv::script::Engine engine;
    engine.registerRoutine("Log", 1, 1, [](std::span<const tv::script::Value> args) {
        std::cout << args[0].toString() << '\n';
        return tv::script::HostResult();
    });
    auto error = engine.compile(text.str());
    if (!error) error = engine.run("Main");
    if (error) {
        std::cout.flush();
        std::cerr << "Error: " << error->message << " in line " << error->line << '\n';
        return 1;
    }
    return 0;
}
