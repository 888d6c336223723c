// Program (FXP) and bank (FXB) files with the tvt_fx test plug-ins: the bytes written against
// golden files made by tests/data/make_fx_files.py, round trips, and the refusal of bad files.
#include "platform/file_util.h"
#include "tests/support/source_tree.h"
#include "tests/vst/fx_test_support.h"
#include "vst/byte_stream.h"
#include "vst/fx_files.h"

#include <cstdlib>
#include <filesystem>

namespace tv::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Thirty characters, two more than the 28-byte name field at offset 28, so the golden comparison
// also covers how a long name is cut.
constexpr const char* kThirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
// Both texts are compared exactly with what the dialogs show, so they must match the host's
// wording letter for letter.
constexpr const char* kLoadError = "Preset file does not exist";
constexpr const char* kBankError = "Bank file not is for this plugin!";

class FxFiles : public FxTest {
protected:
    // The golden files, written into this test's temporary folder.
    Bytes Golden(const std::string& name) {
        std::string folder = Temp("golden");
        // The script makes all the golden files in one run, so the folder's existence serves as
        // the mark that it has already run for this test.
        if (!std::filesystem::exists(folder)) {
            std::string script = SourcePath("tests/data/make_fx_files.py");
            EXPECT_EQ(std::system(("python3 '" + script + "' '" + folder + "'").c_str()), 0);
        }
        return ReadBytes(folder + "/" + name);
    }

    // Records the dialogs the host shows. Tests clear ui.shown between steps so that each check
    // sees only the messages of the latest load.
    ScriptedUi ui;
};

TEST_F(FxFiles, ByteOrderHelper) {
    EXPECT_EQ(ReverseInt(0x01020304), 0x04030201);
    EXPECT_EQ(ReverseInt(0), 0);
    // -2 is 0xFFFFFFFE, which reversed is 0xFEFFFFFF; the cast keeps the comparison between signed
    // values.
    EXPECT_EQ(ReverseInt(-2), static_cast<std::int32_t>(0xFEFFFFFF));
}

TEST_F(FxFiles, ParameterProgramMatchesGolden) {
    TVSTPlugin* p = Open(PluginPath("fxparams"));
    ASSERT_NE(p, nullptr);
    // These values are exact in binary floating point, so the bytes in the file do not depend on
    // rounding.
    SetValues(*p, {0.125f, 0.5f, 0.75f});
    p->SetProgramName(kThirty);
    std::string file = Temp("params3.fxp");
    ASSERT_TRUE(p->SavePreset(file));
    Bytes written = ReadBytes(file);
    // A 56-byte header and three 4-byte values make 68. The size field at offset 4 leaves out the
    // first 8 bytes, hence 60.
    ASSERT_EQ(written.size(), 68u);
    EXPECT_EQ(BigEndianAt(written, 4), 60);
    EXPECT_EQ(written, Golden("params3.fxp"));
    // The stream form writes the same bytes.
    TMemoryStream stream;
    p->SavePreset(stream);
    EXPECT_EQ(stream.Bytes(), written);
}

TEST_F(FxFiles, ChunkProgramMatchesGolden) {
    TVSTPlugin* p = Open(PluginPath("fxchunk"));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->hasProgChunks);
    p->SetProgramName("Chunky");
    std::string file = Temp("chunk1000.fxp");
    ASSERT_TRUE(p->SavePreset(file));
    Bytes written = ReadBytes(file);
    // The chunk form has a 60-byte header, whose last four bytes at offset 56 hold the chunk
    // length: 60 + 1000 = 1060, and 1060 - 8 = 1052.
    ASSERT_EQ(written.size(), 1060u);
    EXPECT_EQ(BigEndianAt(written, 4), 1052);
    EXPECT_EQ(BigEndianAt(written, 56), 1000);
    EXPECT_EQ(written, Golden("chunk1000.fxp"));
}

TEST_F(FxFiles, BanksMatchGoldenAndEndOnTheLastProgram) {
    TVSTPlugin* p = Open(PluginPath("fxbank"));
    ASSERT_NE(p, nullptr);
    // Every value differs, 1/16 to 4/16 in program 0 and 5/16 to 8/16 in program 1, so mixed-up
    // programs or parameters would change the bytes.
    for (int k = 0; k < 2; ++k) {
        p->SetProgram(k);
        SetValues(*p, {(4 * k + 1) / 16.0f, (4 * k + 2) / 16.0f, (4 * k + 3) / 16.0f,
                       (4 * k + 4) / 16.0f});
    }
    // Starting from program 0 makes the later check meaningful: SaveBank steps through the
    // programs and leaves the last one selected.
    p->SetProgram(0);
    TMemoryStream bank;
    p->SaveBank(bank);
    // A 156-byte bank header is followed by two programs of 56 + 4 * 4 = 72 bytes each: 156 + 144
    // = 300.
    ASSERT_EQ(bank.Bytes().size(), 300u);
    EXPECT_EQ(bank.Bytes(), Golden("bank2x4.fxb"));
    EXPECT_EQ(p->GetProgram(), 1);

    TVSTPlugin* c = Open(PluginPath("fxchunk"));
    ASSERT_NE(c, nullptr);
    TMemoryStream chunkBank;
    c->SaveBank(chunkBank);
    EXPECT_EQ(chunkBank.Bytes(), Golden("chunkbank.fxb"));
}

TEST_F(FxFiles, ParameterProgramRoundTrip) {
    TVSTPlugin* p = Open(PluginPath("fxparams"));
    ASSERT_NE(p, nullptr);
    SetValues(*p, {0.1f, 0.9f, 0.3f});
    p->SetProgramName("Kept");
    std::string file = Temp("round.fxp");
    ASSERT_TRUE(p->SavePreset(file));
    SetValues(*p, {0, 0, 0});
    p->SetProgramName("Changed");
    // Cleared after the setup calls, so the report below counts only what LoadPreset sent to the
    // plug-in.
    ClearFxReport(*p);
    ASSERT_TRUE(p->LoadPreset(file));
    // Exact comparison works even for values such as 0.1f because the file holds the float's own
    // 32 bits.
    EXPECT_EQ(Values(*p), (std::vector<float>{0.1f, 0.9f, 0.3f}));
    EXPECT_EQ(p->GetProgramName(), "Kept");
    tvt::FxReport r = ReadFxReport(*p);
    EXPECT_EQ(r.beginLoadProgram, 1);
    EXPECT_EQ(r.programInfo.version, 1);
    EXPECT_EQ(r.programInfo.pluginUniqueID, 0x54564633);
    EXPECT_EQ(r.programInfo.pluginVersion, 1234);
    EXPECT_EQ(r.programInfo.numElements, 3);
    EXPECT_EQ(SetIndices(r), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FxFiles, ParameterBankRoundTrip) {
    TVSTPlugin* p = Open(PluginPath("fxbank"));
    ASSERT_NE(p, nullptr);
    p->SetProgram(0);
    SetValues(*p, {0.1f, 0.2f, 0.3f, 0.4f});
    p->SetProgramName("First");
    p->SetProgram(1);
    SetValues(*p, {0.5f, 0.6f, 0.7f, 0.8f});
    p->SetProgramName("Second");
    std::string file = Temp("round.fxb");
    TMemoryStream saved;
    p->SaveBank(saved);
    // The bank is saved to a stream but loaded by path, so the bytes must pass through a file
    // unchanged.
    WriteBytes(file, saved.Bytes());
    for (int k = 0; k < 2; ++k) {
        p->SetProgram(k);
        SetValues(*p, {0, 0, 0, 0});
        p->SetProgramName("x");
    }
    // Back to program 0 before loading, so that finding program 1 selected afterwards is the work
    // of LoadBank.
    p->SetProgram(0);
    ClearFxReport(*p);
    ASSERT_TRUE(p->LoadBank(file));
    EXPECT_EQ(p->GetProgram(), 1); // the last program read
    EXPECT_EQ(Values(*p), (std::vector<float>{0.5f, 0.6f, 0.7f, 0.8f}));
    EXPECT_EQ(p->GetProgramName(), "Second");
    p->SetProgram(0);
    EXPECT_EQ(Values(*p), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(p->GetProgramName(), "First");
    tvt::FxReport r = ReadFxReport(*p);
    EXPECT_EQ(r.beginLoadBank, 1);
    EXPECT_EQ(r.bankInfo.pluginUniqueID, 0x54564642);
    EXPECT_EQ(r.bankInfo.numElements, 2);
    // Four parameters for each of the two programs, with the index starting again at 0 when the
    // second program begins.
    EXPECT_EQ(SetIndices(r), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
}

TEST_F(FxFiles, ChunkRoundTripsGiveTheSameFileAgain) {
    TVSTPlugin* p = Open(PluginPath("fxchunk"));
    ASSERT_NE(p, nullptr);
    p->SetProgramName("Chunky");
    std::string program = Temp("chunk.fxp");
    ASSERT_TRUE(p->SavePreset(program));
    TMemoryStream bank;
    p->SaveBank(bank);

    // Both chunks changed, then loaded back: index 1 for the program, 0 for the bank.
    Bytes other(4000, 0x5A);
    p->SetChunk(other.data(), 4000, false);
    // The name is part of the file, so the second save matches the first only if loading restores
    // the name as well as the chunk.
    p->SetProgramName("Other");
    ClearFxReport(*p);
    ASSERT_TRUE(p->LoadPreset(program));
    tvt::FxReport r = ReadFxReport(*p);
    EXPECT_EQ(r.setChunkIndex, 1);
    EXPECT_EQ(r.setChunkSize, 1000);
    std::string again = Temp("again.fxp");
    ASSERT_TRUE(p->SavePreset(again));
    EXPECT_EQ(ReadBytes(again), ReadBytes(program));

    p->SetChunk(other.data(), 4000, false);
    ASSERT_TRUE(p->LoadBank(bank));
    r = ReadFxReport(*p);
    EXPECT_EQ(r.setChunkIndex, 0);
    EXPECT_EQ(r.setChunkSize, 4000);
    TMemoryStream bankAgain;
    // The chunk was overwritten with 0x5A bytes just before the load, so equal banks show that the
    // loaded data took its place.
    p->SaveBank(bankAgain);
    EXPECT_EQ(bankAgain.Bytes(), bank.Bytes());
}

TEST_F(FxFiles, AnotherPluginsFilesAreRefused) {
    TVSTPlugin* params = Open(PluginPath("fxparams"));
    TVSTPlugin* bankPlugin = Open(PluginPath("fxbank"));
    // Both pointers are dereferenced below, so the test has to stop here if either plug-in failed
    // to open.
    ASSERT_TRUE(params && bankPlugin);
    std::string file = Temp("other.fxp");
    ASSERT_TRUE(bankPlugin->SavePreset(file));
    ClearFxReport(*params);
    EXPECT_FALSE(params->LoadPreset(file));
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kLoadError}));
    // No parameter was set at all: the file is refused before its values are applied, not partway
    // through them.
    EXPECT_EQ(ReadFxReport(*params).setParamCount, 0);

    ui.shown.clear();
    TMemoryStream bank;
    bankPlugin->SaveBank(bank);
    EXPECT_FALSE(params->LoadBank(bank));
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kBankError}));
    EXPECT_EQ(ui.shown[0].type, DlgType::Information);
    EXPECT_EQ(ReadFxReport(*params).setParamCount, 0);
}

TEST_F(FxFiles, MissingFiles) {
    TVSTPlugin* p = Open(PluginPath("fxparams"));
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->LoadPreset(Temp("missing.fxp")));
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kLoadError}));
    EXPECT_EQ(ui.shown[0].type, DlgType::Error);
    ui.shown.clear();
    // Unlike a missing program file, a bank path that cannot be opened returns false without
    // showing a message.
    EXPECT_FALSE(p->LoadBank(Temp("missing.fxb")));
    EXPECT_FALSE(p->LoadBank(Temp(""))); // a folder
    EXPECT_TRUE(ui.shown.empty());
}

// Damaged headers of both forms: each is refused with the load's one message, and nothing
// reaches the plug-in.
TEST_F(FxFiles, DamagedHeadersAreRefused) {
    TVSTPlugin* p = Open(PluginPath("fxparams"));
    TVSTPlugin* c = Open(PluginPath("fxchunk"));
    ASSERT_TRUE(p && c);
    Bytes program = Golden("params3.fxp");
    Bytes chunk = Golden("chunk1000.fxp");
    Bytes noMagic = program;
    noMagic[0] = 'X';
    // The cuts fall inside the headers: 40 bytes is short of the 56-byte program header, and 58
    // ends halfway through the chunk length at offsets 56 to 59.
    struct Case {
        const char* what;
        TVSTPlugin* plugin;
        Bytes bytes;
    } cases[] = {
        {"empty", p, {}},
        {"shorter than the header", p, Bytes(program.begin(), program.begin() + 40)},
        {"no CcnK", p, noMagic},
        {"chunk header cut", c, Bytes(chunk.begin(), chunk.begin() + 58)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ui.shown.clear();
        ClearFxReport(*test.plugin);
        std::string file = Temp("bad.fxp");
        WriteBytes(file, test.bytes);
        EXPECT_FALSE(test.plugin->LoadPreset(file));
        EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kLoadError}));
        tvt::FxReport r = ReadFxReport(*test.plugin);
        // The counters are summed so that one comparison covers parameters, chunks, the begin-load
        // call and the name.
        EXPECT_EQ(r.setParamCount + r.setChunkCount + r.beginLoadProgram + r.setNameCount, 0);
    }
    Bytes bank = Golden("bank2x4.fxb");
    // The longest cut, 155, is one byte short of the full bank header.
    for (std::size_t cut : {0, 100, 155}) {
        ui.shown.clear();
        TMemoryStream stream(Bytes(bank.begin(), bank.begin() + cut));
        EXPECT_FALSE(p->LoadBank(stream)) << cut;
        EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kBankError}));
    }
}

// Counts in a file are clamped to the plug-in's, and a file that ends early stops there with
// the values read so far set.
TEST_F(FxFiles, CountsAreClampedAndShortFilesStop) {
    TVSTPlugin* p = Open(PluginPath("fxparams"));
    ASSERT_NE(p, nullptr);
    Bytes golden = Golden("params3.fxp");

    Bytes many = golden;
    PutBigEndian(many, 24, 100000);
    // Adds 100 more values after the real three, so the load stops at three because of the clamp
    // and not because the data ran out.
    many.resize(many.size() + 400, 0x3F);
    ClearFxReport(*p);
    TMemoryStream manyStream(many);
    EXPECT_TRUE(p->LoadPreset(manyStream));
    tvt::FxReport r = ReadFxReport(*p);
    EXPECT_EQ(SetIndices(r), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(r.badParamIndex, 0);

    SetValues(*p, {0, 0, 0});
    ClearFxReport(*p);
    // Six bytes of values are one whole float and half of the next. Only parameter 0 is set, the
    // partial value is dropped, and the load still returns true.
    TMemoryStream cut(Bytes(golden.begin(), golden.begin() + 56 + 6));
    EXPECT_TRUE(p->LoadPreset(cut));
    EXPECT_EQ(SetIndices(ReadFxReport(*p)), (std::vector<int>{0}));
    EXPECT_EQ(Values(*p), (std::vector<float>{0.125f, 0, 0}));

    // A bank announcing 7 programs for a plug-in of 2, whose programs have 6 values each
    // where the plug-in has 4: the extra values are skipped, not read as the next program.
    TVSTPlugin* b = Open(PluginPath("fxbank"));
    ASSERT_NE(b, nullptr);
    // Built by hand with only the identifying fields and counts filled in. The rest, including the
    // size at offset 4, stays zero, and the load is still expected to succeed.
    Bytes bank(156, 0);
    std::memcpy(bank.data(), "CcnK", 4);
    std::memcpy(bank.data() + 8, "FxBk", 4);
    PutBigEndian(bank, 16, 0x54564642);
    PutBigEndian(bank, 24, 7);
    // Each program takes 56 + 6 * 4 = 80 bytes. A reader that moved on after the plug-in's four
    // values would look for the next header at 72, eight bytes too early.
    for (int k = 0; k < 7; ++k) {
        Bytes program(56, 0);
        std::memcpy(program.data(), "CcnK", 4);
        std::memcpy(program.data() + 8, "FxCk", 4);
        PutBigEndian(program, 24, 6);
        // The name field runs from offset 28 to 55, so the limit of 28 keeps the text and its
        // terminator out of the values at 56.
        std::snprintf(reinterpret_cast<char*>(program.data() + 28), 28, "P%d", k);
        for (int i = 0; i < 6; ++i)
            AppendFloat(program, k + i / 10.0f);
        bank.insert(bank.end(), program.begin(), program.end());
    }
    ClearFxReport(*b);
    TMemoryStream bankStream(bank);
    EXPECT_TRUE(b->LoadBank(bankStream));
    r = ReadFxReport(*b);
    EXPECT_EQ(r.badProgram + r.badParamIndex, 0);
    // Only programs 0 and 1 are ever selected, so the five surplus programs in the file never
    // reach the plug-in.
    EXPECT_EQ(std::vector<int>(r.setProgram, r.setProgram + r.setProgramCount),
              (std::vector<int>{0, 1}));
    EXPECT_EQ(Values(*b), (std::vector<float>{1.0f, 1.1f, 1.2f, 1.3f}));
    EXPECT_EQ(b->GetProgramName(), "P1");
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FxFiles, OversizedChunksAreRefused) {
    TVSTPlugin* c = Open(PluginPath("fxchunk"));
    ASSERT_NE(c, nullptr);
    Bytes program = Golden("chunk1000.fxp");
    // One byte more than the limit after the 60-byte header. The length field still says 1000; it
    // is the data itself that is too long.
    program.resize(60 + kFxMaxChunkSize + 1);
    ClearFxReport(*c);
    TMemoryStream programStream(std::move(program));
    EXPECT_FALSE(c->LoadPreset(programStream));
    Bytes bank = Golden("chunkbank.fxb");
    // The bank's chunk starts at 160, after the 156-byte header and its 4-byte length.
    bank.resize(160 + kFxMaxChunkSize + 1);
    TMemoryStream bankStream(std::move(bank));
    EXPECT_FALSE(c->LoadBank(bankStream));
    // Both loads failed but only the bank's message appears: loading a program from a stream
    // reports failure by its return value alone, while the path form also shows a dialog.
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kBankError}));
    EXPECT_EQ(ReadFxReport(*c).setChunkCount, 0);
}

TEST_F(FxFiles, SavingReplacesTheFileThroughATemporaryOne) {
    TVSTPlugin* p = Open(PluginPath("fxparams"));
    ASSERT_NE(p, nullptr);
    std::string folder = Temp("out");
    std::filesystem::create_directory(folder);
    std::string file = folder + "/p.fxp";
    // The old file is longer than the new one, so a size of 68 shows that nothing of its tail
    // remains.
    WriteBytes(file, Bytes(500, 1));
    ASSERT_TRUE(p->SavePreset(file));
    EXPECT_EQ(ReadBytes(file).size(), 68u);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++entries;
    // A single entry means that the temporary file is gone once the save has finished.
    EXPECT_EQ(entries, 1u);
    EXPECT_FALSE(p->SavePreset(folder + "/missing/p.fxp"));
    // A write that fails leaves the old file as it was.
    SetValues(*p, {0.5f, 0.5f, 0.5f});
    // The parameters have just changed, so a save that went through would produce different bytes
    // and the comparison below would notice.
    std::vector<std::uint8_t> before = ReadBytes(file);
    FailNextFileWrites(1);
    EXPECT_FALSE(p->SavePreset(file));
    EXPECT_EQ(ReadBytes(file), before);
}

TEST_F(FxFiles, ClosedPluginDoesNothing) {
    TVSTPlugin closed;
    TMemoryStream stream;
    closed.SavePreset(stream);
    closed.SaveBank(stream);
    EXPECT_EQ(stream.Size(), 0u);
    EXPECT_FALSE(closed.SavePreset(Temp("closed.fxp")));
    EXPECT_FALSE(std::filesystem::exists(Temp("closed.fxp")));
    // A valid file is used, so the refusal can only come from the plug-in not being open.
    TMemoryStream golden(Golden("params3.fxp"));
    EXPECT_FALSE(closed.LoadPreset(golden));
    EXPECT_FALSE(closed.LoadBank(golden));
    EXPECT_TRUE(ui.shown.empty());
}

TEST(ByteStreams, ReadsStopAtTheEnd) {
    TMemoryStream memory(Bytes{1, 2, 3});
    std::uint8_t buffer[8] = {};
    // A short read returns the number of bytes it got, and a read at the end returns 0.
    EXPECT_EQ(memory.Read(buffer, 8), 3u);
    EXPECT_EQ(memory.Read(buffer, 8), 0u);
    memory.Seek(100);
    // Seeking past the end stops at the end, here 3, instead of leaving a gap.
    EXPECT_EQ(memory.Position(), 3u);
    memory.Seek(1);
    // Writing three bytes from position 1 replaces the last two and adds one, so the stream grows
    // from 3 bytes to 4.
    EXPECT_TRUE(memory.Write("\x09\x09\x09", 3));
    EXPECT_EQ(memory.Bytes(), (Bytes{1, 9, 9, 9}));

    std::string path = std::string(std::getenv("TMPDIR")) + "/stream.bin";
    WriteBytes(path, Bytes{4, 5, 6, 7, 8});
    TFileStream file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.Size(), 5u);
    file.Seek(3);
    // From position 3 of 5 only the bytes 7 and 8 remain.
    EXPECT_EQ(file.Read(buffer, 8), 2u);
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(file.Position(), 5u);
    // A stream opened with Open(path) is for reading; Write returns false.
    EXPECT_FALSE(file.Write(buffer, 1));
    TFileStream missing;
    EXPECT_FALSE(missing.Open(path + ".missing"));
    EXPECT_FALSE(missing.Open(std::getenv("TMPDIR")));
    EXPECT_EQ(missing.Read(buffer, 8), 0u);
}

} // namespace
} // namespace tv::test
