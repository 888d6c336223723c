// The device lists of the options dialog's "IO Ports" page as plain data: which lines each list
// shows and selects, how stored device names resolve to device indices, the MIDI-output grid and
// the main window's MIDI-output menu. Names are compared without regard to case.
#pragma once
#include "engine/midi_out/com_ports.h"
#include "options/program_options.h"

#include <string>
#include <vector>

namespace tv {

// What the system offers, in device order.
struct PortDevices {
    std::vector<std::string> MidiIns, MidiOuts, AudioOuts, AudioIns;
    std::vector<TComPortData> ComPorts;
};

inline constexpr const char* kNoMidiInLine = "[NONE]";
inline constexpr const char* kDefaultOutputLine = "Default output port";
inline constexpr const char* kDefaultInputLine = "Default input port";
inline constexpr const char* kNoMidiOutRow = "<NONE>";
inline constexpr const char* kSlot0Suffix = " -> Slot 0..15";
inline constexpr const char* kSlot1Suffix = " -> Slot 16..32";

// lbMidiInPorts: "[NONE]" then one line per device.
struct MidiInList {
    std::vector<std::string> Lines;
    std::vector<bool> Selected;
    int Current = 0;
};

// A list with one selected line (-1: none).
struct SingleList {
    std::vector<std::string> Lines;
    int Selected = -1;
};

// One row of the MIDI-output grid; Mode 0 GM1, 1 GM2; SysEx 0 no, 1 yes.
struct MidiOutRow {
    std::string Device;
    int Mode = 0;
    int SysEx = 0;
};
std::string ModeText(int mode);   // "GM1", "GM2"
std::string SysExText(int sysEx); // "No", "Yes"

// An item of the main window's MIDI-output menu after its first item "- OFF -".
struct MidiOutMenuItem {
    enum class Kind { Port, Separator, SendGm2, SetBaudRates };
    Kind What = Kind::Port;
    std::string Caption;
    int Tag = 0; // ports: device + 1, or 1000 + COM number; "Set Baud Rates" 1000
};

struct PortLists {
    MidiInList MidiIns;
    SingleList AudioOuts, AudioIns;
    std::vector<MidiOutRow> MidiOuts; // empty: the grid shows one "<NONE>" row
    int MidiOutCurrent = -1;          // the grid's current device row
    std::vector<MidiOutMenuItem> Menu;
    std::vector<TComPortData> ComPorts;
    int MidiInputCount = 0; // the record commands are enabled when above 0
};

// Rebuilds every list from the devices; o's port indices and names follow.
PortLists ListPorts(const PortDevices& devices, ProgramOptions& o);

// The slot rule of the MIDI-input list: the first two selected device lines (top-down) become
// slots 0 and 1 with their suffixes; further selected lines stay selected without a slot.
void ApplyMidiInSlots(MidiInList& list, ProgramOptions& o);

// Resolves the stored input names before live input starts; true when an input is usable. Shows
// "Specified MIDI Input Port not fuund!" when the names match no device.
bool CheckMidiInputPorts(const std::vector<std::string>& midiIns, ProgramOptions& o);

// The GMmode line of a device replaced (or added) with "mode,sysex".
void SetGmModeLine(std::vector<std::string>& gmMode, const std::string& device, int mode,
                   int sysEx);

// The menu items for the devices and serial ports.
std::vector<MidiOutMenuItem> MidiOutMenuItems(const std::vector<std::string>& midiOuts,
                                              const std::vector<TComPortData>& comPorts);

} // namespace tv
