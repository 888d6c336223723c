/*
 * Ties one engine to its statement hook and runs a script in two steps, compile and then call.
 */
#include "options/script/script_runner.h"

#include "options/script/engine.h"
#include "options/script/statement_hook.h"

namespace tv::script {

ScriptRunner::ScriptRunner(std::function<void()> processEvents)
    : engine_(std::make_unique<Engine>()),
      hook_(std::make_unique<StatementHook>(std::move(processEvents))) {
    hook_->install(*engine_);
}

// Defaulted here because unique_ptr needs the complete Engine and StatementHook, which the header
// only forward-declares.
ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::setUnitSource(SourceLookup lookup) {
    engine_->setUnitSourceHandler(std::move(lookup));
}

void ScriptRunner::setFormFile(SourceLookup lookup) {
    engine_->setFormFileHandler(std::move(lookup));
}

std::optional<Error> ScriptRunner::compileAndRun(std::string_view source,
                                                 std::string_view procedure) {
    // A compile error ends the call before run.
    if (auto error = engine_->compile(source)) return error;
    return engine_->run(procedure);
}

} // namespace tv::script
