// The settings sections of the plug-in lists: what Populate keeps, drops and rewrites, and
// what a plug-in's texts can do to the file.
#include "tests/vst_registry/registry_fixture.h"

#include "platform/log.h"
#include "vst/registry/registry_ini.h"

#include <fstream>

namespace tv::test {
namespace {

// Checks how the plug-in lists travel between memory and the settings file. One test seeds the
// sections with raw values, lets Populate turn them into records and then reads the file again to
// see which keys are left. The other two drive SplitRegistryValue and RegistryValue, the two
// directions of the value format, in which ";-" separates the parts. What is written through one
// MemIniFile must be saved with UpdateFile before the registry or a second MemIniFile can see it,
// because they share the file on disk and not the object.
class RegistryIni : public RegistryTest {
protected:
    // An existing (empty) library file in the tree.
    std::string Library(const std::string& name) {
        const std::string path = (fs::path(tree_) / name).string();
        // The temporary stream closes at the end of this statement, so the file is on disk, one
        // zero byte long, before its path is used. It cannot be loaded as a library, so the texts
        // Populate reports must come from the settings.
        std::ofstream(path).put('\0');
        return path;
    }
};

TEST_F(RegistryIni, PopulateKeepsGoodEntriesAndRewritesWithoutBadOnes) {
    const std::string good = Library("Good.so"), apostrophe = Library("quote.so"),
                      after = Library("after.so"), five = Library("five.so"),
                      wide = Library("wide64.so"), inst = Library("Synth.so");
    // These two paths are not created. Their keys stand next to each other in the section, so a
    // removal loop that skipped the entry after a deleted one would leave gone2 behind.
    const std::string gone1 = tree_ + "/gone1.so", gone2 = tree_ + "/gone2.so";
    {
        MemIniFile ini(ini_);
        ini.WriteString("Options", "Keep", "me");
        ini.WriteString("VST effects", good, ";-ABCD;-2400;-Some Reverb;-Some Vendor;-");
        ini.WriteString("VST effects", gone1, ";-GON1;-1;-Gone;-V;-");
        ini.WriteString("VST effects", gone2, ";-GON2;-1;-Gone;-V;-");
        ini.WriteString("VST effects", after, ";-AFTR;-1;-After;-V;-");
        // The file exists but the value is one part short: it has four separators where the good
        // entries have five.
        ini.WriteString("VST effects", five, ";-FIVE;-1;-No vendor;-");
        ini.WriteString("VST effects", apostrophe, ";-QUOT;-3;-Bob's 'Delay';-O'Neil;-");
        // The section decides the bitness of the record: this entry is expected as T64BIT, those
        // from "VST effects" as T32BIT.
        ini.WriteString("VST effects 64", wide, ";-WIDE;-1;-Wide;-V;-");
        ini.WriteString("VST Instruments", inst, ";-SYNT;-7;-Synth;-V;-");
        ASSERT_TRUE(ini.UpdateFile());
    }
    std::vector<std::string> logged;
    SetLogCapture([&](const std::string& line) { logged.push_back(line); });
    registry_.Populate();
    // The capture refers to the local vector, so it has to be removed before the test returns.
    SetLogCapture(nullptr);

    struct Expect {
        std::string name, uid, version, effName, vendor;
        TDLLType type;
    };
    // Sorted by name, letter case ignored.
    const std::vector<Expect> effects = {
        {"after", "AFTR", "1", "After", "V", T32BIT},
        {"Good", "ABCD", "2400", "Some Reverb", "Some Vendor", T32BIT},
        {"quote", "QUOT", "3", "Bob's 'Delay'", "O'Neil", T32BIT},
        {"wide64", "WIDE", "1", "Wide", "V", T64BIT},
    };
    // The loop below indexes VstEffects by the expected rows, so a shorter list must end the test
    // here.
    ASSERT_EQ(registry_.NumVSTeffs(), static_cast<int>(effects.size()));
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const TVstRecord& r = *registry_.VstEffects[i];
        const Expect& e = effects[i];
        EXPECT_EQ(r.Name, e.name);
        EXPECT_EQ(r.UID, e.uid) << e.name;
        EXPECT_EQ(r.Version, e.version) << e.name;
        EXPECT_EQ(r.EffName, e.effName) << e.name;
        EXPECT_EQ(r.Vendor, e.vendor) << e.name;
        EXPECT_EQ(r.DLLType, e.type) << e.name;
        EXPECT_FALSE(r.Selected);
    }
    ASSERT_EQ(registry_.NumVSTInst(), 1);
    EXPECT_EQ(registry_.VstInsts[0]->FilePath, inst);
    EXPECT_EQ(registry_.InstrumentRow, 0);

    // The section lost the three bad keys and kept the rest with their values; other sections
    // are untouched.
    MemIniFile after_(ini_);
    // The keys keep the order in which they were written, not the sorted order of the list in
    // memory.
    EXPECT_EQ(after_.ReadSection("VST effects"),
              (std::vector<std::string>{good, after, apostrophe}));
    EXPECT_EQ(after_.ReadString("VST effects", apostrophe), ";-QUOT;-3;-Bob's 'Delay';-O'Neil;-");
    EXPECT_EQ(after_.ReadString("Options", "Keep"), "me");
    EXPECT_EQ(after_.ReadSection("VST Instruments"), std::vector<std::string>{inst});
    // The count covers both bitnesses: three entries from "VST effects" and one from "VST effects
    // 64".
    EXPECT_NE(std::find(logged.begin(), logged.end(), "numVSTEffs 4"), logged.end());
    EXPECT_NE(std::find(logged.begin(), logged.end(), "numVSTInst 1"), logged.end());
}

TEST_F(RegistryIni, ValuesSplitIntoSixPartsOrAreRefused) {
    struct Case {
        std::string value;
        bool ok;
        std::string uid, version, effName, vendor;
    } cases[] = {
        {";-ABCD;-2400;-Some Reverb;-Some Vendor;-", true, "ABCD", "2400", "Some Reverb",
         "Some Vendor"},
        {";-;-;-;-;-", true, "", "", "", ""},
        {";-A;-1;-E;-V;-extra;-", true, "A", "1", "E", "V"},
        {";-A;-1;-E;-", false, "", "", "", ""},
        {"", false, "", "", "", ""},
        {"no separators at all", false, "", "", "", ""},
        {";-A'B;-1;-It's;-'V';-", true, "A'B", "1", "It's", "'V'"},
    };
    // Five separators give six parts, the first and last of them empty in a normal value. Four
    // separators are refused, while a seventh part is accepted and "extra" is dropped.
    for (const Case& c : cases) {
        const auto parts = SplitRegistryValue(c.value);
        ASSERT_EQ(parts.has_value(), c.ok) << c.value;
        if (!c.ok) continue;
        EXPECT_EQ(parts->UID, c.uid) << c.value;
        EXPECT_EQ(parts->Version, c.version) << c.value;
        EXPECT_EQ(parts->EffName, c.effName) << c.value;
        EXPECT_EQ(parts->Vendor, c.vendor) << c.value;
    }
}

TEST_F(RegistryIni, APluginTextCannotStartALineInTheSettingsFile) {
    TVstRecord record;
    record.UID = "AB\nC";
    record.Version = "1";
    record.EffName = "Name\r\n[Options]";
    record.Vendor = "Vendor\r\nConfig file=/tmp/evil.ini";
    const std::string value = RegistryValue(record);
    EXPECT_EQ(value.find_first_of("\r\n"), std::string::npos) << value;

    MemIniFile ini(ini_);
    ini.WriteString("VST effects", tree_ + "/x.so", value);
    ASSERT_TRUE(ini.UpdateFile());
    MemIniFile back(ini_);
    // A line break kept in EffName would have let "[Options]" open a second section.
    EXPECT_EQ(back.ReadSections(), std::vector<std::string>{"VST effects"});
    EXPECT_EQ(back.ReadSection("VST effects").size(), 1u);
    const auto parts = SplitRegistryValue(back.ReadString("VST effects", tree_ + "/x.so"));
    ASSERT_TRUE(parts);
    // Carriage return and line feed each become one space, hence the two spaces after "Vendor".
    EXPECT_EQ(parts->Vendor, "Vendor  Config file=/tmp/evil.ini");
}

} // namespace
} // namespace tv::test
