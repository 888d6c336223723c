/*
 * Turns an SFZ text into a bank with one instrument and one preset, leaving the sample data in its
 * own files. ReadSFZFile reads the lines, clears the bank and lets ReadSections walk the headers,
 * while GetSectionData gathers a section's opcodes and moves the line index along. A region's
 * opcodes are laid over those of the last group and handed to AddRegion, which finds or makes the
 * sample and then applies them in order, so later values win. SfzReader carries the state between
 * regions, such as the default path, the sample map and the current split.
 */
#include "banks/sfz_reader.h"

#include "banks/ogg_extract.h"
#include "banks/zone_build.h"
#include "core/wave_info.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/number_text.h"
#include "platform/text_codec.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tv {

namespace {

// A line longer than this is no SFZ text: the file is refused before it fills the memory.
constexpr size_t kMaxSfzLine = 1 << 20;
constexpr size_t kMaxSfzSamples = 65535;
// Thrown by FindOrMakeSample out of the whole section walk; ReadSFZFile catches it and clears the
// half-filled bank.
struct TooManySamples {};

// Names and keywords are compared in lower case; default_path takes raw, so that its folder keeps
// its spelling.
struct Opcode {
    std::string name, value; // lower case
    std::string raw;         // the value as written
};
using Opcodes = std::vector<Opcode>;

std::string Lower(std::string s) {
    // The character functions need an unsigned char value: a plain char can be negative for bytes
    // above 127, which is undefined there.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string TrimLeft(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    return s.substr(i);
}
std::string Trim(const std::string& s) {
    std::string t = TrimLeft(s);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back())))
        t.pop_back();
    return t;
}
bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}
// A dot before the last slash belongs to a folder, so the extension is then added, not replaced:
// "/kits/v1.2/snare" with ".ogg" becomes "/kits/v1.2/snare.ogg".
std::string ChangeExt(const std::string& path, const char* ext) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
    return path.substr(0, dot) + ext;
}
// The text searched for must be given in lower case, since only s is folded.
bool ContainsNoCase(const std::string& s, const char* what) {
    return Lower(s).find(what) != std::string::npos;
}

// Splits at the first '=', so further ones stay in the value; text without one is dropped.
void AddOpcode(Opcodes& list, const std::string& text) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) return;
    const std::string raw = Trim(text.substr(eq + 1));
    list.push_back({Lower(Trim(text.substr(0, eq))), Lower(raw), raw});
}

void AddWords(Opcodes& list, const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        size_t end = at;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
            ++end;
        if (end > at) AddOpcode(list, text.substr(at, end - at));
        at = end;
    }
}

// Takes "sample=<file>" out of a line (name case kept); the file name may contain blanks and
// runs to the end of its ".wav" (else ".ogg") extension.
std::string CutSample(std::string& line) {
    // The lowered copy is as long as the line, so positions found in it hold for both. From
    // "sample=Grand C4.wav lokey=60" this returns "Grand C4.wav" and leaves " lokey=60" for the
    // opcode split.
    const std::string low = Lower(line);
    const size_t at = low.find("sample=");
    if (at == std::string::npos) return "";
    const size_t from = at + 7;
    size_t end = low.find(".wav", from);
    if (end == std::string::npos) end = low.find(".ogg", from);
    // With neither extension the name ends at the next blank, or at the line's end, since npos
    // loses to the size in the min.
    if (end != std::string::npos)
        end += 4;
    else
        end = std::min(low.find(' ', from), low.size());
    std::string name = Trim(line.substr(from, end - from));
    line.erase(at, end - at);
    return name;
}

// The sample name is held apart from the opcodes because it may contain blanks; an empty one makes
// a region fall back to its group's.
struct Section {
    Opcodes ops;
    std::string sample;
};

// The opcodes of a section: the rest of its header line and the lines up to the next header.
Section GetSectionData(const std::vector<std::string>& lines, size_t& i, size_t tagLen,
                       bool takeSample) {
    // On entry i is at the header line, on return at the last line taken, so the caller's ++i
    // reaches the next header or the end.
    Section s;
    std::string header = lines[i].substr(std::min(tagLen, lines[i].size()));
    if (takeSample) {
        const std::string name = CutSample(header);
        if (!name.empty()) s.sample = name;
    }
    AddWords(s.ops, header);
    while (i + 1 < lines.size()) {
        std::string line = TrimLeft(lines[i + 1]);
        if (StartsWith(line, "<")) break;
        ++i;
        if (StartsWith(line, "//")) continue;
        if (takeSample) {
            const std::string name = CutSample(line);
            if (!name.empty()) s.sample = name;
        }
        // Counted after the sample was cut out. A single '=' means one opcode whose value may
        // contain blanks, as in "default_path=My Samples/"; with more, the blanks separate
        // opcodes, as in "lokey=60 hikey=64".
        if (std::count(line.begin(), line.end(), '=') == 1)
            AddOpcode(s.ops, line);
        else
            AddWords(s.ops, line);
    }
    return s;
}

// The state kept while one file is read. inst, split and sample point into the bank, which owns
// them; AddRegion sets split and sample before it calls Apply.
struct SfzReader {
    explicit SfzReader(TSf2Riff& b) : bank(b) {}

    TSf2Riff& bank;
    std::string sfzFolder;
    std::string defaultPath;
    std::string filterType = "lpf_2p";
    RInstData* inst = nullptr;
    RInstGenList* split = nullptr;
    RSampleData* sample = nullptr;
    // True while the current region is the first to name its sample: only then may its opcodes
    // write the root key and loop points of the shared record.
    bool createdSample = false;
    mutable TFolderNames folders; // the sample folders, listed once
    // The samples by their path as the regions name it, folded to one letter case.
    std::unordered_map<std::string, RSampleData*> samplesByPath;

    void SetIgen(int gen, double value);
    void Apply(const Opcode& op);
    void AddRegion(const Opcodes& ops, const std::string& samplePath);
    RSampleData* FindOrMakeSample(const std::string& path, bool& created);
    std::string ResolvePath(const std::string& given) const;
};

// Sets a generator from a value; the default value leaves the generator unset (so a region can
// take back a group's setting).
void SfzReader::SetIgen(int gen, double value) {
    // The comparison is made after conversion, in the generator's own units. With a default of 0,
    // a group's tune=10 sets the slot and a region's tune=0 clears it again; numGens drops only if
    // the slot was set, so clearing twice does not count twice.
    const int16_t v = GenValue(gen, value);
    TGenSlot& slot = split->Gens[gen];
    if (v == GenLimits[gen].Default) {
        if (slot.Set) --split->numGens;
        slot.Set = 0;
        return;
    }
    SetZoneGen(*split, gen, v);
}

// Writes one opcode into the current split, or into a new sample's record for root key and loop
// points. Names not handled here are ignored.
void SfzReader::Apply(const Opcode& op) {
    const std::string& n = op.name;
    const std::string& val = op.value;
    auto num = [&val] { return GetSingle(val); };
    auto time = [&val] { return GetSingle(val, true); };
    auto setRange = [this](int gen, bool high, int key) {
        // Changes one end of a range and keeps the other: on 0 to 127, lokey=48 gives 48 to 127.
        // Only Amount is written, which relies on AddRegion having set both ranges beforehand.
        TGenSlot& slot = split->Gens[gen];
        uint8_t lo = RangeLo(slot.Amount), hi = RangeHi(slot.Amount);
        (high ? hi : lo) = static_cast<uint8_t>(key);
        slot.Amount = MakeRange(lo, hi);
    };
    if (n == "key") {
        const int key = GetKeyNumber(val);
        split->Gens[gen::keyRange].Amount = MakeRange(key, key);
        // A new sample takes the key as its root; a later region on that sample overrides the root
        // in its own split, and only if it differs. After key=60 on the first region, key=62 on
        // the second gives an override of 62.
        if (createdSample)
            sample->OriginalKey = static_cast<uint8_t>(key);
        else if (key != sample->OriginalKey)
            SetIgen(gen::overridingRootKey, key);
    } else if (n == "pitch_keycenter") {
        const int key = GetKeyNumber(val);
        if (createdSample) sample->OriginalKey = static_cast<uint8_t>(key);
        SetIgen(gen::overridingRootKey, key);
    } else if (n == "lokey" || n == "hikey") {
        setRange(gen::keyRange, n == "hikey", GetKeyNumber(val));
    } else if (n == "lovel" || n == "hivel") {
        setRange(gen::velRange, n == "hivel", std::clamp(static_cast<int>(num()), 0, 255));
    } else if (n == "tune") {
        SetIgen(gen::fineTune, num());
    } else if (n == "transpose") {
        SetIgen(gen::coarseTune, num());
    } else if (n == "pan") {
        // Percent to tenths of a percent: -100 to 100 becomes -500 to 500.
        SetIgen(gen::pan, num() * 5);
    } else if (n == "volume") {
        SetIgen(gen::initialAttenuation, num() * -25);
    } else if (n == "amp_veltrack") {
        SetIgen(gen::velocity, num());
    } else if (n == "ampeg_delay") {
        SetIgen(gen::delayVolEnv, time());
    } else if (n == "ampeg_attack") {
        SetIgen(gen::attackVolEnv, time());
    } else if (n == "ampeg_hold") {
        SetIgen(gen::holdVolEnv, time());
    } else if (n == "ampeg_decay") {
        SetIgen(gen::decayVolEnv, time());
    } else if (n == "ampeg_release") {
        SetIgen(gen::releaseVolEnv, time());
    } else if (n == "ampeg_sustain") {
        const double v = num();
        // Percent of full level becomes attenuation in centibels: 100 gives 0, 50 about 60, 10
        // gives 200. Zero has no logarithm and takes 1440 directly.
        SetIgen(gen::sustainVolEnv, v == 0 ? 1440 : -200 * std::log10(v / 100));
    } else if (n == "ampeg_vel2attack") {
        SetIgen(gen::unused2, num());
    } else if (n == "fil_type") {
        filterType = val;
    } else if (n == "cutoff") {
        // A SoundFont zone has only a low-pass filter, so a cutoff for other types is ignored. The
        // type is the one applied last, or lpf_2p before any.
        if (filterType == "lpf_1p" || filterType == "lpf_2p") {
            const double hz = std::round(num());
            // A frequency in cents is a logarithm, so zero and below have no value and leave the
            // generator as it was.
            if (hz > 0) SetIgen(gen::initialFilterFc, AbsoluteCents(hz));
        }
    } else if (n == "resonance") {
        SetIgen(gen::initialFilterQ, num() * 10);
    } else if (n == "fil_veltrack") {
        // Filter velocity tracking rides in a reserved generator whose limits are 0..0.
        const double v = std::round(num());
        // Zero and NaN leave the slot as it was; the clamp keeps the cast within 16 bits.
        if (v != 0 && !std::isnan(v))
            SetZoneGen(*split, gen::reserved2,
                       static_cast<int16_t>(std::clamp(v, -9600.0, 9600.0)));
    } else if (n == "loop_start" || n == "loop_end") {
        // Loop points live in the sample, not in the split, so the region that created the sample
        // decides them for all that share it. The clamp keeps the cast to 32 bits in range.
        if (createdSample) {
            const double v = std::clamp(num(), 0.0, 4294967295.0);
            (n == "loop_start" ? sample->Startloop : sample->Endloop) = static_cast<uint32_t>(v);
        }
    } else if (n == "loop_mode") {
        // 1 loops throughout the note, 3 loops while the key is held and then plays on to the end;
        // other modes change nothing.
        if (val == "loop_continuous") SetIgen(gen::sampleModes, 1);
        if (val == "loop_sustain") SetIgen(gen::sampleModes, 3);
    } else if (n == "offset") {
        SetIgen(gen::startAddrsOffset, num());
    } else if (n == "amplfo_delay") {
        SetIgen(gen::delayModLFO, time());
    } else if (n == "amplfo_freq") {
        if (num() > 0) SetIgen(gen::freqModLFO, AbsoluteCents(num()));
    } else if (n == "amplfo_depth") {
        SetIgen(gen::modLfoToVolume, num() * 10);
    } else if (n == "pitchlfo_delay") {
        SetIgen(gen::delayVibLFO, time());
    } else if (n == "pitchlfo_freq") {
        if (num() > 0) SetIgen(gen::freqVibLFO, AbsoluteCents(num()));
    } else if (n == "pitchlfo_depth") {
        SetIgen(gen::vibLfoToPitch, num());
    } else if (n == "pitch_keytrack") {
        SetIgen(gen::scaleTuning, num());
    } else if (n == "pitcheg_delay" || n == "fileg_delay") {
        // Pitch and filter share the one modulation envelope of a zone, so when both give a stage,
        // the one applied last holds; only their depths have generators of their own.
        SetIgen(gen::delayModEnv, time());
    } else if (n == "pitcheg_attack" || n == "fileg_attack") {
        SetIgen(gen::attackModEnv, time());
    } else if (n == "pitcheg_hold" || n == "fileg_hold") {
        SetIgen(gen::holdModEnv, time());
    } else if (n == "pitcheg_decay" || n == "fileg_decay") {
        SetIgen(gen::decayModEnv, time());
    } else if (n == "pitcheg_sustain" || n == "fileg_sustain") {
        // This sustain is stored as the fall from the peak in tenths of a percent: 70 becomes 300
        // and 100 becomes 0.
        SetIgen(gen::sustainModEnv, (100 - num()) * 10);
    } else if (n == "pitcheg_release" || n == "fileg_release") {
        SetIgen(gen::releaseModEnv, time());
    } else if (n == "pitcheg_depth") {
        SetIgen(gen::modEnvToPitch, num());
    } else if (n == "fileg_depth") {
        SetIgen(gen::modEnvToFilterFc, num());
    } else if (n == "fileg_vel2attack") {
        SetIgen(gen::unused3, time());
    } else if (n == "group" || n == "off_by") {
        SetIgen(gen::exclusiveClass, num());
    } else if (n == "seq_length" || n == "seq_position") {
        // Stored one lower, so that 1 to 256 fits into eight bits: seq_length=4 is held as 3, and
        // unreadable text counts as 1, held as 0.
        int v = 1;
        if (auto parsed = ParseFloatText(val))
            v = static_cast<int>(std::clamp(*parsed, 1.0, 256.0));
        (n == "seq_length" ? split->SeqLength : split->SeqPosition) = static_cast<uint8_t>(v - 1);
    }
}

std::string SfzReader::ResolvePath(const std::string& given) const {
    namespace fs = std::filesystem;
    // Joined as plain text, so defaultPath must be empty or end in a slash; ReadSections cuts it
    // that way.
    std::string path = defaultPath + given;
    for (char& c : path)
        if (c == '\\') c = '/';
    // Relative paths start at the SFZ file's folder, not at the working folder.
    if (path.empty() || path[0] != '/') path = sfzFolder + path;
    std::error_code ec;
    // Normalising resolves "." and ".." in the text, so that different spellings of one path share
    // an entry in samplesByPath.
    path = fs::absolute(fs::path(path), ec).lexically_normal().string();
    const std::string found = FindFileNoCase(path, &folders);
    // A path that was not found is still returned, so the region gets an offline sample under that
    // name.
    return found.empty() ? path : found;
}

// The WAV file that holds a sample's data (an Ogg file is decoded beside itself first), or
// empty when the sample cannot be read.
std::string SampleWavFile(const std::string& given, TFolderNames& folders) {
    std::string ogg;
    bool substituted = false;
    if (!FileExists(given)) {
        if (OggDecodingFailed()) return "";
        const std::string candidate = FindFileNoCase(ChangeExt(given, ".ogg"), &folders);
        if (candidate.empty()) return "";
        ogg = candidate;
        substituted = true;
    } else if (ContainsNoCase(given, ".ogg")) {
        ogg = given;
    }
    if (ogg.empty()) return given;
    const std::string wav = ChangeExt(ogg, ".wav");
    // A WAV file already there is used as it is, so the same Ogg file is not decoded again.
    if (!FileExists(wav)) {
        ExtractOggSample(ogg, wav);
        // The folder may have been listed before the new file existed; forgetting the listing lets
        // later lookups find it. The substr takes off the trailing slash.
        folders.Forget(ExtractFilePath(wav).substr(0, ExtractFilePath(wav).size() - 1));
    }
    if (!FileExists(wav)) {
        // Without its WAV file an Ogg sample is missing: its bytes are no PCM data.
        MessageDlg("Reading SFZ-file: Could not convert OGG to WAV!", DlgType::Error, mbOK);
        return "";
    }
    if (!substituted) return wav;
    // A decoded stand-in serves only a name that asked for a WAV file.
    const bool asksWav = given.size() >= 4 && Lower(given.substr(given.size() - 4)) == ".wav";
    return asksWav ? wav : "";
}

RSampleData* SfzReader::FindOrMakeSample(const std::string& path, bool& created) {
    const std::string key = FoldCase(path);
    if (auto found = samplesByPath.find(key); found != samplesByPath.end()) {
        created = false;
        return found->second;
    }
    // Sample numbers are 16 bits wide.
    if (bank.AllSamples.size() >= kMaxSfzSamples) throw TooManySamples{};
    created = true;
    auto sd = std::make_unique<RSampleData>();
    sd->Indx = static_cast<uint16_t>(bank.AllSamples.size());
    sd->SName = ShortSampleName(path);
    sd->OriginalKey = 60;
    sd->SampleType = smpl::Mono;
    // Begins as an offline, mono, 16-bit sample at 44100 Hz. It stays so when no usable WAV file
    // is found, and the region keeps its place in the instrument.
    TsampleFile file;
    file.sFilename = path;
    file.Ftype = TFileTypes::OFFLINE;
    file.sFormat = 1;
    file.SmplSize = 2;
    sd->SampleRate = 44100;

    const std::string wav = SampleWavFile(path, folders);
    TWaveFormatEx fmt;
    uint32_t dataSize = 0;
    int32_t dataPos = 0;
    if (!wav.empty() && GetWaveInfo(wav, fmt, dataSize, dataPos) && fmt.nChannels <= 2 &&
        fmt.wBitsPerSample % 8 == 0 && fmt.wBitsPerSample >= 8 && fmt.wBitsPerSample <= 32) {
        file.sFilename = wav;
        file.Ftype = TFileTypes::WAV;
        file.FPos = dataPos;
        // 32-bit data are float (the header reader accepts no other), the rest integer PCM.
        file.sFormat = fmt.wBitsPerSample == 32 ? 3 : 1;
        file.IsStereo = fmt.nChannels == 2;
        // The size of a whole frame, with both channels: 24-bit stereo gives 24 / 8 * 2 = 6 bytes,
        // so 600000 data bytes make 100000 samples.
        file.SmplSize = static_cast<uint16_t>(fmt.wBitsPerSample / 8 * fmt.nChannels);
        sd->SampleRate = fmt.nSamplesPerSec;
        sd->NumSamples = dataSize / file.SmplSize;
        if (file.IsStereo) sd->SampleType = smpl::StereoInterleaved;
    }
    sd->sampleFile = file;
    // The map takes the plain pointer before the move empties sd; the record itself stays in
    // place, owned by the bank.
    samplesByPath.emplace(key, sd.get());
    bank.AllSamples.push_back(std::move(sd));
    return bank.AllSamples.back().get();
}

void SfzReader::AddRegion(const Opcodes& ops, const std::string& samplePath) {
    const std::string path = ResolvePath(samplePath);
    // The sample comes first: this call may throw, and it sets createdSample, which Apply reads.
    RSampleData* sd = FindOrMakeSample(path, createdSample);
    inst->SplitIGENs.emplace_back();
    // Valid only until the next split is added, since a growing vector moves its records.
    split = &inst->SplitIGENs.back();
    sample = sd;
    split->Sample = sd;
    // The amount is signed, so only the bit pattern of the index survives: 40000 is stored as
    // -25536.
    SetZoneGen(*split, gen::sampleID, static_cast<int16_t>(sd->Indx));
    SetZoneGen(*split, gen::keyRange, MakeRange(0, 127));
    SetZoneGen(*split, gen::velRange, MakeRange(0, 127));
    // -1000 timecents is about 0.56 seconds, the release of a region unless ampeg_release replaces
    // it.
    SetZoneGen(*split, gen::releaseVolEnv, -1000);
    for (const Opcode& op : ops)
        Apply(op);
}

// The lines of the file without their line ends, read piece by piece: a line longer than
// kMaxSfzLine stops the reading (lines then holds the lines before it).
enum class LinesRead { Done, Missing, TooLong };
LinesRead ReadLines(const std::string& fileName, std::vector<std::string>& lines) {
    // Non-blocking, so that opening a pipe does not wait for a writer.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return LinesRead::Missing;
    std::string line;
    LinesRead result = LinesRead::Done;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = LinesRead::Missing;
        if (n <= 0) break;
        for (const char* p = buffer; p < buffer + n;) {
            const char* end = static_cast<const char*>(std::memchr(p, '\n', buffer + n - p));
            // Without a newline the rest of the buffer stays in line and the next read continues
            // it. The length is checked after each piece, so line never holds more than the limit
            // plus one buffer.
            line.append(p, end ? end : buffer + n);
            if (line.size() > kMaxSfzLine) break;
            p = end ? end + 1 : buffer + n;
            if (!end) continue;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
            // A moved-from string has unspecified content, so it is cleared before reuse.
            line.clear();
        }
        if (line.size() > kMaxSfzLine) {
            result = LinesRead::TooLong;
            break;
        }
    }
    ::close(fd);
    // A last line without a newline still counts; after a read error or an overlong line the
    // remainder is dropped.
    if (result == LinesRead::Done && !line.empty()) {
        if (line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return result;
}

// Declared ahead because ReadSFZFile, which stands outside the unnamed namespace, calls it before
// its definition.
void ReadSections(const std::string& FileName, const std::vector<std::string>& lines,
                  TSf2Riff& Sf2);

} // namespace

// Returns 0 when read, -4 for a missing or unreadable file, and -1 for an overlong line or too
// many samples. The bank is touched only once the text is in memory, so a failure before that
// leaves it as it was.
int ReadSFZFile(const std::string& FileName, TSf2Riff& Sf2) {
    std::vector<std::string> lines;
    if (!FileExists(FileName)) return -4;
    switch (ReadLines(FileName, lines)) {
    case LinesRead::Missing:
        return -4;
    case LinesRead::TooLong:
        MessageDlg(
            Format("Line %d too long in %s", static_cast<int>(lines.size()) + 1, FileName.c_str()),
            DlgType::Error, mbOK);
        return -1;
    case LinesRead::Done:
        break;
    }
    Sf2.INAM = Sf2.ISNG = Sf2.IPRD = Sf2.ISFT = Sf2.ICOP = Sf2.IROM = Sf2.ICRD = Sf2.ICMT =
        Sf2.IENG = "";
    ClearBank(Sf2);
    try {
        ReadSections(FileName, lines, Sf2);
    } catch (const TooManySamples&) {
        ClearBank(Sf2);
        MessageDlg(Format("More than %d samples in %s", static_cast<int>(kMaxSfzSamples),
                          FileName.c_str()),
                   DlgType::Error, mbOK);
        return -1;
    }
    return 0;
}

namespace {

void ReadSections(const std::string& FileName, const std::vector<std::string>& lines,
                  TSf2Riff& Sf2) {
    std::string name = ExtractFileName(FileName);
    name = name.substr(0, name.rfind('.'));
    SfzReader r(Sf2);
    r.sfzFolder = ExtractFilePath(FileName);
    if (!r.sfzFolder.empty() && r.sfzFolder[0] != '/')
        r.sfzFolder = std::filesystem::absolute(r.sfzFolder).string();
    r.inst = &AddInstrument(Sf2, 0, name);
    AddInstrumentPreset(Sf2, name, 0, 0, *r.inst);

    // Room for every region at once: the splits are large records.
    size_t regions = 0;
    // This count only sizes the reserve: a header it misses, such as "<Region>", is still read
    // below and merely lets the vector grow.
    for (const std::string& l : lines) {
        const size_t at = l.find_first_not_of(" \t");
        regions += at != std::string::npos && l.compare(at, 2, "<r") == 0;
    }
    r.inst->SplitIGENs.reserve(r.inst->SplitIGENs.size() + regions);
    Section group;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = TrimLeft(lines[i]);
        // Nine characters cover the longest tag compared, "<control>". Lines under other headers
        // match no branch and are passed over one at a time.
        const std::string low = Lower(line.substr(0, 9));
        if (line.size() < 2 || StartsWith(line, "//")) continue;
        if (StartsWith(low, "<control>")) {
            const Section s =
                GetSectionData(lines, i, line.size() - TrimLeft(lines[i]).size() + 9, false);
            for (const Opcode& op : s.ops)
                if (op.name == "default_path") {
                    std::string path = op.raw;
                    for (char& c : path)
                        if (c == '\\') c = '/';
                    // Cuts after the last slash: "Kits\Piano\" becomes "Kits/Piano/". Without a
                    // slash, npos + 1 wraps to 0 and the path is empty.
                    r.defaultPath = path.substr(0, path.rfind('/') + 1);
                }
        } else if (StartsWith(low, "<group>")) {
            // Replaces the previous group, so nothing carries over from it. The length passed
            // includes the indent: for "  <group> key=60" that is 2 + 7 = 9, where the opcodes
            // begin.
            group = GetSectionData(lines, i, lines[i].size() - line.size() + 7, true);
        } else if (StartsWith(low, "<region>")) {
            Section region = GetSectionData(lines, i, lines[i].size() - line.size() + 8, true);
            // A region whose own trigger is release is left out; its last trigger opcode decides.
            // Its lines are already consumed, so the loop goes on at the next header.
            bool release = false;
            for (const Opcode& op : region.ops)
                if (op.name == "trigger") release = op.value == "release";
            if (release) continue;
            // With no sample in the region or its group there is nothing to play, and the region
            // is skipped.
            const std::string& path = region.sample.empty() ? group.sample : region.sample;
            if (path.empty()) continue;
            // Group opcodes first, so that the region's own values win.
            Opcodes ops = group.ops;
            ops.insert(ops.end(), region.ops.begin(), region.ops.end());
            r.AddRegion(ops, path);
        }
    }
}

} // namespace

// The raw-data argument is unused, since each sample record holds the path, format and position of
// data that stays in its file.
int ReadSfzBank(TSf2Riff& bank, const std::string& fileName, TSf2RawData&) {
    return ReadSFZFile(fileName, bank);
}

} // namespace tv
