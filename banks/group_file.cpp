/*
 * Builds a bank out of presets borrowed from other bank files, as listed in an INI text.
 * ReadGroupFile clears the bank and hands each section to GroupReader, which makes one preset per
 * usable row: it opens the member file, looks up the wanted preset and copies its layers,
 * instruments going through AddNewInstrument and samples through CopySample. The copies belong to
 * the new bank, while the opened member is kept in the preset's GroupData. A per-thread stack of
 * open group files stops a group from reading itself.
 */
#include "banks/group_file.h"

#include "banks/group_rows.h"
#include "banks/sample_data.h"
#include "core/names.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <new>

namespace tv {

namespace {

// Indx is 16 bits wide; with this limit the last record gets 65534.
constexpr size_t kMaxSamples = 65535;
const char* const kIgnoreOrAbort = "\nIgnore and continue or Abort?";

// Group files being read on this thread, outermost first: a member naming one of them would
// read itself again.
thread_local std::vector<std::string> openGroups;

// Resolves links and dot segments so that two spellings of one file compare equal; a path that
// cannot be resolved is used as given. Entries of openGroups and the path looked up must both pass
// through here.
std::string CanonicalPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : p.string();
}

// Keeps a path on openGroups for as long as the object lives, so a return or an exception out of
// ReadGroupFile takes it off again. A copy would pop twice, hence no copying.
struct GroupGuard {
    explicit GroupGuard(std::string path) { openGroups.push_back(std::move(path)); }
    ~GroupGuard() { openGroups.pop_back(); }
    GroupGuard(const GroupGuard&) = delete;
    GroupGuard& operator=(const GroupGuard&) = delete;
};

// Searches the whole stack and not just its top: when A lists B and B lists A, A is found beneath
// B.
bool IsOpenGroup(const std::string& path) {
    const std::string canonical = CanonicalPath(path);
    return std::find(openGroups.begin(), openGroups.end(), canonical) != openGroups.end();
}

// A whole decimal number, blanks around it allowed; -1 for anything else.
int ParseNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    int value = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A minus sign parses, so negative values are turned into -1 here. Leading zeros are fine:
    // "012" gives 12.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return -1;
    return value;
}

// The real location of a sample's data, as a record of its own.
TsampleFile LocationRecord(const TSf2Riff& source, const RSampleData& s) {
    TsampleFile f;
    TWaveSource where;
    // Without a known source the sample still gets a record, marked OFFLINE and otherwise left at
    // its defaults.
    if (!FindWaveSource(source, s, where)) {
        f.Ftype = TFileTypes::OFFLINE;
        return f;
    }
    f.sFilename = where.FileName;
    f.FPos = where.Position;
    f.SmplSize = static_cast<uint16_t>(where.Layout.FrameBytes());
    f.IsStereo = where.Layout.Channels == 2;
    f.sFormat = where.Layout.Float ? 3 : 1;
    return f;
}

// Adds a copy of src to bank, which owns it; the returned pointer stays good when AllSamples
// grows, since the vector holds pointers to the records. Null means the bank is full. Indx is the
// place the record is about to take, so it has to be read before the push.
RSampleData* CopySample(TSf2Riff& bank, const TSf2Riff& source, const RSampleData& src) {
    if (bank.AllSamples.size() >= kMaxSamples) return nullptr;
    auto s = std::make_unique<RSampleData>();
    CopySampleData(*s, src);
    s->Indx = static_cast<uint16_t>(bank.AllSamples.size());
    s->SampleLink = nullptr; // set to the partner's copy afterwards
    if (!UsesOtherFileRecord(source, src)) {
        s->sampleFile = LocationRecord(source, src);
        // A stereo WAV-file bank counts values; as a record of its own it plays frames.
        if (source.FileType == ftype::Wav && src.SampleType == smpl::WavBankStereo) {
            s->SampleType = smpl::StereoInterleaved;
            // Halving the count and doubling the size keep the byte total: 88200 values of 2 bytes
            // and 44100 frames of 4 are both 176400 bytes.
            s->NumSamples = src.NumSamples / 2;
            s->sampleFile->SmplSize = static_cast<uint16_t>(s->sampleFile->SmplSize * 2);
            s->sampleFile->IsStereo = true;
        }
    }
    if (src.SampleType < smpl::RomFirst && src.SampleRate == 0)
        MessageDlg("Bad SampleRate!", DlgType::Error, mbOK);
    bank.AllSamples.push_back(std::move(s));
    return bank.AllSamples.back().get();
}

// Reads the rows of one group file into bank_. It holds references, so the bank and the INI text
// must outlive it. FillFromSource reports how the copy went, ReadRow turns that into a preset and
// perhaps a question to the user, and ReadSection stops at the first false.
class GroupReader {
public:
    GroupReader(TSf2Riff& bank, const MemIniFile& ini) : bank_(bank), ini_(ini) {}

    // False when the user chose Abort.
    bool ReadSection(const char* section, bool drums);

private:
    // MissingPreset makes ReadRow ask whether to ignore or abort; CopyFailed does not, since
    // FillFromSource has already shown its message. Unless aborted, both end as a "NOT FOUND"
    // preset.
    enum class Fill { Found, MissingPreset, CopyFailed };

    bool ReadRow(const std::string& value, bool drums);
    Fill FillFromSource(RPresetData& preset, const std::string& sourceText, TSf2Riff& source);

    TSf2Riff& bank_;
    const MemIniFile& ini_;
};

bool GroupReader::ReadSection(const char* section, bool drums) {
    // Keys must run from 0 without a gap: with keys 0, 1 and 3 only two rows are read.
    for (int key = 0; key < 128; ++key) {
        const std::string value = ini_.ReadString(section, std::to_string(key));
        if (value.empty()) break;
        if (!ReadRow(value, drums)) return false;
    }
    return true;
}

// Example: 5|/x/a.sf2|"Piano"|000:012|80 in "Bank 0" gives program 5, named "Piano (a.sf2)", which
// plays bank 0 program 12 of that file at volume 0.8. False is returned only for Abort.
bool GroupReader::ReadRow(const std::string& value, bool drums) {
    // The split gives at least one field, so f[0] exists; the later ones are optional and tested
    // one by one.
    const std::vector<std::string> f = SplitGroupFields(value);
    const int row = ParseNumber(f[0]);
    const int program = drums ? DrumKitProgram(row) : (row <= 127 ? row : -1);
    if (program < 0) {
        ods("Group file row skipped: " + value);
        return true;
    }
    const std::string file = f.size() > 1 ? f[1] : std::string();
    const std::string sourceText = f.size() > 3 ? f[3] : std::string();
    const int volume = f.size() > 4 ? ParseNumber(f[4]) : 100;

    auto preset = std::make_unique<RPresetData>();
    preset->Sf2 = &bank_;
    preset->Bank = drums ? 128 : 0;
    preset->Preset = static_cast<uint8_t>(program);
    preset->PresetName =
        (StripGroupQuotes(f.size() > 2 ? f[2] : std::string()) + " (" + ExtractFileName(file) + ")")
            .substr(0, 30);
    preset->GroupData = std::make_unique<RGroupPresetData>();
    RGroupPresetData& group = *preset->GroupData;
    // A missing or unreadable volume counts as 100, a factor of 1.
    group.Volume = (volume < 0 ? 100 : volume) / 100.0f;
    // "BBB:PPP": the first three characters are the bank, the last three the program.
    const int srcBank = sourceText.size() >= 3 ? ParseNumber(sourceText.substr(0, 3)) : -1;
    // The length test also keeps size() - 3 from wrapping below zero.
    const int srcProgram =
        sourceText.size() >= 3 ? ParseNumber(sourceText.substr(sourceText.size() - 3)) : -1;
    const bool validSource = srcBank >= 0 && srcProgram >= 0;
    if (validSource) {
        group.Bnk = static_cast<uint16_t>(srcBank);
        group.Prst = static_cast<uint16_t>(srcProgram);
    }
    std::unique_ptr<TSf2Riff> source;
    // The open-group test has to come before Create, which would otherwise start on the same group
    // again. An empty name, an open group and an unreadable file all leave source null and share
    // the question below.
    if (!file.empty() && !IsOpenGroup(file)) {
        source = TSf2Riff::Create(file, false, false, false);
        if (source->FileType == ftype::Unreadable) source.reset();
    }
    Fill fill = Fill::MissingPreset;
    if (!source) {
        if (MessageDlg(Format("Could not read SoundFont \"%s\".", file.c_str()) + kIgnoreOrAbort,
                       DlgType::Error, mbAbort | mbIgnore) == mrAbort)
            return false;
    } else {
        fill = validSource ? FillFromSource(*preset, sourceText, *source) : Fill::MissingPreset;
        if (fill == Fill::MissingPreset &&
            MessageDlg(Format("Could not find Program %s for Preset %s.", sourceText.c_str(),
                              preset->PresetName.c_str()) +
                           kIgnoreOrAbort,
                       DlgType::Error, mbAbort | mbIgnore) == mrAbort)
            return false;
    }
    const bool found = fill == Fill::Found;
    if (found) {
        // The preset takes over the member only on success; otherwise it is released when source
        // goes out of scope.
        group.Sf2Fil = std::move(source);
    } else {
        preset->PresetName = "NOT FOUND";
        // Layers left by a failed copy are replaced with a single blank one. The preset is still
        // added, so the row keeps its program in the bank.
        preset->Layers.assign(1, RPresetLayersData{});
    }
    bank_.AllPresets.push_back(std::move(preset));
    return true;
}

// Copies the source preset's layers with their instruments.
GroupReader::Fill GroupReader::FillFromSource(RPresetData& preset, const std::string& sourceText,
                                              TSf2Riff& source) {
    // ReadRow must have set GroupData with Bnk and Prst before this call.
    const RGroupPresetData& group = *preset.GroupData;
    RPresetData* from = nullptr;
    // A one-preset file stands for any program asked of it.
    source.GetRPresetData(group.Bnk, group.Prst, false, false, from, true);
    if (!from) return Fill::MissingPreset;
    preset.Layers.clear();
    preset.Layers.reserve(from->Layers.size());
    for (size_t l = 0; l < from->Layers.size(); ++l) {
        RPresetLayersData layer = from->Layers[l];
        // Layer 0 is taken over as it is, without copying an instrument.
        if (l > 0 && layer.Inst) {
            RInstData* copy = AddNewInstrument(bank_, source, *layer.Inst);
            if (!copy) {
                MessageDlg(
                    Format("Could not read Instruments for Program %s.", sourceText.c_str()) +
                        kIgnoreOrAbort,
                    DlgType::Error, mbOK);
                return Fill::CopyFailed;
            }
            // Pointer and generator have to name the same instrument, and its index changes with
            // the bank: 7 in the source may be 0 here.
            layer.Inst = copy;
            layer.Gens[gen::instrument].Amount = static_cast<int16_t>(copy->IIndx);
        }
        preset.Layers.push_back(std::move(layer));
    }
    return Fill::Found;
}

} // namespace

// The instrument joins AllInsts only when complete, and nothing else is added there meanwhile, so
// the IIndx taken from the size beforehand matches its position. Standard exceptions end here as a
// null result.
RInstData* AddNewInstrument(TSf2Riff& bank, const TSf2Riff& source, const RInstData& inst) {
    try {
        auto copy = std::make_unique<RInstData>();
        copy->Sf2 = &bank;
        copy->IIndx = static_cast<uint16_t>(bank.AllInsts.size());
        copy->IName = inst.IName;
        copy->SplitIGENs = inst.SplitIGENs;
        // Maps each source sample to its copy, so ten splits sharing one sample give one record.
        std::map<const RSampleData*, RSampleData*> copies;
        auto copyOf = [&](const RSampleData* s) -> RSampleData* {
            if (!s) return nullptr;
            auto it = copies.find(s);
            if (it != copies.end()) return it->second;
            RSampleData* c = CopySample(bank, source, *s);
            // A full bank is reported by null; the throw leads from inside the lambda to the
            // handler below.
            if (!c) throw std::bad_alloc();
            copies.emplace(s, c);
            return c;
        };
        for (size_t i = 1; i < copy->SplitIGENs.size(); ++i) {
            RInstGenList& split = copy->SplitIGENs[i];
            split.Sample = copyOf(split.Sample);
            split.LinkedSample = copyOf(split.LinkedSample);
            if (split.Sample)
                split.Gens[gen::sampleID] = {static_cast<int16_t>(split.Sample->Indx), 1};
        }
        // Links wait for a second pass because a partner may be copied after the sample that names
        // it. A partner used by no split has no copy, and the link becomes null instead of
        // pointing into the source bank.
        for (auto& [src, c] : copies) {
            auto partner = copies.find(src->SampleLink);
            c->SampleLink = partner != copies.end() ? partner->second : nullptr;
        }
        bank.AllInsts.push_back(std::move(copy));
        return bank.AllInsts.back().get();
    } catch (const std::exception& e) {
        ods("AddNewInstrument: %s", e.what());
        return nullptr;
    }
}

// Nothing in bank is touched until the file has been found and loaded, so both error returns leave
// its contents as they were. The guard must stand before the first row is read.
int ReadGroupFile(TSf2Riff& bank, const std::string& fileName, TSf2RawData&) {
    if (!FileExists(fileName)) return -4;
    MemIniFile ini(fileName);
    if (!ini.Loaded()) return -2;
    GroupGuard guard(CanonicalPath(fileName));
    const bool hasDrums = !ini.ReadString("Bank 128", "0").empty();
    ClearBank(bank);
    bank.INAM = ExtractFileName(fileName);
    GroupReader reader(bank, ini);
    if (reader.ReadSection("Bank 0", false) && hasDrums) reader.ReadSection("Bank 128", true);
    return 0;
}

} // namespace tv
