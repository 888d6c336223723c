// Finds and compiles the units a script names in "uses": built-in unit names are accepted as
// they are, other units come from the host's unit-source handler and are compiled once.
#pragma once

#include "options/script/parser_impl.h"

namespace tv::script::compiler {

class UnitLoader {
public:
    UnitLoader(const HostTable& hosts, Program& program) : hosts_(hosts), program_(program) {}

    // Compiles a unit's source into the program; name is the name it was asked for by (empty
    // for the main unit). Returns its interface.
    Exports compile(std::string_view source, const std::string& name);
    // The interface of a unit named in "uses" by the unit user at line; nullptr for built-in
    // units, and for every unit when the host offers no unit sources.
    const Exports* use(const std::string& name, int line, const std::string& user);
    // The parser's unit has named itself / is finished: cycles are found among these.
    void enter(const std::string& name) { loading_.push_back(lowerCase(name)); }
    void leave() { loading_.pop_back(); }

private:
    const HostTable& hosts_;
    Program& program_;
    std::vector<std::string> loading_;
    std::unordered_map<std::string, Exports> done_;
};

} // namespace tv::script::compiler
