/*
 * Moves the state of single programs between a running plug-in and ini files. Reading tries a
 * default preset file first, then a stored section, and ReadSavedProgsFile afterwards applies
 * matching entries of the older layouts. Saving and the change watch both take the plug-in's bytes
 * through CollectData, so ReadProg must be able to feed the same bytes back. ProgState links these
 * paths: Data is the baseline to compare with, HasData says that it counts, and Changed stays set
 * until a save, a completed read or Reset clears it.
 */
#include "vst/program_store.h"

#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/ui_host.h"
#include "vst/program_blocks.h"
#include "vst/vst_plugin.h"

#include <charconv>
#include <cstring>
#include <utility>

namespace tv {
namespace {

// Gives at least one field: an empty text becomes one empty field, and "1|a.fxp|" becomes "1",
// "a.fxp" and "".
std::vector<std::string> SplitBar(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t bar = text.find('|', start);
        // After the last bar the count is huge because bar is npos; substr cuts it at the end of
        // the text.
        fields.push_back(text.substr(start, bar - start));
        if (bar == std::string::npos) return fields;
        start = bar + 1;
    }
}

// A whole text as a decimal integer.
bool ParseInt(std::string_view text, int& value) {
    // Comparing end with the end of the text refuses trailing characters: "12x" fails, although
    // value has then become 12. Leading zeros pass, so "005" gives 5.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// The program number of an older-format key: its first three characters.
bool OldKeyProgram(const std::string& key, int& program) {
    // "005 Lead" gives 5. Without the length check a short key such as "12" would count as program
    // 12.
    return key.size() >= 3 && ParseInt(std::string_view(key).substr(0, 3), program);
}

// The caller must make sure that the four bytes from index * 4 exist.
float RealAt(const std::vector<std::uint8_t>& data, std::size_t index) {
    std::uint32_t bits = 0;
    // Starts at the highest byte, so the stored bytes 00 00 80 3F become 0x3F800000, which is 1.0,
    // whatever the machine's byte order.
    for (int b = 3; b >= 0; --b)
        bits = bits << 8 | data[index * 4 + static_cast<std::size_t>(b)];
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// "<name>,<path>" of an older default-file key.
bool SplitOldFxp(const std::string& value, std::string& name, std::string& path) {
    std::size_t close = value.find(">,<");
    if (value.size() < 5 || value.front() != '<' || value.back() != '>' ||
        close == std::string::npos)
        return false;
    name = value.substr(1, close - 1);
    // In "<Lead>,<a.fxp>" (14 characters) close is 5, so the name is the 4 characters from
    // position 1 and the path the 14 - 5 - 4 = 5 characters from position 8.
    path = value.substr(close + 3, value.size() - close - 4);
    return true;
}

} // namespace

TProgramStore::TProgramStore(TVSTPlugin& plugin, std::string effectName, StoreView& view)
    : plugin_(plugin), name_(std::move(effectName)), view_(view) {
    Reset();
}

void TProgramStore::Reset() {
    // Replaces the old entries altogether: baselines, Changed marks and the load-only-once flags
    // are lost until they are read again.
    progs_.assign(static_cast<std::size_t>(std::max(plugin_.FnumPrograms, 1)), ProgState{});
}

std::vector<std::uint8_t> TProgramStore::CollectData() {
    std::vector<std::uint8_t> data;
    // The bridge is asked first, so a bridged plug-in takes this path even when it has program
    // chunks.
    if (plugin_.UseBridge) {
        plugin_.GetParsBridged(data);
    } else if (plugin_.hasProgChunks) {
        void* chunk = nullptr;
        std::int32_t size = plugin_.GetChunk(chunk, true);
        // A null chunk or a size of 0 or less leaves data empty, which SaveNow takes as a failure.
        if (chunk && size > 0) {
            auto* bytes = static_cast<const std::uint8_t*>(chunk);
            data.assign(bytes, bytes + size);
        }
    } else {
        for (std::int32_t i = 0; i < plugin_.FnumParams; ++i) {
            float value = plugin_.GetParameter(i);
            std::uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            // Lowest byte first, as RealAt expects: 0.5 (0x3F000000) is stored as 00 00 00 3F.
            for (int b = 0; b < 4; ++b)
                data.push_back(static_cast<std::uint8_t>(bits >> (8 * b)));
        }
    }
    return data;
}

std::string TProgramStore::ArrSection(int p) const {
    // The instance number keeps two instances of one effect apart: "Synth(1) Prog5" and "Synth(2)
    // Prog5".
    return name_ + "(" + std::to_string(plugin_.Instance) + ") Prog" + std::to_string(p);
}

std::string TProgramStore::SettingsSection(int p) const {
    return name_ + " Prog" + std::to_string(p);
}

std::string TProgramStore::FxpSection() const {
    return name_ + "(" + std::to_string(plugin_.Instance) + ") FXP";
}

std::string TProgramStore::OldSection(bool arrangement) const {
    std::string section = "VST-" + plugin_.FuID;
    return arrangement ? section + "-" + std::to_string(plugin_.Instance) : section;
}

bool TProgramStore::SaveNow(MemIniFile* arr, int p, const std::string& buttonCaption,
                            const std::string& settingsFile) {
    if (!Valid(p)) return false;
    // p has to be selected first, because neither CollectData nor GetProgramName is told which
    // program is meant. It stays selected afterwards.
    plugin_.SetProgram(p);
    plugin_.EditIdle();
    std::vector<std::uint8_t> data = CollectData();
    // Leaves before anything is written, so the stored section and the baseline stay as they were.
    if (data.empty()) return false;
    std::string name = plugin_.FnumPrograms > 1 ? plugin_.GetProgramName() : buttonCaption;
    if (name.empty()) name = "!NEW";
    // With arr the section changes only in that object, and writing it to disk is left to the
    // caller.
    MemIniFile settings = arr ? MemIniFile() : MemIniFile(settingsFile);
    MemIniFile& ini = arr ? *arr : settings;
    WriteProgSection(ini, arr ? ArrSection(p) : SettingsSection(p), name, data);
    // A settings file that could not be read is never overwritten.
    bool written = arr || (settings.Loaded() && settings.UpdateFile());
    if (!written) ods("VSTSaveProg %s Error", SettingsSection(p).c_str());
    ProgState& prog = Prog(p);
    // The size is taken before the move below empties data.
    prog.DataSize = static_cast<std::int32_t>(data.size());
    prog.Data = std::move(data);
    prog.HasData = true;
    prog.Changed = false;
    view_.ProgramSaved();
    return written;
}

bool TProgramStore::LoadDefaultFxp(MemIniFile& ini, int p, bool songHasArrangement) {
    std::vector<std::string> fields = SplitBar(ini.ReadString(FxpSection(), std::to_string(p)));
    // An empty entry splits into a single field and ends here.
    if (fields.size() < 2) return false;
    ProgState& prog = Prog(p);
    prog.DefFXPFile = fields[1];
    // Needs a leading "1" and an existing file, as in "1|a.fxp|Lead". In other cases DefFXPFile,
    // set just above, is cleared again and ReadProg goes on to the stored sections.
    if (fields[0] == "1" && FileExists(fields[1])) {
        plugin_.SetProgram(p);
        if (plugin_.LoadPreset(fields[1])) {
            plugin_.EditIdle();
            // The name field is optional; an entry with only two fields keeps the name that the
            // preset brought.
            if (fields.size() > 2 && !fields[2].empty() && fields[2] != plugin_.GetProgramName()) {
                plugin_.SetProgramName(fields[2]);
                view_.ShowProgramName(fields[2]);
            }
            prog.UserProg = true;
            view_.EnableDelete(songHasArrangement);
            ProgramNum = p;
            view_.ShowProgramFile(ExtractFileName(fields[1]));
            return true;
        }
    }
    prog.DefFXPFile.clear();
    return false;
}

void TProgramStore::SetParameters(const std::vector<std::uint8_t>& data) {
    // The division drops an incomplete last value: 10 bytes hold 2 values, so parameter 2 and
    // those after it get 0.0. Surplus values are ignored.
    std::size_t stored = data.size() / 4;
    for (std::int32_t i = 0; i < plugin_.FnumParams; ++i) {
        auto index = static_cast<std::size_t>(i);
        plugin_.SetParameter(i, index < stored ? RealAt(data, index) : 0.0f);
    }
}

int TProgramStore::ReadProg(MemIniFile& ini, int p, bool isSettings, bool songHasArrangement) {
    if (!Valid(p)) return 2;
    ProgState& prog = Prog(p);
    // Returns before the plug-in is touched, so that a repeated read does not replace what the
    // user has edited since.
    if (prog.DoLoadOnlyOnce && prog.LoadOnlyOnceDone) return 0;
    if (LoadDefaultFxp(ini, p, songHasArrangement)) return 0;

    std::string section;
    // The instance form is read for instance 0 too: SaveNow writes it for every instance.
    if (ini.SectionExists(ArrSection(p)))
        section = ArrSection(p);
    else if (ini.SectionExists(SettingsSection(p)))
        section = SettingsSection(p);
    // Leaves before the program selection below and without setting a baseline.
    if (section.empty()) {
        prog.DefFXPFile = kDefaultProgramData;
        view_.ShowProgramFile(prog.DefFXPFile);
        return 1;
    }

    plugin_.SetProgram(p);
    ProgramNum = p;
    StoredProgram stored;
    ProgReadResult read = ReadProgSection(ini, section, stored);
    view_.ShowProgramName(stored.Name);
    if (read == ProgReadResult::NoData) {
        prog.DefFXPFile = kDefaultProgramData;
        view_.ShowProgramFile(prog.DefFXPFile);
        return 1;
    }
    // A plug-in with a single program is not renamed; for others an equal name saves the call and
    // the caption refresh.
    if (plugin_.FnumPrograms > 1 && plugin_.GetProgramName() != stored.Name) {
        plugin_.SetProgramName(stored.Name);
        view_.RefreshProgramCaption();
    }
    int result = 0;
    if (read == ProgReadResult::Failed) {
        result = 2;
    } else if (plugin_.UseBridge || plugin_.hasProgChunks) {
        // Takes back what the first two branches of CollectData produced; the branch below does so
        // for plain parameters.
        plugin_.SetChunk(stored.Data.data(), static_cast<std::int32_t>(stored.Data.size()), true);
        plugin_.EditIdle();
    } else if (plugin_.FnumParams > 0) {
        // An exception becomes result 2, so that the bookkeeping below still runs and leaves the
        // program without a baseline.
        try {
            SetParameters(stored.Data);
        } catch (...) {
            ods("ReadSavedProg %s Params failed", section.c_str());
            result = 2;
        }
    }
    if (result) ods("ReadSavedProg failed - error %d", result);
    // After a failure Data is empty and HasData false: the next CheckForChange then takes the
    // plug-in's state as a new baseline instead of reporting a change.
    prog.Data = result ? std::vector<std::uint8_t>{} : std::move(stored.Data);
    prog.HasData = result == 0;
    prog.Changed = false;
    prog.DataSize = static_cast<std::int32_t>(stored.ListedSize);
    prog.UserProg = result == 0;
    view_.EnableDelete(songHasArrangement && result == 0);
    if (result == 0)
        prog.DefFXPFile = isSettings ? kProgramDataInConfig : kProgramDataInArrangement;
    // Set after a failed read too, so a program marked to load only once is not tried again.
    prog.LoadOnlyOnceDone = true;
    return result;
}

void TProgramStore::ReadOlderFormats(MemIniFile& ini, int p, bool arrangement) {
    std::string section = OldSection(arrangement);
    // An arrangement without entries for this instance falls back to the section without an
    // instance number.
    if (arrangement && ini.ReadSection(section).empty()) section = OldSection(false);
    ProgState& prog = Prog(p);
    for (const auto& [key, value] : ini.ReadSectionValues(section)) {
        int number = 0;
        // Two layouts share the section: a key that is a number as a whole, such as "5", names a
        // preset file, while one like "005 Lead" holds parameter values.
        if (ParseInt(key, number)) {
            std::string name, path;
            if (number != p || !SplitOldFxp(value, name, path) || !FileExists(path)) continue;
            plugin_.SetProgramName(name);
            plugin_.EditIdle();
            plugin_.LoadPreset(path);
        } else {
            if (!OldKeyProgram(key, number) || number != p) continue;
            // Skips the three digits and one separator: "005 Lead" gives "Lead", and a key of up
            // to four characters gives an empty name.
            plugin_.SetProgramName(key.size() > 4 ? key.substr(4) : std::string());
            plugin_.EditIdle();
            std::size_t start = 0;
            for (std::int32_t i = 0; i < plugin_.FnumParams && start <= value.size(); ++i) {
                std::size_t semi = value.find(';', start);
                std::string field = value.substr(start, semi - start);
                // With "500;250" the parameters become 0.5 and 0.25; start is then size + 1, which
                // ends the loop, and further parameters keep their values.
                start = semi == std::string::npos ? value.size() + 1 : semi + 1;
                int thousandths = 0;
                if (!ParseInt(field, thousandths)) {
                    ShowMessage("Could not set parameter #" + std::to_string(i) +
                                " for VST effect. Skipping this step.");
                    break;
                }
                plugin_.SetParameter(i, static_cast<float>(thousandths) / 1000.0f);
            }
        }
        prog.DefFXPFile = ini.FileName();
        // Dropping the baseline makes the next CheckForChange take a new one from the state just
        // loaded.
        prog.Data.clear();
        prog.HasData = false;
    }
}

void TProgramStore::ReadSavedProgsFile(int p, const StoreFiles& files) {
    if (!Valid(p)) return;
    // An exception from either read ends in a log line; what was set before it stays, and the
    // caller is not told.
    try {
        MemIniFile ini(files.Current());
        bool isSettings = files.Arrangement.empty();
        ReadProg(ini, p, isSettings, !isSettings);
        ReadOlderFormats(ini, p, !isSettings);
    } catch (...) {
        ods("ReadSavedProgsFile ?");
    }
}

bool TProgramStore::HasUnsavedProgs(bool songHasArrangement) const {
    if (!songHasArrangement) return false;
    // Looks only at marks that CheckForChange has set earlier; the plug-in itself is not asked.
    for (const ProgState& prog : progs_)
        if (prog.Changed) return true;
    return false;
}

bool TProgramStore::DeleteProgData(int p, const StoreFiles& files) {
    if (!Valid(p)) return false;
    bool arrangement = !files.Arrangement.empty();
    MemIniFile current(files.Current());
    DirectIniFile ini(files.Current());
    std::string section = arrangement ? ArrSection(p) : SettingsSection(p);
    bool deleted = false;
    // Only the first kind of entry found is removed: the program's section, else its default file
    // entry, else its older keys.
    if (current.SectionExists(section)) {
        deleted = ini.EraseSection(section);
    } else if (current.ValueExists(FxpSection(), std::to_string(p))) {
        deleted = ini.DeleteKey(FxpSection(), std::to_string(p));
    } else {
        std::string old = OldSection(arrangement);
        // The keys come from the copy in current, so deleting through ini does not disturb the
        // loop.
        for (const std::string& key : current.ReadSection(old)) {
            int number = 0;
            if (OldKeyProgram(key, number) && number == p) deleted |= ini.DeleteKey(old, key);
        }
    }
    Prog(p).UserProg = false;
    return deleted;
}

void TProgramStore::ReadLoadOnlyOnce(const std::string& settingsFile) {
    std::string flags = DirectIniFile(settingsFile).ReadString(name_, "Load only once");
    // Programs beyond the end of the text are switched off: "101" with four programs gives on,
    // off, on, off.
    for (std::size_t j = 0; j < progs_.size(); ++j)
        progs_[j].DoLoadOnlyOnce = j < flags.size() && flags[j] == '1';
}

bool TProgramStore::WriteLoadOnlyOnce(const std::string& settingsFile) const {
    std::string flags;
    for (const ProgState& prog : progs_)
        flags += prog.DoLoadOnlyOnce ? '1' : '0';
    return DirectIniFile(settingsFile).WriteString(name_, "Load only once", flags);
}

bool TProgramStore::WriteDefaultFxp(const std::string& arrFile, int p, const std::string& file,
                                    const std::string& programName) {
    if (!Valid(p)) return false;
    // The leading "1" is what LoadDefaultFxp asks for. The program's state changes only after the
    // write has succeeded.
    if (!DirectIniFile(arrFile).WriteString(FxpSection(), std::to_string(p),
                                            "1|" + file + "|" + programName))
        return false;
    Prog(p).DefFXPFile = file;
    Prog(p).UserProg = true;
    return true;
}

bool TProgramStore::CheckForChange(int p) {
    if (!Valid(p)) return false;
    ProgState& prog = Prog(p);
    // Once set, the mark stays without further comparing, even if the user turns the parameters
    // back.
    if (!prog.Changed) {
        // p is not selected here, so it must already be the plug-in's current program; otherwise
        // another program's data would be compared with its baseline.
        std::vector<std::uint8_t> data = CollectData();
        if (prog.HasData) {
            prog.Changed = data != prog.Data;
        } else {
            prog.Data = std::move(data);
            prog.DataSize = static_cast<std::int32_t>(prog.Data.size());
            prog.HasData = true;
        }
    }
    return prog.Changed;
}

std::string FxFileNameFor(const std::string& effectName, const std::string& programName) {
    static const std::pair<char, const char*> kReplacements[] = {
        {'*', "\xC2\xA4"}, {':', ";"}, {'?', "\xC2\xBF"}, {'"', "~"},
        {'\\', "_"},       {'/', "#"}, {'<', "\xC2\xAB"}, {'>', "\xC2\xBB"},
    };
    std::string name = effectName + "-(" + programName + ")";
    std::string out;
    // Going byte by byte keeps UTF-8 names whole, since the replaced characters are ASCII and
    // never part of a longer sequence. "A/B" with "Lead:1" gives "A#B-(Lead;1)".
    for (char c : name) {
        const char* replacement = nullptr;
        for (const auto& [from, to] : kReplacements)
            if (c == from) replacement = to;
        if (replacement)
            out += replacement;
        else
            out += c;
    }
    return out;
}

} // namespace tv
