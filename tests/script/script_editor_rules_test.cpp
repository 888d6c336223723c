// The editor's reading of script texts without the interpreter: the offered procedures between
// "interface" and "implementation", implementation lookup, unit sources found by their first
// line, and the demo script.
#include <gtest/gtest.h>

#include "options/script/demo_script.h"
#include "options/script/engine.h"
#include "options/script/script_folder.h"
#include "options/script/script_text_rules.h"
#include "tests/support/temp_files.h"
#include "tests/support/text_files.h"

using namespace tv::script;
using Names = std::vector<std::string>;

namespace {

// One script text and what the editor should make of it. The name is only printed when a check
// fails; names is compared even where runnable is false, so a text that cannot be run has to give
// an empty list and not a partial one.
struct InterfaceCase {
    const char* name;
    const char* text;
    bool runnable;
    Names names;
};

// Every text is split into lines first, so the CRLF row also checks that no carriage return stays
// behind in a keyword or a name. The name is the second blank-separated word less one semicolon:
// "procedure   One;;" gives "One;", and "procedure Two(x: Integer);" gives "Two(x:" because the
// word ends at the blank. A function or a bare "procedure" adds nothing.
TEST(ScriptEditorRules, OfferedProcedures) {
    const InterfaceCase cases[] = {
        {"plain",
         "unit A;\ninterface\nprocedure One;\nprocedure Two;\nimplementation\n",
         true,
         {"One", "Two"}},
        {"any case, CRLF",
         "unit A;\r\nINTERFACE\r\nProcedure One;\r\nImplementation\r\n",
         true,
         {"One"}},
        {"trailing blank is no interface",
         "unit A;\ninterface \nprocedure One;\nimplementation\n",
         false,
         {}},
        {"indented keyword is no interface",
         " interface\nprocedure One;\nimplementation\n",
         false,
         {}},
        {"no implementation after it", "unit A;\ninterface\nprocedure One;\n", false, {}},
        {"implementation only before it", "implementation\ninterface\nprocedure One;\n", false, {}},
        {"empty interface", "interface\n\nimplementation\nprocedure One;\n", false, {}},
        {"one trailing semicolon removed, words by blanks",
         "interface\n  procedure   One;;\nprocedure Two(x: Integer);\nfunction F: Integer;\n"
         "procedure\nimplementation\n",
         true,
         {"One;", "Two(x:"}},
        {"last line without line end", "interface\nprocedure One;\nimplementation", true, {"One"}},
    };
    for (const auto& c : cases) {
        const OfferedProcedures offered = FindOfferedProcedures(SplitScriptLines(c.text));
        EXPECT_EQ(offered.Runnable(), c.runnable) << c.name;
        EXPECT_EQ(offered.Names, c.names) << c.name;
    }
}

TEST(ScriptEditorRules, ImplementationLine) {
    // The trailing numbers are the zero-based indexes that ImplementationLine returns, so
    // inserting a line here shifts the expected values below.
    const auto lines = SplitScriptLines("unit A;\n"                    // 0
                                        "interface\n"                  // 1
                                        "procedure One;\n"             // 2
                                        "procedure Two;\n"             // 3
                                        "implementation\n"             // 4
                                        "procedure OneMore;\n"         // 5
                                        "PROCEDURE one;\n"             // 6
                                        "procedure Two(x: Integer);\n" // 7
                                        "procedure One;\n");           // 8
    // "One" gives 6: index 2 lies before "implementation", index 5 is a longer name, and index 6
    // matches regardless of case and comes ahead of index 8. "Two" gives -1 because its only
    // heading after "implementation" carries parameters. An empty name must not match either.
    const std::pair<const char*, int> cases[] = {{"One", 6},  {"one", 6},    {"OneMore", 5},
                                                 {"Two", -1}, {"Three", -1}, {"", -1}};
    for (const auto& [name, line] : cases)
        EXPECT_EQ(ImplementationLine(lines, name), line) << name;
    // Without an "implementation" line there is nowhere to search, even though the heading itself
    // matches.
    EXPECT_EQ(ImplementationLine(SplitScriptLines("procedure One;\n"), "One"), -1);
}

TEST(ScriptEditorRules, UnitLineAndCaptions) {
    // Blanks before and between the words and a missing semicolon are accepted, but just one
    // semicolon is dropped, so "Tools;;" stays a different name. Text after the declaration, such
    // as a comment, also prevents the match.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"unit Tools;", "Tools", true},   {"UNIT tools;", "TOOLS", true},
        {"unit Tools", "Tools", true},    {"  unit   Tools;", "Tools", true},
        {"unit Tools;;", "Tools", false}, {"unit Tools; // x", "Tools", false},
        {"unit ToolsX;", "Tools", false}, {"program Tools;", "Tools", false},
        {"unit;", "Tools", false},        {"", "Tools", false}};
    for (const auto& [line, unit, match] : cases)
        EXPECT_EQ(DeclaresUnit(line, unit), match) << line;
    EXPECT_EQ(ProcedureCaption("Set_Pan_to_middle"), "Set Pan to middle");
    // Names are compared without regard to case, while a list that is merely the start of the
    // other counts as different.
    EXPECT_TRUE(SameProcedures({"One", "TWO"}, {"one", "Two"}));
    EXPECT_FALSE(SameProcedures({"One"}, {"One", "Two"}));
}

TEST(ScriptEditorRules, UnitSourceSkipsCurrentFileAndNeedsFirstLine) {
    const std::string folder = tv::test::TempPath("scripts/");
    // Declares the wanted unit too and comes first by name, but it is passed as the current file
    // below, so the search has to pass over it.
    tv::test::WriteText(folder + "a_main.pas", "unit Tools;\ninterface\nimplementation\nend.\n");
    // The declaration on the second line does not count, because the first line is a comment.
    tv::test::WriteText(folder + "b_other.pas", "// unit Tools;\nunit Tools;\n");
    // The expected hit, with the extension and the unit name in another case. Its second line is
    // the marker that tells it apart from d_tools.pas, which declares the same unit.
    tv::test::WriteText(folder + "c_tools.PAS", "Unit TOOLS;\r\n{ the one }\r\n");
    tv::test::WriteText(folder + "d_tools.pas", "unit Tools;\n{ second }\n");
    tv::test::WriteText(folder + "notes.txt", "unit Tools;\n");
    tv::test::WriteText(folder + "sub/e.pas", "unit Deep;\n");
    tv::test::WriteText(folder + "Main.dfm", "object\n");

    // The four .pas files directly in the folder, whatever the case of the extension; notes.txt,
    // Main.dfm and sub/e.pas are left out.
    EXPECT_EQ(ListScriptFiles(folder).size(), 4u);
    auto source = FindUnitSource(folder, folder + "a_main.pas", "tools");
    ASSERT_TRUE(source);
    EXPECT_NE(source->find("the one"), std::string::npos);
    // Deep is declared only in the subfolder, which the search does not enter.
    EXPECT_FALSE(FindUnitSource(folder, folder + "a_main.pas", "Deep"));
    EXPECT_FALSE(FindUnitSource(folder, "", "Missing"));
    // The form is looked for beside the script, under the given name plus .dfm; there is no such
    // file for Tools.
    EXPECT_EQ(FindFormFile(folder + "a_main.pas", "Main"), folder + "Main.dfm");
    EXPECT_FALSE(FindFormFile(folder + "a_main.pas", "Tools"));
}

TEST(ScriptEditorRules, ScriptTextReadsWindows1252AndWritesUtf8) {
    const std::string file = tv::test::TempPath("old.pas");
    // A lone E9 byte followed by a blank is not valid UTF-8, so the text has to be taken as
    // Windows-1252. There E9 is U+00E9, which becomes the two bytes C3 A9 in the string that is
    // read.
    tv::test::WriteText(file, "{ caf\xE9 }\n");
    auto text = ReadScriptText(file);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "{ caf\xC3\xA9 }\n");
    ASSERT_TRUE(WriteScriptText(file, *text));
    EXPECT_EQ(tv::test::ReadText(file), "{ caf\xC3\xA9 }\n");
    // A missing file gives no value, which keeps it distinct from an empty script.
    EXPECT_FALSE(ReadScriptText(tv::test::TempPath("gone.pas")));
}

// The demo offers its seven procedures in order, keeps ChangeHoldPedal to itself, has an
// implementation for each and compiles against stand-ins of the API it calls.
TEST(ScriptEditorRules, DemoScriptOffersItsProceduresAndCompiles) {
    const auto lines = SplitScriptLines(JvDemoUnit());
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(DeclaresUnit(lines[0], "DemoMacro1"));
    const Names offered = {
        "Set_Midi_Program_Piano", "Write_Audio_Midi_folder", "Change_Hold_Pedal_Midi_folder",
        "Change_note_velocity",   "Change_note_length",      "Change_track_volume",
        "Set_Pan_to_middle"};
    // Comparing whole lists checks the order and also that no further procedure is offered.
    EXPECT_EQ(FindOfferedProcedures(lines).Names, offered);
    for (const std::string& name : offered)
        EXPECT_GE(ImplementationLine(lines, name), 0) << name;

    Engine engine;
    // Ignores its arguments and returns 0, so one callback can stand for all the routines
    // registered below.
    auto any = [](std::span<const Value>) -> HostResult { return Value(0); };
    for (const char* name :
         {"GetNumTracks", "StopNow", "AskInteger", "AskFloat", "ReadMidiFile", "SaveMidiFile",
          "BrowseForFolder", "GetFilesInFolder", "GetArrayLength"})
        engine.registerRoutine(name, 0, -1, any);
    for (const char* name : {"PanCenter", "fWMA", "fBRVarHigh"})
        engine.registerConstant(name, Value(0));
    engine.registerConstant("MyDocuments", Value("/docs/"));
    // Answers 0 for names that are not registered here. Like the registrations, it has to be in
    // place before the demo is compiled.
    engine.setUnknownIdentifierHandler(
        [](const std::string&, std::span<const Value>) -> std::optional<Value> {
            return Value(0);
        });
    // The record wraps a plain int because none of the callbacks looks at its host object.
    RecordBuilder<int> midi("RMidiData");
    for (const char* name :
         {"Track", "IsNote", "IsCVolume", "IsCPan", "IsCHoldPedal", "IsMidiProg"})
        midi.property(name, [](int&) -> HostResult { return Value(false); });
    // Unlike the group above, these get a setter as well, so the script may assign to them; the
    // assigned value is discarded.
    for (const char* name : {"Velocity", "CValue", "MidiProg", "Length"})
        midi.property(
            name, [](int&) -> HostResult { return Value(0); },
            [](int&, const Value&) -> HostResult { return HostResult(); });
    midi.method("GetFirstEvent", 2, 2,
                [](int&, std::span<const Value>) -> HostResult { return Value(0); });
    midi.method("GetNextEvent", 0, 0,
                [](int&, std::span<const Value>) -> HostResult { return Value(false); });
    engine.registerRecordType(midi.build());
    RecordBuilder<int> audio("RAudioData");
    for (const char* name :
         {"Format", "BitRate", "SkipConverted", "Folder", "FileNameAdd", "TagArtist", "TagAlbum",
          "TagCopyright", "TagTrack", "TagGenre", "TagProducer"})
        audio.property(
            name, [](int&) -> HostResult { return Value(0); },
            [](int&, const Value&) -> HostResult { return HostResult(); });
    audio.property("Execute", [](int&) -> HostResult { return Value(0); });
    engine.registerRecordType(audio.build());

    auto error = engine.compile(JvDemoUnit());
    ASSERT_FALSE(error) << error->message << " in line " << error->line;
    // The names found by reading the text must also exist as procedures in the compiled unit.
    for (const std::string& name : offered)
        EXPECT_TRUE(engine.hasProcedure(name)) << name;
    error = engine.run("Change_note_velocity"); // no selected track: ends at once
    EXPECT_FALSE(error) << error->message << " in line " << error->line;
}

} // namespace
