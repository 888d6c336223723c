/*
 * Matches the ports stored in the options with the devices now present and builds the lists and
 * the output menu from the result. Names are tried first, since an index may point to another
 * device once the set of devices changes; some lists then fall back on the stored index. ListPorts
 * runs the steps and writes corrected ports back into the options, so listing is not read-only.
 * Applying the input slots again after a selection change and checking the input ports work on the
 * same option fields.
 */
#include "options/port_lists.h"

#include "platform/text_codec.h"
#include "platform/ui_host.h"

#include <charconv>

namespace tv {
namespace {

void ListMidiInputs(const std::vector<std::string>& devices, ProgramOptions& o, MidiInList& l) {
    const int n = int(devices.size());
    l.Lines = {kNoMidiInLine};
    l.Lines.insert(l.Lines.end(), devices.begin(), devices.end());
    l.Selected.assign(l.Lines.size(), false);
    l.Selected[0] = true;
    l.Current = 0;
    // With no devices only the indexes are reset; the stored names stay and can match again later.
    if (n == 0) {
        o.MidiInputPort0 = o.MidiInputPort1 = -1;
        return;
    }
    // One device cannot fill two slots, so the second choice is dropped before matching.
    if (n == 1) {
        o.MidiInputPort1 = -1;
        o.MidiInputPortName1.clear();
    }
    for (int i = 0; i < n; ++i) {
        if (SameText(devices[size_t(i)], o.MidiInputPortName0)) {
            l.Current = i + 1;
            o.MidiInputPort0 = i;
            l.Selected[0] = false;
            l.Selected[size_t(i) + 1] = true;
        }
        if (!o.MidiInputPortName1.empty() && SameText(devices[size_t(i)], o.MidiInputPortName1)) {
            o.MidiInputPort1 = i;
            l.Selected[size_t(i) + 1] = true;
        }
    }
    // Files that stored indices only; an index on the last device is not taken.
    if (o.MidiInputPortName0.empty() && o.MidiInputPort0 >= 0) {
        if (o.MidiInputPort0 >= n - 1) o.MidiInputPort0 = -1;
        l.Current = o.MidiInputPort0 + 1;
        if (o.MidiInputPort0 >= 0) {
            l.Selected[0] = false;
            l.Selected[size_t(l.Current)] = true;
            o.MidiInputPortName0 = l.Lines[size_t(l.Current)];
        }
    }
    if (o.MidiInputPortName1.empty() && o.MidiInputPort1 >= 0) {
        // Slot 0 must be settled before this comparison, which keeps one device from taking both
        // slots.
        if (o.MidiInputPort1 == o.MidiInputPort0) o.MidiInputPort1 = -1;
        if (o.MidiInputPort1 >= 0 && o.MidiInputPort1 < n - 1) {
            l.Selected[size_t(o.MidiInputPort1) + 1] = true;
            o.MidiInputPortName1 = l.Lines[size_t(o.MidiInputPort1) + 1];
        } else {
            o.MidiInputPort1 = -1;
        }
    }
    // Ports and names are rebuilt from the selected lines, so slots follow list order: if slot 0
    // was device 2 and slot 1 device 0, they change places. A stored name that matches no device
    // is cleared here.
    ApplyMidiInSlots(l, o);
}

// Item 0 stands for the system's default device.
void ListAudioOutputs(const std::vector<std::string>& devices, ProgramOptions& o, SingleList& l) {
    l.Lines.clear();
    l.Selected = -1;
    if (devices.empty()) {
        // -2 says there is no output at all, while -1 stands for the default device.
        o.AudioOutputPort = -2;
        return;
    }
    l.Lines = {kDefaultOutputLine};
    l.Lines.insert(l.Lines.end(), devices.begin(), devices.end());
    l.Selected = 0;
    for (size_t k = 1; k < l.Lines.size(); ++k)
        if (SameText(l.Lines[k], o.AudioOutputPortName)) {
            o.AudioOutputPort = int(k) - 1;
            l.Selected = int(k);
            return;
        }
    int k = o.AudioOutputPort + 1;
    if (k < 0 || k >= int(l.Lines.size())) {
        o.AudioOutputPort = -1;
        k = 0;
    }
    l.Selected = k;
    o.AudioOutputPortName = l.Lines[size_t(k)];
}

void ListAudioInputs(const std::vector<std::string>& devices, ProgramOptions& o, SingleList& l) {
    l.Lines.clear();
    l.Selected = -1;
    if (devices.empty()) {
        o.AudioInputPort = -1;
        return;
    }
    l.Lines = {kDefaultInputLine};
    l.Lines.insert(l.Lines.end(), devices.begin(), devices.end());
    l.Selected = 0;
    for (size_t i = 0; i < devices.size(); ++i)
        if (SameText(devices[i], o.AudioInputPortName)) {
            o.AudioInputPort = int(i);
            l.Selected = int(i) + 1;
            return;
        }
    // Unlike the outputs, there is no fallback on the stored index; the stored name is kept.
    o.AudioInputPort = -1;
}

// Reads up to the first character that is no digit: "12x" gives 12. Text without a leading number,
// or one too large for int, gives 0.
int ToInt(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The stored "mode,sysex" of a device; a value without exactly two parts leaves GM1 and No.
void ReadGmMode(const std::vector<std::string>& gmMode, MidiOutRow& row) {
    for (const std::string& line : gmMode) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos || !SameText(line.substr(0, eq), row.Device)) continue;
        const std::string value = line.substr(eq + 1);
        const size_t comma = value.find(',');
        // The first line for the device decides, even when malformed, as later ones are not looked
        // at. "1,0" gives mode 1 and sysex 0; "1" and "1,0,2" change nothing.
        if (comma == std::string::npos || value.find(',', comma + 1) != std::string::npos) return;
        // The numbers are kept as stored; the texts show GM2 and Yes for 1 only.
        row.Mode = ToInt(value.substr(0, comma));
        row.SysEx = ToInt(value.substr(comma + 1));
        return;
    }
}

void ListMidiOutputs(const std::vector<std::string>& devices, ProgramOptions& o, PortLists& l) {
    // The index is found anew from the stored name at each listing, so an old one never outlives
    // its device.
    o.MidiOutAlwaysPort = -1;
    l.MidiOuts.clear();
    l.MidiOutCurrent = -1;
    if (devices.empty()) return;
    for (size_t i = 0; i < devices.size(); ++i) {
        if (SameText(devices[i], o.UseMidiOutAlwaysPortName)) o.MidiOutAlwaysPort = int(i);
        MidiOutRow row{devices[i]};
        ReadGmMode(o.GMmode, row);
        l.MidiOuts.push_back(row);
    }
    if (o.MidiOutAlwaysPort < 0)
        o.UseMidiOutAlways = false;
    else
        l.MidiOutCurrent = o.MidiOutAlwaysPort;
}

std::string StripSlotSuffix(const std::string& line) {
    const size_t at = line.find(" -> Slot");
    return at == std::string::npos ? line : line.substr(0, at);
}

} // namespace

std::string ModeText(int mode) {
    return mode == 1 ? "GM2" : "GM1";
}

std::string SysExText(int sysEx) {
    return sysEx == 1 ? "Yes" : "No";
}

void ApplyMidiInSlots(MidiInList& l, ProgramOptions& o) {
    // Suffixes from an earlier call come off first; otherwise they would pile up and be stored as
    // part of the port name.
    for (std::string& line : l.Lines)
        line = StripSlotSuffix(line);
    o.MidiInputPort0 = o.MidiInputPort1 = -1;
    o.MidiInputPortName0.clear();
    o.MidiInputPortName1.clear();
    int selected = 0;
    for (bool s : l.Selected)
        selected += s ? 1 : 0;
    for (size_t k = 1; k < l.Lines.size(); ++k) {
        if (!l.Selected[k]) continue;
        if (o.MidiInputPort0 < 0) {
            o.MidiInputPort0 = int(k) - 1;
            // The name is taken before the suffix is added to the line.
            o.MidiInputPortName0 = l.Lines[k];
            l.Lines[k] += kSlot0Suffix;
            if (selected == 1) break;
        } else {
            o.MidiInputPort1 = int(k) - 1;
            o.MidiInputPortName1 = l.Lines[k];
            l.Lines[k] += kSlot1Suffix;
            break;
        }
    }
}

PortLists ListPorts(const PortDevices& devices, ProgramOptions& o) {
    PortLists l;
    l.MidiInputCount = int(devices.MidiIns.size());
    ListMidiInputs(devices.MidiIns, o, l.MidiIns);
    ListAudioOutputs(devices.AudioOuts, o, l.AudioOuts);
    ListAudioInputs(devices.AudioIns, o, l.AudioIns);
    ListMidiOutputs(devices.MidiOuts, o, l);
    l.ComPorts = devices.ComPorts;
    l.Menu = MidiOutMenuItems(devices.MidiOuts, devices.ComPorts);
    return l;
}

// True means slot 0 has a present device. Slot 1 moves up when slot 0 has no name, and again below
// when the device of slot 0 is missing.
bool CheckMidiInputPorts(const std::vector<std::string>& midiIns, ProgramOptions& o) {
    if (o.MidiInputPortName0.empty()) {
        if (o.MidiInputPortName1.empty()) return false;
        o.MidiInputPortName0 = o.MidiInputPortName1;
        o.MidiInputPortName1.clear();
    }
    // The same name in both slots would give one device twice, so slot 1 gives way.
    if (SameText(o.MidiInputPortName0, o.MidiInputPortName1)) o.MidiInputPortName1.clear();
    o.MidiInputPort0 = o.MidiInputPort1 = -1;
    // With no devices at all it fails without a message and keeps the names.
    if (midiIns.empty()) return false;
    for (size_t i = 0; i < midiIns.size(); ++i) {
        if (SameText(midiIns[i], o.MidiInputPortName0)) o.MidiInputPort0 = int(i);
        if (!o.MidiInputPortName1.empty() && SameText(midiIns[i], o.MidiInputPortName1))
            o.MidiInputPort1 = int(i);
    }
    if (o.MidiInputPort0 >= 0) return true;
    if (o.MidiInputPort1 < 0) {
        MessageDlg("Specified MIDI Input Port not fuund!", DlgType::Error, mbOK);
        return false;
    }
    // Only the second device is present, so it takes over slot 0 and its name replaces the missing
    // one.
    o.MidiInputPort0 = o.MidiInputPort1;
    o.MidiInputPortName0 = o.MidiInputPortName1;
    o.MidiInputPort1 = -1;
    o.MidiInputPortName1.clear();
    return true;
}

// Writes the form ReadGmMode reads, such as "Synth=1,0". An existing line for the device is
// replaced in place, so each device keeps one deciding entry.
void SetGmModeLine(std::vector<std::string>& gmMode, const std::string& device, int mode,
                   int sysEx) {
    const std::string line = device + "=" + std::to_string(mode) + "," + std::to_string(sysEx);
    for (std::string& existing : gmMode) {
        const size_t eq = existing.find('=');
        if (eq != std::string::npos && SameText(existing.substr(0, eq), device)) {
            existing = line;
            return;
        }
    }
    gmMode.push_back(line);
}

std::vector<MidiOutMenuItem> MidiOutMenuItems(const std::vector<std::string>& midiOuts,
                                              const std::vector<TComPortData>& comPorts) {
    using Kind = MidiOutMenuItem::Kind;
    // The last number tells the ports apart: MIDI outputs count from 1 and COM ports start from
    // 1000, so the first output is 1 and COM 3 is 1003.
    std::vector<MidiOutMenuItem> items;
    for (size_t i = 0; i < midiOuts.size(); ++i)
        items.push_back({Kind::Port, midiOuts[i], int(i) + 1});
    if (!midiOuts.empty()) {
        items.push_back({Kind::Separator, "", 0});
        items.push_back({Kind::SendGm2, "Send GM2 SysEx", 0});
    }
    for (const TComPortData& port : comPorts)
        items.push_back({Kind::Port, "COM " + std::to_string(port.PortNr), 1000 + port.PortNr});
    if (!comPorts.empty()) items.push_back({Kind::SetBaudRates, "Set Baud Rates", 1000});
    return items;
}

} // namespace tv
