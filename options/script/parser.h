// Compiles a unit's source text into a program: the syntax tree with every variable resolved
// to a slot and every call bound to its routine.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "options/script/class_types.h"
#include "options/script/host_adapter.h"

namespace tv::script {

struct UnitCode {
    std::string name;
    std::unordered_map<std::string, Routine*> byName; // lower-case name
    std::unique_ptr<Routine> initialization, finalization;
};

// A main unit with the units it uses; all units share one table of unit-level variables.
struct Program {
    std::vector<std::unique_ptr<DeclaredType>> types;                     // declared by the units
    std::unordered_map<const RecordType*, const DeclaredType*> hostTypes; // one per host record
    std::vector<std::unique_ptr<UnitCode>> units; // in initialization order, the main unit last
    std::vector<Value> globalInit;                // start value of each unit-level variable
    std::vector<std::pair<int, const RecordType*>> globalRecords; // record variables by slot
    std::vector<std::unique_ptr<Routine>> routines;
    std::vector<std::unique_ptr<ClassInfo>> classes;
    const UnitCode& main() const { return *units.back(); }
};

struct CompileError {
    std::string message;
    std::string unit; // empty while the unit's name is not yet read
    int line = 0;
};

// Compiles the main unit and, through the host's unit-source handler, the units it uses.
std::variant<std::unique_ptr<Program>, CompileError> compileProgram(std::string_view source,
                                                                    const HostTable& hosts);

} // namespace tv::script
