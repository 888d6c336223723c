// Compiles a unit's source text into a program: the syntax tree with every variable resolved
// to a slot and every call bound to its routine.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "options/script/runtime.h"

namespace tv::script {

// What the host offers to scripts, keyed by lower-case name.
struct HostTable {
    std::unordered_map<std::string, HostRoutine> routines;
    std::unordered_map<std::string, Value> constants;
};

struct Program {
    std::string unitName;
    std::vector<Value> globalInit; // start value of each unit-level variable
    std::vector<std::unique_ptr<Routine>> routines;
    std::unordered_map<std::string, Routine*> byName; // lower-case name
    std::unique_ptr<Routine> initialization, finalization;
};

struct CompileError {
    std::string message;
    int line = 0;
};

std::variant<std::unique_ptr<Program>, CompileError> compileUnit(std::string_view source,
                                                                 const HostTable& hosts);

} // namespace tv::script
