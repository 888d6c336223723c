/*
 * Gives the tracks of an arrangement their sounds from its stored keys. ResolveTrackSounds runs a
 * TTrackSoundReader, which takes a track's MIDI output port first, then its program text, and a
 * VST instrument only if that text is empty. GetNextProgram eats the program text from the front,
 * one entry per call, so programs must be visited in order; CurrentFile carries over from one
 * entry to the next. Files that are gone are sought by FindSoundFont, and Replaced tells the
 * caller that a stored path was changed.
 */
#include "banks/track_sounds.h"

#include "banks/override_table.h"
#include "banks/sound_file_manager.h"
#include "banks/stored_text.h"
#include "core/arrangement_keys.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace tv {

namespace {

constexpr const char* kArr = "Arrangement";

// Accepts a whole number from 0 to 255 with spaces around it; anything else gives 0. So " 12 " is
// 12, while "12x", "300" and "" are 0. The limit lets the result fit the 8-bit ArrBank and
// ArrPreset.
int NumberOrZero(std::string text) {
    const size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first);
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    while (*end == ' ')
        ++end;
    return text.empty() || *end != '\0' || v < 0 || v > 255 ? 0 : static_cast<int>(v);
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The closing separator is kept so that a file name can be appended directly; a path without one
// gives an empty folder.
std::string Folder(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// Cuts the first entry off the text. From "C:\a.sf2>0:5; 8:3" it takes the path, bank 0 and preset
// 5 and leaves "8:3"; the next call finds no path there, only bank 8 and preset 3, and empties the
// text.
TProgramEntry TakeProgramEntry(std::string& text) {
    TProgramEntry e;
    const size_t semi = text.find(';');
    const size_t gt = text.find('>');
    // A '>' beyond the first ';' belongs to a later entry. With no ';' at all, semi is npos, the
    // largest value, so the last entry passes too.
    if (gt != std::string::npos && gt < semi) {
        e.HasPath = true;
        e.Path = text.substr(0, gt);
        // A ';' would end the entry, so paths carry '?' in its place, a character Windows file
        // names can't contain.
        std::replace(e.Path.begin(), e.Path.end(), '?', ';');
        text.erase(0, gt + 1);
    }
    // The path has to be gone by now, or the colon of its drive letter would be taken for the one
    // between bank and preset.
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return e;
    e.HasNumbers = true;
    e.Bank = NumberOrZero(text.substr(0, colon));
    const size_t end = text.find(';', colon);
    if (end == std::string::npos) {
        e.Preset = NumberOrZero(text.substr(colon + 1, 99));
        text.clear();
    } else {
        e.Preset = NumberOrZero(text.substr(colon + 1, end - colon - 1));
        // Drops the ';' and the one character after it, the space in "0:5; 8:3".
        text.erase(0, std::min(text.size(), end + 2));
    }
    return e;
}

TTrackSoundReader::TTrackSoundReader(const MemIniFile& programIni, TrackSoundsHost& host)
    : host_(host) {
    for (auto& [key, value] : programIni.ReadSectionValues("Last Sf2 files"))
        history_.push_back(value);
    defaultFolder_ = Folder(host_.DefSf2FileName());
}

// Returns true only when the entry held bank and preset numbers; on false the callers assign with
// preset 0 and bank -1 instead. The text runs out early when it lists fewer programs than the
// track has, and the song's bank or else the default SoundFont is used.
bool TTrackSoundReader::GetNextProgram(int track, int index) {
    auto& ti = Song().TrackInfo[static_cast<size_t>(track)];
    ti.currProg = static_cast<uint16_t>(index);
    Bank = ti.Progs[static_cast<size_t>(index)].DefBank;
    Preset = ti.Progs[static_cast<size_t>(index)].DefPreset;
    if (ProgramText.empty()) {
        CurrentFile = host_.SongBankFileName();
        if (CurrentFile.empty()) {
            CurrentFile = host_.DefSf2FileName();
            if (Bank == 0 || Bank == 128) Options = TTryThese{2};
        }
        return false;
    }
    Options = TTryThese{2};
    const std::string before = ProgramText;
    TProgramEntry e = TakeProgramEntry(ProgramText);
    if (e.HasPath) CurrentFile = e.Path;
    // Only an entry with its own path is checked on disk; one without keeps the file already
    // settled for the entry before it.
    if (!CurrentFile.empty() && e.HasPath) {
        const std::string stored = CurrentFile;
        CurrentFile = host_.CheckDrive(CurrentFile);
        if (!FileExists(CurrentFile)) {
            // The last 6 characters are the ".sfark" ending, so "Piano.sfark" is also looked for
            // as "Piano.sf2".
            const std::string twin =
                CurrentFile.size() > 6 &&
                        SameFileName(CurrentFile.substr(CurrentFile.size() - 6), ".sfark")
                    ? CurrentFile.substr(0, CurrentFile.size() - 6) + ".sf2"
                    : std::string();
            const std::string inMidi = host_.MidiFolder() + BareName(CurrentFile);
            const std::string last = host_.LastSf2DialogFolder();
            // Places that need no question come first; FindSoundFont is the last resort because it
            // may open a dialog.
            if (!twin.empty() && FileExists(twin))
                CurrentFile = twin;
            else if (!host_.MidiFolder().empty() && FileExists(inMidi))
                CurrentFile = inMidi;
            else if (!last.empty() && FileExists(last + BareName(CurrentFile)))
                CurrentFile = last + BareName(CurrentFile);
            else
                FindSoundFont(track, index);
        }
        if (CurrentFile != stored) Replaced = true;
    }
    if (!e.HasNumbers) return false;
    Bank = e.Bank;
    // A stored bank 0 on a drum channel means the drum bank, 128.
    if (Bank == 0 && host_.IsDrumChannel(ti.MidiChnl)) Bank = 128;
    Preset = e.Preset;
    return true;
}

// Tries the recent files, an earlier answer for the same path, the default SoundFont's folder and
// the host's search, in that order, and asks the user only if all of them fail.
void TTrackSoundReader::FindSoundFont(int track, int index) {
    const std::string name = BareName(CurrentFile);
    for (const auto& h : history_)
        if (SameFileName(BareName(h), name) && FileExists(h)) {
            CurrentFile = h;
            return;
        }
    const std::string upper = Upper(CurrentFile);
    // Missing and Replacements run in parallel by index, though Replacements may be shorter. A
    // file the user has once replaced is not asked about again; after a cancelled dialog there is
    // no replacement, so the question can return.
    const auto it = std::find(Missing.begin(), Missing.end(), upper);
    if (it != Missing.end()) {
        const size_t i = static_cast<size_t>(it - Missing.begin());
        if (i < Replacements.size() && !Replacements[i].empty()) {
            CurrentFile = Replacements[i];
            Replaced = true;
            return;
        }
    } else {
        Missing.push_back(upper);
    }
    // Searched again because push_back may have invalidated the iterator, and a new path has its
    // slot only now.
    const size_t slot =
        static_cast<size_t>(std::find(Missing.begin(), Missing.end(), upper) - Missing.begin());
    if (!defaultFolder_.empty() && FileExists(defaultFolder_ + name)) {
        CurrentFile = defaultFolder_ + name;
        return;
    }
    std::string found = CurrentFile;
    if (host_.SearchFolders(found)) {
        CurrentFile = found;
        return;
    }
    // A running play list must not stop at a dialog, so the default SoundFont steps in.
    if (host_.PlayListRunning()) {
        CurrentFile = host_.DefSf2FileName();
        return;
    }
    // MidiChnl counts from 0, the message from 1: 9 is shown as channel 10.
    const int channel = Song().TrackInfo[static_cast<size_t>(track)].MidiChnl + 1;
    const std::string folder = Folder(CurrentFile);
    const auto chosen =
        host_.AskSoundFont("SoundFont file (" + name + ") missing for channel " +
                               std::to_string(channel) + " - look for it",
                           DirectoryExists(folder) ? folder + "*.sf2" : defaultFolder_ + name);
    if (chosen) {
        CurrentFile = *chosen;
        host_.SetLastSf2DialogFolder(Folder(*chosen));
        Replaced = true;
        // Earlier slots may have no answer yet. Choosing a file for slot 2 first makes three
        // entries, the first two empty, which the check above treats as no replacement.
        if (Replacements.size() <= slot) Replacements.resize(slot + 1);
        if (Replacements[slot].empty()) Replacements[slot] = *chosen;
    } else {
        Song().TrackInfo[static_cast<size_t>(track)].currProg = static_cast<uint16_t>(index);
        CurrentFile = host_.DefSf2FileName();
    }
}

void TTrackSoundReader::ReadTrackSounds(MemIniFile& arr, int32_t version, bool messages,
                                        bool liveInput) {
    auto& song = Song();
    for (int n = 1; n <= song.NumTracks && n < 256; ++n) {
        DeleteObsoleteBusKeys(arr, n, n);
        auto& ti = song.TrackInfo[static_cast<size_t>(n)];
        if (ti.MidiChnl < 0 || (n == 1 && ti.NumNotes == 0 && !liveInput)) continue;
        // From here on Progs has at least one entry and currProg is a valid index, which the code
        // below relies on.
        if (ti.Progs.empty()) ti.Progs.emplace_back();
        ti.numProgs = static_cast<uint16_t>(std::min<size_t>(ti.Progs.size(), 0xFFFF));
        if (ti.currProg >= ti.Progs.size()) ti.currProg = 0;
        const int32_t number = TrackKeyNumber(version, n);
        auto key = [&](std::string_view suffix) { return TrackKey(number, suffix); };
        Options = TTryThese{0};
        Bank = ti.DefBank;
        Preset = ti.DefPreset;

        const std::string port = arr.ReadString(kArr, key("MIDIOutPort"));
        if (!port.empty()) {
            char* end = nullptr;
            const long numeric = std::strtol(port.c_str(), &end, 10);
            int portNumber = 0;
            // A plain number from 1001 up is a serial port plus 1000: "1002" asks for port 2 and
            // is stored as 1002 if present, otherwise 0. Any other text is looked up as a port
            // name.
            if (*end == '\0' && numeric >= 1001)
                portNumber = host_.SerialPortPresent(static_cast<int>(numeric - 1000))
                                 ? static_cast<int>(numeric)
                                 : 0;
            else
                portNumber = host_.MidiPortNumber(port);
            ti.MidiOutPort = static_cast<uint16_t>(portNumber);
            if (portNumber) {
                host_.ShowPortTrack(n);
            } else {
                // A port this machine lacks is kept, not swapped for a SoundFont.
                ti.UnavailableSound = {"MIDIOutPort", port};
            }
            ti.currProg = 0;
            continue;
        }
        ProgramText = arr.ReadString(kArr, key("Sf2 Prog"));
        const auto silent = ParseSilentProgs(arr.ReadString(kArr, key("Silent Progs")));
        // A list shorter than the programs leaves the remaining ones audible.
        auto isSilent = [&](size_t j) { return j < silent.size() && silent[j]; };
        if (ProgramText.empty()) {
            const std::string vsti = arr.ReadString(kArr, key("VSTi"));
            if (!vsti.empty()) {
                // An instrument that could not be loaded stays the track's sound.
                if (!host_.AssignVsti(n, SplitAt(vsti, '>'))) ti.UnavailableSound = {"VSTi", vsti};
                ti.currProg = 0;
                continue;
            }
            CurrentFile = host_.DefSf2FileName();
            Options = TTryThese{1};
        }
        const bool playList = host_.PlayListRunning();
        if (ti.Progs.size() > 1) {
            for (size_t j = 0; j < ti.Progs.size(); ++j) {
                if (GetNextProgram(n, static_cast<int>(j))) {
                    // Option 4 allows the preset chooser, so it is withheld while a play list
                    // runs.
                    Options = playList ? TTryThese{1} : TTryThese{1, 4};
                    // Stored before the assignment, because options 2 and 4 make the lookup use
                    // ArrBank:ArrPreset.
                    ti.Progs[j].ArrBank = static_cast<uint8_t>(Bank);
                    ti.Progs[j].ArrPreset = static_cast<uint8_t>(Preset);
                    host_.AssignPreset(n, static_cast<int>(j), CurrentFile, messages, Options,
                                       Preset, Bank);
                } else {
                    host_.AssignPreset(n, static_cast<int>(j), CurrentFile, messages, TTryThese{0},
                                       0, -1);
                }
                ti.Progs[j].Silent = isSilent(j);
            }
        } else {
            if (GetNextProgram(n, 0)) {
                Options = playList ? TTryThese{1, 2} : TTryThese{1, 2, 4};
                host_.SetAskOverride(false);
                ti.Progs[0].ArrBank = static_cast<uint8_t>(Bank);
                ti.Progs[0].ArrPreset = static_cast<uint8_t>(Preset);
                host_.AssignPreset(n, 0, CurrentFile, messages, Options, Preset, Bank);
            } else {
                host_.AssignPreset(n, 0, CurrentFile, messages, TTryThese{0}, 0, -1);
            }
            ti.Progs[0].Silent = isSilent(0);
        }
        // GetNextProgram made each program current in turn, so the track is set back to its first.
        ti.currProg = 0;
    }
}

std::string AssignmentTrackSounds::DefSf2FileName() {
    return Sf2Pool().DefSf2FileName();
}

bool AssignmentTrackSounds::SearchFolders(std::string& fileName) {
    const TOverrideTable& table = Overrides();
    // The override table is asked first; the manager, which may not be set, only when the table
    // has no match.
    return table.SearchForFile(fileName) ||
           (table.Manager && table.Manager->SearchForFile(fileName));
}

bool AssignmentTrackSounds::AssignPreset(int track, int prog, const std::string& file,
                                         bool romWarning, TTryThese options, int preset, int bank) {
    return assignment_.Assign_Preset(track, prog, file, romWarning, options, preset, bank);
}

bool ResolveTrackSounds(MemIniFile& arr, const MemIniFile& programIni, TrackSoundsHost& host) {
    int32_t version = 0;
    // The version must be known first, since it determines the key numbers of the tracks.
    ReadArrVersion(arr, version);
    TTrackSoundReader reader(programIni, host);
    reader.ReadTrackSounds(arr, version, host.MessagesAllowed(), host.LiveInputArrangement());
    return reader.Replaced;
}

// Needs both a port name and the "Use always" flag, and a port that exists here; otherwise the
// tracks keep their ports. When it applies, it overwrites the port of every track up to 255,
// including ports read from the arrangement before.
void CheckUseMidiOutAlways(const MemIniFile& programIni, TrackSoundsHost& host) {
    const std::string name = programIni.ReadString("Default MIDI Out Port", "Port name");
    if (name.empty() || !programIni.ReadBool("Default MIDI Out Port", "Use always", false)) return;
    const int port = host.MidiPortNumber(name);
    if (port <= 0) return;
    auto& song = Song();
    for (int n = 1; n <= song.NumTracks && n < 256; ++n)
        song.TrackInfo[static_cast<size_t>(n)].MidiOutPort = static_cast<uint16_t>(port);
}

} // namespace tv
