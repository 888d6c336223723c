/*
 * Checks how stored port names and indices are matched against the devices now present, and how
 * the result is shown in lists, a grid and a menu. ListPorts works in both directions: it returns
 * the lists and also writes the resolved ports back into the ProgramOptions it is given, so most
 * tests look at both. ApplyMidiInSlots repeats the slot step after a change of selection, and
 * CheckMidiInputPorts resolves the two MIDI inputs without building a list. Devices are plain
 * strings in PortDevices, so no hardware is involved.
 */
#include "options/port_lists.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

const std::vector<std::string> kThreeIns = {"Keys A", "Keys B", "Pads C"};

std::vector<int> SelectedLines(const MidiInList& l) {
    std::vector<int> lines;
    for (size_t i = 0; i < l.Selected.size(); ++i)
        if (l.Selected[i]) lines.push_back(int(i));
    return lines;
}

// One row holds the stored names and indices before the call and what the options and the list
// must hold after it. Ports are device indices, while wantSelected counts list lines and is
// therefore one higher.
struct MidiInCase {
    const char* what;
    std::vector<std::string> devices;
    std::string name0, name1;
    int port0, port1; // stored indices (-2 / -1: none)
    // Expected.
    int want0, want1;
    std::string wantName0, wantName1;
    std::vector<int> wantSelected;
    std::vector<std::string> wantLines;
};

// A stored name is replaced by the device's own spelling when it is found. When it is not found,
// the outcome depends on the devices: with some present the name is cleared, with none at all
// "Keys A" is kept for the time the device returns.
TEST(ListPorts, MidiInputsResolveStoredNamesAndIndices) {
    const MidiInCase cases[] = {
        {"no device", {}, "Keys A", "", 0, -1, -1, -1, "Keys A", "", {0}, {"[NONE]"}},
        {"names found, case ignored",
         kThreeIns,
         "keys b",
         "PADS C",
         -2,
         -1,
         1,
         2,
         "Keys B",
         "Pads C",
         {2, 3},
         {"[NONE]", "Keys A", "Keys B -> Slot 0..15", "Pads C -> Slot 16..32"}},
        {"second name before the first: top-down order decides the slots",
         kThreeIns,
         "Pads C",
         "Keys A",
         -2,
         -1,
         0,
         2,
         "Keys A",
         "Pads C",
         {1, 3},
         {"[NONE]", "Keys A -> Slot 0..15", "Keys B", "Pads C -> Slot 16..32"}},
        {"one device drops the second slot",
         {"Keys A"},
         "Keys A",
         "Keys A",
         -2,
         0,
         0,
         -1,
         "Keys A",
         "",
         {1},
         {"[NONE]", "Keys A -> Slot 0..15"}},
        {"name gone: [NONE]", kThreeIns, "Gone", "", -2, -1, -1, -1, "", "", {0}, {}},
        {"index only, below the last device",
         kThreeIns,
         "",
         "",
         1,
         -1,
         1,
         -1,
         "Keys B",
         "",
         {2},
         {}},
        {"index only, on the last device: not taken",
         kThreeIns,
         "",
         "",
         2,
         -1,
         -1,
         -1,
         "",
         "",
         {0},
         {}},
        {"second index equal to the first is dropped",
         kThreeIns,
         "",
         "",
         0,
         0,
         0,
         -1,
         "Keys A",
         "",
         {1},
         {}},
        {"second index alone",
         kThreeIns,
         "Keys A",
         "",
         -2,
         1,
         0,
         1,
         "Keys A",
         "Keys B",
         {1, 2},
         {}},
    };
    for (const MidiInCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The options start fresh for each row because ListPorts changes them; a port resolved in
        // one row would otherwise be the stored index of the next.
        ProgramOptions o;
        o.MidiInputPortName0 = c.name0;
        o.MidiInputPortName1 = c.name1;
        o.MidiInputPort0 = c.port0;
        o.MidiInputPort1 = c.port1;
        PortDevices d;
        d.MidiIns = c.devices;
        const PortLists l = ListPorts(d, o);
        EXPECT_EQ(o.MidiInputPort0, c.want0);
        EXPECT_EQ(o.MidiInputPort1, c.want1);
        EXPECT_EQ(o.MidiInputPortName0, c.wantName0);
        EXPECT_EQ(o.MidiInputPortName1, c.wantName1);
        EXPECT_EQ(SelectedLines(l.MidiIns), c.wantSelected);
        // An empty wantLines means that the row leaves the line texts unchecked, not that the list
        // is empty.
        if (!c.wantLines.empty()) {
            EXPECT_EQ(l.MidiIns.Lines, c.wantLines);
        }
        EXPECT_EQ(l.MidiInputCount, int(c.devices.size()));
    }
}

// Only two slots exist, and the selected lines take them from the top down. A third selected line
// keeps its selection but gets no suffix and no port.
TEST(ListPorts, ThirdSelectedInputStaysSelectedWithoutASlot) {
    ProgramOptions o;
    PortDevices d;
    d.MidiIns = kThreeIns;
    PortLists l = ListPorts(d, o);
    l.MidiIns.Selected = {false, true, true, true};
    ApplyMidiInSlots(l.MidiIns, o);
    EXPECT_EQ(l.MidiIns.Lines, (std::vector<std::string>{"[NONE]", "Keys A -> Slot 0..15",
                                                         "Keys B -> Slot 16..32", "Pads C"}));
    EXPECT_EQ(o.MidiInputPort0, 0);
    EXPECT_EQ(o.MidiInputPort1, 1);
    // A new click: the old suffixes go, the lines keep their selection.
    l.MidiIns.Selected = {false, false, true, true};
    ApplyMidiInSlots(l.MidiIns, o);
    EXPECT_EQ(l.MidiIns.Lines, (std::vector<std::string>{"[NONE]", "Keys A", "Keys B -> Slot 0..15",
                                                         "Pads C -> Slot 16..32"}));
    EXPECT_EQ(o.MidiInputPortName0, "Keys B");
    EXPECT_EQ(o.MidiInputPortName1, "Pads C");
}

TEST(ListPorts, AudioOutputsUseTheNameThenTheStoredIndexThenTheDefault) {
    struct Case {
        const char* what;
        std::vector<std::string> devices;
        std::string name;
        int port;
        int wantPort, wantSelected;
        std::string wantName;
    } cases[] = {
        {"name found", {"Card A", "Card B"}, "card b", 0, 1, 2, "card b"},
        {"name gone, index inside", {"Card A", "Card B"}, "Gone", 0, 0, 1, "Card A"},
        {"name gone, index outside", {"Card A"}, "Gone", 3, -1, 0, "Default output port"},
        {"default chosen", {"Card A"}, "Default output port", -1, -1, 0, "Default output port"},
        {"no device", {}, "Card A", 0, -2, -1, "Card A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramOptions o;
        o.AudioOutputPortName = c.name;
        o.AudioOutputPort = c.port;
        PortDevices d;
        d.AudioOuts = c.devices;
        const PortLists l = ListPorts(d, o);
        EXPECT_EQ(o.AudioOutputPort, c.wantPort);
        EXPECT_EQ(l.AudioOuts.Selected, c.wantSelected);
        EXPECT_EQ(o.AudioOutputPortName, c.wantName);
        if (!c.devices.empty()) {
            EXPECT_EQ(l.AudioOuts.Lines.front(), "Default output port");
        }
    }
}

TEST(ListPorts, AudioInputsSelectTheStoredNameOrTheDefault) {
    ProgramOptions o;
    o.AudioInputPortName = "MIC B";
    PortDevices d;
    d.AudioIns = {"Mic A", "Mic B"};
    PortLists l = ListPorts(d, o);
    EXPECT_EQ(l.AudioIns.Lines, (std::vector<std::string>{"Default input port", "Mic A", "Mic B"}));
    EXPECT_EQ(l.AudioIns.Selected, 2);
    EXPECT_EQ(o.AudioInputPort, 1);
    // AudioInputPort is still 1 from the call before and lies within the two devices, yet the
    // result is the default. Inputs do not fall back on the stored index as outputs do.
    o.AudioInputPortName = "Gone";
    l = ListPorts(d, o);
    EXPECT_EQ(l.AudioIns.Selected, 0);
    EXPECT_EQ(o.AudioInputPort, -1);
    d.AudioIns.clear();
    l = ListPorts(d, o);
    EXPECT_EQ(l.AudioIns.Selected, -1);
}

TEST(ListPorts, MidiOutputGridReadsGmModeLinesAndTheDefaultPort) {
    ProgramOptions o;
    // A line reads "device=mode,SysEx". The mode is GM2 for "1,1" and GM1 for "0,1"; "Synth B=1"
    // has no second value and reads as GM1 without SysEx. "synth c" shows that device names match
    // without regard to case.
    o.GMmode = {"Synth A=1,1", "Synth B=1", "Port name=Synth B", "synth c=0,1"};
    o.UseMidiOutAlwaysPortName = "SYNTH B";
    o.UseMidiOutAlways = true;
    PortDevices d;
    d.MidiOuts = {"Synth A", "Synth B", "Synth C"};
    const PortLists l = ListPorts(d, o);
    ASSERT_EQ(l.MidiOuts.size(), 3u);
    struct Want {
        const char* mode;
        const char* sysEx;
    } want[] = {{"GM2", "Yes"}, {"GM1", "No"}, {"GM1", "Yes"}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(d.MidiOuts[i]);
        EXPECT_EQ(ModeText(l.MidiOuts[i].Mode), want[i].mode);
        EXPECT_EQ(SysExText(l.MidiOuts[i].SysEx), want[i].sysEx);
    }
    EXPECT_EQ(o.MidiOutAlwaysPort, 1);
    // The grid has no leading default row, so its current row equals the port index, here 1 for
    // both.
    EXPECT_EQ(l.MidiOutCurrent, 1);
    EXPECT_TRUE(o.UseMidiOutAlways);

    // The default port is gone: "Use always" turns off at the rebuild.
    d.MidiOuts = {"Synth A"};
    // The returned lists are dropped on purpose: this call matters for what it changes in the
    // options.
    ListPorts(d, o);
    EXPECT_FALSE(o.UseMidiOutAlways);
    EXPECT_EQ(o.MidiOutAlwaysPort, -1);
    d.MidiOuts.clear();
    EXPECT_TRUE(ListPorts(d, o).MidiOuts.empty());
}

// The tag tells the items apart: devices count from 1, and a serial port has 1000 plus its number,
// so COM 12 gets 1012. The baud rate item takes 1000 itself, which no port numbered from 1 can
// have.
TEST(ListPorts, MenuListsDevicesSendGm2AndSerialPorts) {
    using Kind = MidiOutMenuItem::Kind;
    ProgramOptions o;
    PortDevices d;
    d.MidiOuts = {"Synth A", "Synth B"};
    d.ComPorts = {{1, 9600}, {12, 31250}};
    const PortLists l = ListPorts(d, o);
    struct Want {
        Kind what;
        const char* caption;
        int tag;
    } want[] = {{Kind::Port, "Synth A", 1},
                {Kind::Port, "Synth B", 2},
                {Kind::Separator, "", 0},
                {Kind::SendGm2, "Send GM2 SysEx", 0},
                {Kind::Port, "COM 1", 1001},
                {Kind::Port, "COM 12", 1012},
                {Kind::SetBaudRates, "Set Baud Rates", 1000}};
    ASSERT_EQ(l.Menu.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(l.Menu[i].What, want[i].what) << i;
        EXPECT_EQ(l.Menu[i].Caption, want[i].caption) << i;
        EXPECT_EQ(l.Menu[i].Tag, want[i].tag) << i;
    }
    // With neither devices nor serial ports the fixed items are left out too.
    EXPECT_TRUE(MidiOutMenuItems({}, {}).empty());
}

// A second port that is the only one found moves to slot 0, and a second name equal to the first
// is dropped. Two found ports keep their stored order, here 2 then 0, where ListPorts would sort
// them by list position. The message appears only if devices exist and none of the stored names is
// among them; the names then stay stored.
TEST(CheckMidiInputPorts, ResolvesNamesAndMovesTheSecondToSlotZero) {
    struct Case {
        const char* what;
        std::vector<std::string> devices;
        std::string name0, name1;
        bool want;
        int want0, want1;
        std::string wantName0, wantName1;
        bool message;
    } cases[] = {
        {"nothing stored", kThreeIns, "", "", false, -2, -1, "", "", false},
        {"both found", kThreeIns, "Pads C", "keys a", true, 2, 0, "Pads C", "keys a", false},
        {"only the second stored", kThreeIns, "", "Keys B", true, 1, -1, "Keys B", "", false},
        {"equal names", kThreeIns, "Keys A", "KEYS A", true, 0, -1, "Keys A", "", false},
        {"first gone", kThreeIns, "Gone", "Keys B", true, 1, -1, "Keys B", "", false},
        {"both gone", kThreeIns, "Gone", "Away", false, -1, -1, "Gone", "Away", true},
        {"no device", {}, "Keys A", "", false, -1, -1, "Keys A", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new ui for each row, made before the call, so that Texts() holds the messages of this
        // row alone.
        test::ScriptedUi ui;
        ProgramOptions o;
        o.MidiInputPortName0 = c.name0;
        o.MidiInputPortName1 = c.name1;
        EXPECT_EQ(CheckMidiInputPorts(c.devices, o), c.want);
        EXPECT_EQ(o.MidiInputPort0, c.want0);
        EXPECT_EQ(o.MidiInputPort1, c.want1);
        EXPECT_EQ(o.MidiInputPortName0, c.wantName0);
        EXPECT_EQ(o.MidiInputPortName1, c.wantName1);
        EXPECT_EQ(ui.Texts(), c.message
                                  ? std::vector<std::string>{"Specified MIDI Input Port not fuund!"}
                                  : std::vector<std::string>{});
    }
}

// A replaced line keeps its place but takes the caller's spelling of the device; a device without
// a line is added at the end.
TEST(SetGmModeLine, ReplacesTheDeviceLineWithoutRegardToCase) {
    std::vector<std::string> lines = {"Synth A=0,0", "Synth B=1,0"};
    SetGmModeLine(lines, "SYNTH A", 1, 1);
    SetGmModeLine(lines, "Synth C", 0, 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"SYNTH A=1,1", "Synth B=1,0", "Synth C=0,1"}));
}

} // namespace
} // namespace tv
