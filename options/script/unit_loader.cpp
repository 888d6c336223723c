/*
 * Compiles a main script and, by recursion, the units it uses into one Program. The parser gets
 * the loader and calls back into it for each used unit, which starts another compile. loading_
 * lists the names in progress and done_ keeps finished interfaces; any failure travels as
 * CompileFail up to compileProgram, which turns it into the returned error.
 */
#include "options/script/unit_loader.h"

#include <algorithm>

namespace tv::script::compiler {

namespace {

constexpr size_t kMaxUnitNesting = 64;

bool builtInUnit(std::string_view name) {
    static constexpr std::string_view kUnits[] = {
        "System",  "SysUtils", "Classes",  "Dialogs", "Forms",    "Controls", "StdCtrls",
        "Windows", "Messages", "Graphics", "Math",    "Variants", "StrUtils"};
    return std::any_of(std::begin(kUnits), std::end(kUnits),
                       [&](std::string_view u) { return sameText(u, name); });
}

} // namespace

Exports UnitLoader::compile(std::string_view source, const std::string& name) {
    LexResult lexed = tokenize(source);
    if (!lexed.error.empty()) throw CompileFail{lexed.error, lexed.errorLine, name};
    return Parser(std::move(lexed.tokens), hosts_, program_, *this, name).run();
}

const Exports* UnitLoader::use(const std::string& name, int line, const std::string& user) {
    // Built-in names are settled first, so the host is not asked for them.
    if (builtInUnit(name) || !hosts_.unitSource) return nullptr;
    std::string key = lowerCase(name);
    if (std::find(loading_.begin(), loading_.end(), key) != loading_.end())
        throw CompileFail{"Circular unit reference", line, user};
    if (auto it = done_.find(key); it != done_.end()) return &it->second;
    // Bounds the recursion through compile. enter() adds to loading_ as well, so the limit counts
    // entries, not units.
    if (loading_.size() >= kMaxUnitNesting)
        throw CompileFail{"Units are nested too deeply", line, user};
    std::optional<std::string> source;
    try {
        source = callHost([&] { return hosts_.unitSource(name); });
    } catch (const ScriptFault& f) {
        // A fault in the host's handler is reported at the line that names the unit.
        throw CompileFail{f.what(), line, user};
    }
    if (!source) throw CompileFail{"Unit " + name + " not found", line, user};
    loading_.push_back(key); // also under the name it was asked by
    Exports exports = compile(*source, name);
    loading_.pop_back();
    // Stored only once finished. An unordered_map keeps its elements in place when it grows, so
    // pointers handed out earlier stay valid while the loader lives.
    return &done_.emplace(key, std::move(exports)).first->second;
}

} // namespace tv::script::compiler

namespace tv::script {

std::variant<std::unique_ptr<Program>, CompileError> compileProgram(std::string_view source,
                                                                    const HostTable& hosts) {
    auto program = std::make_unique<Program>();
    compiler::UnitLoader loader(hosts, *program);
    try {
        loader.compile(source, {});
    } catch (const compiler::CompileFail& f) {
        return CompileError{f.message, f.unit, f.line};
    }
    return program;
}

} // namespace tv::script
