// Any bytes as a script file's text: the editor's reading of its offered procedures, their
// implementations and its unit line never crashes or reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "options/script/script_text_rules.h"
#include "platform/text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text =
        tv::DecodeTextFile(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto lines = tv::script::SplitScriptLines(text);
    const auto offered = tv::script::FindOfferedProcedures(lines);
    for (const std::string& name : offered.Names) {
        (void)tv::script::ImplementationLine(lines, name);
        (void)tv::script::ProcedureCaption(name);
    }
    if (!lines.empty()) (void)tv::script::DeclaresUnit(lines[0], "DemoMacro1");
    (void)tv::script::SameProcedures(offered.Names, {"One"});
    return 0;
}
