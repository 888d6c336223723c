// What the host offers to scripts and the events it answers, shared by every unit of a program:
// routines, constants (also registered while a run asks for them), record types, and the
// handlers for unknown identifiers, unit sources, form files, statements and prompts.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "options/script/record_types.h"

namespace tv::script {

// Answers an identifier the script does not declare, with its evaluated arguments; nullopt
// when the host does not know it either.
using UnknownIdentifierHandler =
    std::function<std::optional<Value>(const std::string& name, std::span<const Value> args)>;
// The source text of a unit named in "uses"; nullopt when there is none.
using UnitSourceHandler = std::function<std::optional<std::string>(const std::string& unit)>;
// The form file belonging to a unit; nullopt when the unit has none.
using FormFileHandler = std::function<std::optional<std::string>(const std::string& unit)>;
// Shows a message to the user (ShowMessage); the text is UTF-8, converted from the script's
// code page.
using PromptHandler = std::function<void(const std::string& text)>;

// Everything keyed by lower-case name. Entries are never erased, so compiled code may point
// at them: registering a routine again replaces it in place, a record type again adds a new
// type that later compiles find (the old one stays for code compiled with it).
struct HostTable {
    std::unordered_map<std::string, HostRoutine> routines;
    std::unordered_map<std::string, Value> constants;
    std::unordered_map<std::string, const RecordType*> records;
    std::vector<std::unique_ptr<RecordType>> recordStore;
    UnknownIdentifierHandler unknownIdentifier;
    UnitSourceHandler unitSource;
    FormFileHandler formFile;
    StatementHandler statement;
    PromptHandler prompt;
};

// Calls of identifiers left to the host: a lazily registered constant is taken from the table
// without asking again.
Value askHost(const HostTable& hosts, const std::string& name, std::span<const Value> args);

} // namespace tv::script
