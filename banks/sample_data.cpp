// Loading a sample's wave data on demand. Each call reads through a file handle of its own,
// so render threads may load beside the window thread; the data are published once.
#include "banks/sample_data.h"

#include "platform/log.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <new>

namespace tv {

namespace {

// For these types FileOfs is already a byte position in the bank's file. For the others it counts
// 16-bit values from SampleFPos, so OwnFileSource doubles it.
bool OwnFileHoldsBytePositions(uint8_t fileType) {
    return fileType == ftype::Dls || fileType == ftype::Gig || fileType == ftype::Bank404;
}

// The extracted SoundFont of an sfArk bank lies beside the archive, named ".sf2".
std::string OwnFileName(const TSf2Riff& bank) {
    if (bank.FileType != ftype::SfArk) return bank.FileName;
    return std::filesystem::path(bank.FileName).replace_extension(".sf2").string();
}

bool OtherFileSource(const RSampleData& s, TWaveSource& src) {
    const TsampleFile& f = *s.sampleFile;
    if (f.Ftype == TFileTypes::OFFLINE) return false;
    const int channels = f.IsStereo ? 2 : 1;
    // SmplSize is the size of a whole frame, so it must divide evenly among the channels: 6 with
    // stereo gives 3-byte values, while 0, or 3 with stereo, is refused.
    if (f.SmplSize == 0 || f.SmplSize % channels) return false;
    const int valueBytes = f.SmplSize / channels;
    if (valueBytes > 4) return false;
    src.FileName = f.sFilename;
    src.Position = f.FPos;
    src.Layout.Frames = s.NumSamples;
    src.Layout.ValueBytes = static_cast<uint8_t>(valueBytes);
    src.Layout.Channels = static_cast<uint8_t>(channels);
    // Only an interleaved stereo sample plays both channels; the channel samples of a pair
    // each read their own value of every frame.
    src.Layout.AllChannels = s.SampleType == smpl::StereoInterleaved;
    // Only 4-byte values can be float; narrower ones are read as integers whatever sFormat says.
    src.Layout.Float = valueBytes == 4 && f.sFormat != 1;
    return true;
}

void OwnFileSource(const TSf2Riff& bank, const RSampleData& s, TWaveSource& src) {
    src.FileName = OwnFileName(bank);
    // With SampleFPos 1000 and FileOfs 50, a type that counts values starts at byte 1100. FileOfs
    // is widened before the doubling so that a large offset cannot overflow 32 bits.
    src.Position = OwnFileHoldsBytePositions(bank.FileType)
                       ? static_cast<int64_t>(s.FileOfs)
                       : bank.SampleFPos + 2 * static_cast<int64_t>(s.FileOfs);
    TWaveLayout& l = src.Layout;
    l.Frames = s.NumSamples;
    if (bank.FileType == ftype::Gig) {
        l.ValueBytes = s.SmplSize == 3 ? 3 : 2;
        if (s.SampleType == smpl::StereoInterleaved) l.Channels = 2;
    } else if (bank.FileType == ftype::Dls && s.SmplSize == 1) {
        l.ValueBytes = 1; // an 8-bit DLS wave, widened to 16 bits
    } else if (bank.FileType == ftype::Wav && !bank.WavFmts.empty()) {
        // The WAV bank counts values of every channel; the format gives their size.
        const TWaveFormatEx& fmt = bank.WavFmts.front();
        // The width is not checked here: 24 bits give 3, but 4 bits give 0, which FindWaveSource
        // then refuses.
        l.ValueBytes = static_cast<uint8_t>(fmt.wBitsPerSample / 8);
        l.Float = fmt.wFormatTag == 3;
    }
}

int16_t Value16(const uint8_t* p, const TWaveLayout& l) {
    switch (l.ValueBytes) {
    case 1:
        return Wave8To16(p[0]);
    case 2:
        return static_cast<int16_t>(p[0] | (p[1] << 8));
    case 3:
        return Wave24To16(p);
    // Both source functions lead to widths of 1 to 4 only, so this case means 4 bytes.
    default: {
        uint32_t u = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
        if (l.Float) return FloatTo16(std::bit_cast<float>(u));
        return Wave32To16(static_cast<int32_t>(u));
    }
    }
}

// Whether the file holds every byte the layout needs (and the values fit in memory's
// address range); a short file is logged for GigaSampler banks.
bool FitsInFile(const TSf2Riff& bank, const TWaveSource& src, const TBankFile& file) {
    const uint64_t wanted = src.Layout.BytesNeeded();
    // A position past the end of the file gives a negative difference. It is raised to 0 so that
    // the unsigned comparison below does not see a huge size.
    const int64_t available = std::max<int64_t>(0, file.Size() - src.Position);
    if (src.Position >= 0 && wanted <= static_cast<uint64_t>(available) && wanted <= SIZE_MAX / 2 &&
        uint64_t{src.Layout.Frames} * 2 <= SIZE_MAX / sizeof(int16_t))
        return true;
    if (bank.FileType == ftype::Gig)
        ods("GetRSampleDataWav, GIGA: bad readsize %d<%d",
            static_cast<int>(std::min<int64_t>(available, INT32_MAX)),
            static_cast<int>(std::min<uint64_t>(wanted, INT32_MAX)));
    return false;
}

// Reads and converts the values; the caller has checked FitsInFile.
bool ReadWave(const TWaveSource& src, const TBankFile& file, int16_t* out) {
    const TWaveLayout& l = src.Layout;
    const uint64_t wanted = l.BytesNeeded();
    const size_t n = static_cast<size_t>(wanted);
    // Here the file's bytes already are the wanted values, so they go straight into out without a
    // temporary. Two-byte stereo of which one channel is used must be decoded, because out has
    // room for one value per frame.
    const bool direct = std::endian::native == std::endian::little && l.ValueBytes == 2 &&
                        (l.AllChannels || l.Channels == 1);
    if (direct) return file.ReadAt(src.Position, out, n) == n;
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(n);
    } catch (const std::bad_alloc&) {
        if (l.ValueBytes == 3)
            MessageDlg("Out of memory! Sample size (24 bit) is too large. " + src.FileName,
                       DlgType::Error, mbOK);
        return false;
    }
    if (file.ReadAt(src.Position, bytes.data(), n) != n) return false;
    DecodeWave(bytes.data(), l, out);
    return true;
}

} // namespace

// Both conditions count: a record on a sample of, say, a GigaSampler bank is ignored and the
// bank's own file is read.
bool UsesOtherFileRecord(const TSf2Riff& bank, const RSampleData& s) {
    if (!s.sampleFile) return false;
    switch (bank.FileType) {
    case ftype::Sf2:
    case ftype::SfArk:
    case ftype::Group:
    case ftype::Sfz:
        return true;
    default:
        return false;
    }
}

uint64_t TWaveLayout::BytesNeeded() const {
    if (Frames == 0) return 0;
    if (AllChannels) return uint64_t{Frames} * FrameBytes();
    // Three frames of 16-bit stereo with one channel used need 2 * 4 + 2 = 10 bytes, not 12. A
    // channel sample that starts one value into the first frame therefore does not ask for bytes
    // past the last frame. The test for 0 above keeps Frames - 1 from wrapping.
    return uint64_t{Frames - 1} * FrameBytes() + ValueBytes;
}

bool FindWaveSource(const TSf2Riff& bank, const RSampleData& sample, TWaveSource& source) {
    // The reset keeps a reused source from carrying over old layout values; after a false return
    // it may be partly filled.
    source = TWaveSource{};
    if (sample.SampleType >= smpl::RomFirst) return false;
    if (UsesOtherFileRecord(bank, sample)) return OtherFileSource(sample, source);
    OwnFileSource(bank, sample, source);
    return source.Layout.ValueBytes >= 1 && source.Layout.ValueBytes <= 4;
}

size_t WaveValueCount(const TSf2Riff& bank, const RSampleData& sample) {
    TWaveSource src;
    return FindWaveSource(bank, sample, src) ? src.Layout.ValueCount() : 0;
}

int16_t Wave32To16(int32_t v) {
    // The division can reach 32768 for the largest input, one more than int16_t holds, hence the
    // clamp.
    return static_cast<int16_t>(std::clamp<int32_t>(v / 65535, -32768, 32767));
}

int16_t FloatTo16(float x) {
    // NaN must be replaced first, since clamp would pass it through and its conversion to an
    // integer is undefined. An input of -1 gives -32767, so -32768 is not produced.
    if (std::isnan(x)) x = 1.0f;
    x = std::clamp(x, -1.0f, 1.0f);
    return static_cast<int16_t>(std::nearbyint(x * 32767.0f));
}

void DecodeWave(const uint8_t* bytes, const TWaveLayout& l, int16_t* out) {
    const size_t frameBytes = l.FrameBytes();
    const int perFrame = l.AllChannels ? l.Channels : 1;
    for (uint32_t f = 0; f < l.Frames; ++f) {
        const uint8_t* frame = bytes + f * frameBytes;
        for (int c = 0; c < perFrame; ++c)
            *out++ = Value16(frame + c * l.ValueBytes, l);
    }
}

// A span with a non-null pointer selects buffer mode: the values are read from the file even if
// the sample is loaded, and the sample is left alone. Otherwise the data are loaded into the
// sample once. A null SD counts as success.
bool TSf2Riff::GetRSampleDataWav(RSampleData* SD, std::span<int16_t> buffer) {
    if (!SD) return true;
    const bool toBuffer = buffer.data() != nullptr;
    if (!toBuffer && SD->Wave()) return true;
    TWaveSource src;
    bool loaded = false;
    if (FindWaveSource(*this, *SD, src)) {
        TBankFile file;
        if (!file.Open(src.FileName)) {
            // The user is told only when the bank's own file cannot be opened; a missing file
            // named by a sample's record just returns false.
            if (!UsesOtherFileRecord(*this, *SD))
                MessageDlg("Could not open the file \"" + src.FileName + "\". Any idea why?",
                           DlgType::Error, mbOK);
            return false;
        }
        const size_t count = src.Layout.ValueCount();
        if (!FitsInFile(*this, src, file)) {
            loaded = false;
        } else if (toBuffer) {
            // The size is tested before reading, so a buffer that is too small is not written to.
            loaded = buffer.size() >= count && ReadWave(src, file, buffer.data());
        } else {
            try {
                // The array belongs to this call until it is completely read; after a failed read
                // it is dropped and nothing is published.
                auto wave = std::make_unique<TWaveArr>(count);
                loaded = ReadWave(src, file, wave->data());
                // Another thread may have published first; its data are as good.
                if (loaded) SD->SetWave(std::move(wave));
            } catch (const std::bad_alloc&) {
                loaded = false;
            }
        }
    }
    if (!loaded) ods("Failed to get WAV data: " + SD->SName);
    return loaded;
}

} // namespace tv
