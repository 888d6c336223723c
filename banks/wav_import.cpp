/*
 * Brings a WAV file into the bank as sample records that point at the wave data in the file.
 * ImportWavSample drives it: TWavChunks reads the format, the names decide whether existing
 * samples may be replaced, and only then are loop, tuning and data position read. The checks and
 * the question come before the first change to the records, so a refused or cancelled import
 * leaves the bank's samples as they were. ReplaceSampleBox and ReplaceYesToAll hold state that
 * outlives a single import.
 */
#include "banks/wav_import.h"

#include "banks/bank_file.h"
#include "banks/edit_gate.h"
#include "banks/le_bytes.h"
#include "banks/riff_walk.h"
#include "banks/sample_ops.h"
#include "banks/sf2_zones.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/log.h"

#include <algorithm>
#include <array>

namespace tv {

namespace {

constexpr uint32_t kRiff = FourCC("RIFF");
constexpr uint32_t kWave = FourCC("WAVE");
constexpr uint32_t kFmt = FourCC("fmt ");
constexpr uint32_t kData = FourCC("data");
constexpr uint32_t kCue = FourCC("cue ");
constexpr uint32_t kSmpl = FourCC("smpl");

// The chunks of the file, walked by their sizes (an odd-sized chunk is followed by a pad byte)
// and bounded by the file's size.
class TWavChunks {
public:
    // Keeps a reference to the file, which must stay open while this object reads. ReadFormat has
    // to succeed before ReadRest, which goes on from where it left pos_.
    explicit TWavChunks(const TBankFile& file) : file_(file), end_(file.Size()) {}

    // "RIFF", "WAVE" and a usable "fmt " chunk; else false with the reason.
    bool ReadFormat();
    // The chunks after "fmt " to the end of the file: loop, root key and fine tune, and "data".
    void ReadRest();

    TWaveFormatEx fmt;
    // Preset to the reason for a bad RIFF header, where ReadFormat returns without setting one.
    std::string reason = "Missing ID_WAVE chunk";
    bool haveData = false;
    int64_t dataStart = 0;
    int64_t dataSize = 0;
    bool loop = false;
    int64_t loopStart = 0, loopEnd = 0;
    int64_t rootKey = 60;
    uint32_t fineTune = 0;

private:
    // The header of the chunk at pos_; false at the end of the file.
    bool Header(uint32_t& id, uint32_t& size) const;
    // Reads up to capacity bytes of the chunk at pos_ (size bytes long) into a zeroed buffer;
    // returns the bytes read.
    template <size_t N> size_t Body(std::array<uint8_t, N>& buffer, uint32_t size) const;
    // Widened to 64 bits before adding, so a size near 4 GB cannot wrap. An odd size adds the pad
    // byte: 5 moves on by 8 + 5 + 1 = 14.
    void Next(uint32_t size) { pos_ += 8 + int64_t{size} + (size & 1); }
    void ReadCue(uint32_t size);
    void ReadSmpl(uint32_t size);
    void ReadData(uint32_t size);

    const TBankFile& file_;
    int64_t end_;
    int64_t pos_ = 12;
};

bool TWavChunks::Header(uint32_t& id, uint32_t& size) const {
    uint8_t h[8];
    if (pos_ + 8 > end_ || file_.ReadAt(pos_, h, 8) != 8) return false;
    id = le::U32(h);
    size = le::U32(h + 4);
    return true;
}

// pos_ stays at the chunk's header. Callers compare the result with the bytes they need, since
// both a short chunk and the end of the file can cut the read.
template <size_t N> size_t TWavChunks::Body(std::array<uint8_t, N>& buffer, uint32_t size) const {
    buffer.fill(0);
    const int64_t available = std::max<int64_t>(0, end_ - (pos_ + 8));
    const size_t wanted = static_cast<size_t>(std::min<int64_t>({int64_t{size}, available, N}));
    return file_.ReadAt(pos_ + 8, buffer.data(), wanted);
}

bool TWavChunks::ReadFormat() {
    uint8_t riff[12];
    if (file_.ReadAt(0, riff, 12) != 12 || le::U32(riff) != kRiff || le::U32(riff + 8) != kWave)
        return false;
    uint32_t id = 0, size = 0;
    while (Header(id, size) && id != kFmt)
        Next(size);
    // At the end of the file Header leaves id at the chunk before, which was not "fmt ", so this
    // also catches a file without one.
    if (id != kFmt || pos_ + 8 > end_) {
        reason = "Missing ID_fmt chunk";
        return false;
    }
    if (size < 16) {
        reason = "Bad format chunk (<16)";
        return false;
    }
    std::array<uint8_t, 18> f;
    if (Body(f, size) < 16) {
        reason = "Bad format chunk (<16)";
        return false;
    }
    fmt.wFormatTag = le::U16(f.data());
    fmt.nChannels = le::U16(f.data() + 2);
    fmt.nSamplesPerSec = le::U32(f.data() + 4);
    fmt.nAvgBytesPerSec = le::U32(f.data() + 8);
    fmt.nBlockAlign = le::U16(f.data() + 12);
    fmt.wBitsPerSample = le::U16(f.data() + 14);
    // Stays 0 for a 16-byte chunk because Body zeroes the buffer.
    fmt.cbSize = le::U16(f.data() + 16);
    Next(size);
    if (fmt.nChannels > 2) {
        reason = Format("It constains more than 2 channels (it says %d)", fmt.nChannels);
        return false;
    }
    // Also keeps the frame size in ImportWavSample, by which it divides, from being 0. One channel
    // of 4 bits gives 4 / 8 = 0 and is refused.
    if (fmt.nChannels * fmt.wBitsPerSample / 8 == 0) {
        reason = "Bad wave format: nChannels*wBitsPerSample is 0";
        return false;
    }
    if (fmt.wFormatTag != kWaveFormatPcm && fmt.wFormatTag != kWaveFormatIeeeFloat) {
        reason = "Bad wave format: wFormatTag must be either WAVE_FORMAT_PCM or "
                 "WAVE_FORMAT_IEEE_FLOAT";
        return false;
    }
    // Values of other sizes could not be played or saved.
    const uint16_t bits = fmt.wBitsPerSample;
    const bool readable = fmt.wFormatTag == kWaveFormatIeeeFloat
                              ? bits == 32
                              : bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!readable) {
        reason = Format("Bad wave format: %d bits per sample cannot be read", bits);
        return false;
    }
    reason.clear();
    return true;
}

void TWavChunks::ReadRest() {
    uint32_t id = 0, size = 0;
    // "cue " and "smpl" chunks may stand on either side of the data. Each sets loop anew, so the
    // later of the two decides whether there is one.
    while (Header(id, size)) {
        if (id == kCue)
            ReadCue(size);
        else if (id == kSmpl)
            ReadSmpl(size);
        else if (id == kData)
            ReadData(size);
        if (id == kData && size == 0) break; // the data reach to the end of the file
        Next(size);
    }
}

// A cue chunk is a count and 24 bytes per point, with the sample position in the last 4. The first
// two points are taken as start and end of the loop.
void TWavChunks::ReadCue(uint32_t size) {
    std::array<uint8_t, 4 + 2 * 24> cue;
    const size_t got = Body(cue, size);
    uint32_t points = le::U32(cue.data());
    const uint32_t fitting = size >= 4 ? (size - 4) / 24 : 0;
    // A count that does not agree with the chunk size is replaced by the points that fit: 52 bytes
    // hold (52 - 4) / 24 = 2.
    if (size < 4 || uint64_t{points} * 24 + 4 != size) points = fitting;
    loop = points >= 2 && got >= 4 + 2 * 24;
    if (!loop) return;
    loopStart = le::U32(cue.data() + 4 + 20);
    loopEnd = le::U32(cue.data() + 4 + 24 + 20);
}

// Each field is taken only if the bytes read reach it: key at 12, fine tune at 16, number of loops
// at 28, and start and end of the first loop at 44 and 48, hence 52 bytes for a loop.
void TWavChunks::ReadSmpl(uint32_t size) {
    std::array<uint8_t, 132> s;
    const size_t got = Body(s, size);
    if (got >= 16) rootKey = le::U32(s.data() + 12);
    if (got >= 20) fineTune = le::U32(s.data() + 16);
    loop = got >= 52 && le::U32(s.data() + 28) > 0;
    if (!loop) return;
    loopStart = le::U32(s.data() + 44);
    loopEnd = le::U32(s.data() + 48);
}

void TWavChunks::ReadData(uint32_t size) {
    haveData = true;
    dataStart = pos_ + 8;
    const int64_t available = std::max<int64_t>(0, end_ - dataStart);
    dataSize = size == 0 ? available : std::min<int64_t>(size, available);
    if (dataSize == 0) reason = "Missing wave data";
}

void ShowFailure(const std::string& fileName, const std::string& reason) {
    MessageRequest box;
    box.text = Format("%s\nReason: \n%s", fileName.c_str(), reason.c_str());
    box.caption = "Invalid audio file!";
    box.type = DlgType::Error;
    box.buttons = mbOK;
    Ui().ShowMessage(box);
}

std::string BaseName(const std::string& fileName) {
    return BareFileName(ExtractFileName(fileName)).substr(0, 20);
}

// Samples of the bank with the same names as the import (names compared ignoring case).
struct TSameNames {
    RSampleData* left = nullptr;
    RSampleData* right = nullptr;
    // A stereo import matches only when both halves exist; with one of them missing, new samples
    // are added.
    bool Found(bool stereo) const { return left && (!stereo || right); }
};

TSameNames FindSameNames(const TSf2Riff& bank, bool stereo, const std::string& leftName,
                         const std::string& rightName) {
    TSameNames found;
    const std::string l = LowerName(leftName), r = LowerName(rightName);
    for (const auto& s : bank.AllSamples) {
        if (!s || s->SampleType > 200) continue;
        const bool mono = s->SampleType == smpl::Mono;
        // A mono import looks only at mono samples and a stereo one only at the others; the first
        // match of each name wins.
        if (mono == stereo) continue;
        const std::string name = LowerName(s->SName);
        if (!found.left && name == l) found.left = s.get();
        if (stereo && !found.right && name == r) found.right = s.get();
    }
    return found;
}

// The "Replace sample" question: true to go on, with replace and keep set; false on Cancel.
bool AskReplace(const TSameNames& same, bool stereo, bool& replace, bool& keep) {
    replace = false;
    if (!same.Found(stereo)) {
        // With ask false no question is put, but the check box still counts for a new sample.
        keep = ReplaceSampleBox()({}, false).KeepTuning;
        return true;
    }
    if (ReplaceYesToAll()) {
        replace = true;
        keep = ReplaceSampleBox()({}, false).KeepTuning;
        return true;
    }
    const TReplaceSampleAnswer answer =
        ReplaceSampleBox()("A sample with the same name already exists. Replace?", true);
    keep = answer.KeepTuning;
    if (answer.Result == mrCancel) return false;
    if (answer.Result == mrYesToAll) ReplaceYesToAll() = true;
    replace = answer.Result == mrYes || answer.Result == mrYesToAll;
    return true;
}

// The bank owns the record. The pointer stays valid when AllSamples grows, so left can be held
// while right is appended.
RSampleData* AppendSample(TSf2Riff& bank) {
    bank.AllSamples.push_back(std::make_unique<RSampleData>());
    RSampleData* s = bank.AllSamples.back().get();
    s->Indx = static_cast<uint16_t>(bank.AllSamples.size() - 1);
    return s;
}

// The sample reads channel `channel` of every frame of the file's data.
void PointAtData(RSampleData& s, const TWavChunks& wav, const std::string& fileName,
                 uint32_t frames, int channel) {
    s.FreeWave();
    TsampleFile f;
    // With 16-bit stereo data at 44, channel 0 starts at 44 and channel 1 at 46; SmplSize is then
    // 4, the bytes of a whole frame.
    f.FPos = wav.dataStart + channel * (wav.fmt.wBitsPerSample / 8);
    f.sFormat = wav.fmt.wFormatTag;
    f.SmplSize = static_cast<uint16_t>(wav.fmt.nChannels * wav.fmt.wBitsPerSample / 8);
    f.sFilename = fileName;
    f.IsStereo = wav.fmt.nChannels == 2;
    s.sampleFile = f;
    s.NumSamples = frames;
    s.SampleRate = wav.fmt.nSamplesPerSec;
}

// A key outside 0..127 leaves OriginalKey as it is; FindRootKey can give one, as 12 * 8 + 24 + 11
// = 131 for "B8".
void SetTuning(RSampleData& s, int64_t rootKey, uint32_t fineTune, bool limitFine) {
    if (rootKey >= 0 && rootKey < 128) s.OriginalKey = static_cast<uint8_t>(rootKey);
    if (fineTune <= 100)
        s.Correction = static_cast<int8_t>(fineTune);
    else if (limitFine)
        s.Correction = 100;
}

} // namespace

TReplaceSampleBox& ReplaceSampleBox() {
    // The default answer is No, so without an installed window a name already in the bank leads to
    // an additional sample, unless ReplaceYesToAll is set.
    static TReplaceSampleBox box = [](const std::string&, bool) { return TReplaceSampleAnswer{}; };
    return box;
}

bool& ReplaceYesToAll() {
    static bool yesToAll = false;
    return yesToAll;
}

int FindRootKey(const std::string& fileName) {
    static const char* const notes[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                          "F#", "G",  "G#", "A",  "A#", "B"};
    const std::string name = ExtractFileName(fileName);
    int key = -1;
    size_t start = 0;
    while (start <= name.size()) {
        size_t stop = name.find_first_of(" ()-.[]_", start);
        if (stop == std::string::npos) stop = name.size();
        const std::string word = name.substr(start, stop - start);
        if (word.size() >= 2 && word.back() >= '1' && word.back() <= '8') {
            const std::string note = word.substr(0, word.size() - 1);
            // Case matters, and a later match overwrites an earlier one: "A2 F#4.wav" first gives
            // 57, then 12 * 4 + 24 + 6 = 78.
            for (int n = 0; n < 12; ++n)
                if (note == notes[n]) key = 12 * (word.back() - '0') + 24 + n;
        }
        start = stop + 1;
    }
    return key;
}

std::string AddSuffix(const std::string& name, const std::string& suffix) {
    std::string base = name;
    // "Grand Piano Soft C3" has 19 characters; without its blanks it has 16, so with "l" it
    // becomes "GrandPianoSoftC3l".
    if (base.size() > 18) {
        std::erase_if(base, [](char c) { return c == ' ' || c == '-' || c == '_'; });
        base.resize(std::min<size_t>(base.size(), 18));
    }
    return base + suffix;
}

bool CheckLoopPoints(int64_t start, int64_t end, int64_t numSamples) {
    // For 1000 points the end may lie from 9 to 998, and the start no later than the end.
    return start <= end && start <= numSamples - 2 && end > 8 && end <= numSamples - 2;
}

int ImportWavSample(TSf2Riff& bank, const std::string& fileName, RSampleData*& left,
                    RSampleData*& right) {
    left = right = nullptr;
    if (BankEditsLocked("ImportWavSample")) return 0;
    if (bank.AllSamples.size() >= kMaxBankSamples) {
        MessageDlg("Cannot add more samples!", DlgType::Error, mbOK);
        return 0;
    }
    TBankFile file;
    if (!file.Open(fileName)) {
        MessageDlg("Cannot open file!", DlgType::Error, mbOK);
        return 0;
    }
    const int nameKey = FindRootKey(fileName);
    TWavChunks wav(file);
    if (!wav.ReadFormat()) {
        ShowFailure(fileName, wav.reason);
        return 0;
    }
    bool stereo = wav.fmt.nChannels == 2;
    const std::string base = BaseName(fileName);
    const std::string leftName = stereo ? AddSuffix(base, "l") : base;
    const std::string rightName = AddSuffix(base, "r");
    const TSameNames same = FindSameNames(bank, stereo, leftName, rightName);
    bool replace = false, keep = false;
    if (!AskReplace(same, stereo, replace, keep)) return 0;

    wav.ReadRest();
    if (!wav.haveData || wav.dataSize == 0) {
        ShowFailure(fileName, wav.reason.empty() ? "Unspecified error reading file" : wav.reason);
        return 0;
    }
    const uint32_t frameBytes = wav.fmt.nChannels * wav.fmt.wBitsPerSample / 8u;
    // An incomplete last frame is dropped, and the cap keeps the count within the 32 bits of
    // NumSamples. 24-bit stereo has 6-byte frames, so 1000 bytes give 166.
    const int64_t frames = std::min<int64_t>(wav.dataSize / frameBytes, UINT32_MAX);
    if (frames == 0) {
        ShowFailure(fileName, "Missing wave data");
        return 0;
    }
    // A stereo file over a sample without partner: that sample plays the left channel.
    if (replace && stereo && !same.left->SampleLink) stereo = false;
    // The check at the top made sure of one free place; a new stereo pair needs two.
    if (!replace && bank.AllSamples.size() + (stereo ? 2 : 1) > kMaxBankSamples) {
        MessageDlg("Cannot add more samples!", DlgType::Error, mbOK);
        return 0;
    }
    // replace is set only when FindSameNames found what the import needs, so these pointers are
    // not null.
    left = replace ? same.left : AppendSample(bank);
    if (stereo) right = replace ? same.right : AppendSample(bank);
    PointAtData(*left, wav, fileName, static_cast<uint32_t>(frames), 0);
    if (stereo) {
        PointAtData(*right, wav, fileName, static_cast<uint32_t>(frames), 1);
        left->SName = leftName;
        left->SampleType = smpl::Left;
        left->SampleLink = right;
        right->SName = rightName;
        right->SampleType = smpl::Right;
        right->SampleLink = left;
    } else {
        left->SName = base;
        left->SampleType = smpl::Mono;
    }

    // A key in the file name outranks the one in the file.
    const int64_t rootKey = nameKey >= 0 ? nameKey : wav.rootKey;
    // Needs NumSamples of the new data, so PointAtData has to run first.
    const bool loop = wav.loop && CheckLoopPoints(wav.loopStart, wav.loopEnd, left->NumSamples);
    for (RSampleData* s : {left, right}) {
        if (!s || (s == right && right == left)) continue;
        s->Changed = false;
        if (!keep) SetTuning(*s, rootKey, wav.fineTune, s == right);
        if (loop) {
            s->Startloop = static_cast<uint32_t>(wav.loopStart);
            s->Endloop = static_cast<uint32_t>(wav.loopEnd);
        } else if (!CheckLoopPoints(s->Startloop, s->Endloop, s->NumSamples)) {
            // A replaced sample's old loop that does not fit the new data.
            s->Startloop = s->Endloop = 0;
        }
    }
    bank.FChanged = true;
    return stereo ? 2 : 1;
}

} // namespace tv
