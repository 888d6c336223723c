/*
 * Serializes a bank into a RIFF file in one forward pass. WriteSf2File calls WriteFile through
 * WriteResult, which turns a thrown WriteStop into the returned code. The INFO list, the sample
 * data and the record chunks go through one TFileOut, whose position counter supplies the sizes
 * patched in once a list is complete. Sample headers are built before the sample data, because
 * their total gives the chunk sizes and their starts place the 24-bit low bytes, yet they are
 * written last. The bank is changed on the way, so it is not a read-only input.
 */
#include "banks/sf2_file_write.h"

#include "banks/sample_data.h"
#include "banks/save_hooks.h"
#include "banks/sf2_writer_chunks.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tv {

// The 16-bit points go from memory to the file without byte swapping, which gives RIFF's
// little-endian order only on such a machine.
static_assert(std::endian::native == std::endian::little, "wave data are written as stored");

namespace {

// The largest value a 32-bit size field can hold, one less than 4 GB.
constexpr uint64_t k4GB = 0xFFFFFFFFull;

// A failure that ends the write with a result code.
struct WriteStop {
    int code;
};

// Sequential writes through a small buffer, with 64-bit positions and size patches.
class TFileOut {
public:
    explicit TFileOut(int fd) : fd_(fd) { buffer_.reserve(kBuffer); }

    uint64_t Position() const { return pos_; }
    // Older buffered bytes go out first when the new ones do not fit, which keeps the order; a
    // block of 64 KB or more then bypasses the buffer. pos_ also counts bytes still buffered, so
    // it is the logical end of the file.
    void Bytes(const void* data, size_t n) {
        const char* p = static_cast<const char*>(data);
        if (buffer_.size() + n > kBuffer) Flush();
        if (n >= kBuffer) {
            WriteAll(p, n);
        } else {
            buffer_.append(p, n);
        }
        pos_ += n;
    }
    void Text(std::string_view s) { Bytes(s.data(), s.size()); }
    void U32(uint32_t v) {
        std::string s;
        AppendU32(s, v);
        Text(s);
    }
    void Zeros(uint64_t n) {
        static const char zeros[4096] = {};
        while (n) {
            const size_t k = static_cast<size_t>(std::min<uint64_t>(n, sizeof zeros));
            Bytes(zeros, k);
            n -= k;
        }
    }
    // Writes a 32-bit value at an earlier position.
    void PatchU32(uint64_t at, uint32_t v) {
        // The flush must come first: a size field still in the buffer would later be written over
        // the patch. pwrite64 leaves the descriptor's offset alone, so the next write still
        // appends.
        Flush();
        std::string s;
        AppendU32(s, v);
        if (::pwrite64(fd_, s.data(), 4, static_cast<off64_t>(at)) != 4) throw WriteStop{16};
    }
    // The destructor does not do this: bytes left in the buffer are lost unless the last call is
    // this one or PatchU32.
    void Flush() {
        if (!buffer_.empty()) WriteAll(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

private:
    static constexpr size_t kBuffer = 64 * 1024;
    void WriteAll(const char* p, size_t n) {
        while (n) {
            // A write may take only part of the block, so the loop advances by what was taken. An
            // interrupted call is repeated; a result of 0 counts as failure, which keeps the loop
            // from spinning.
            ssize_t w = ::write(fd_, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) throw WriteStop{16};
            p += w;
            n -= static_cast<size_t>(w);
        }
    }
    int fd_;
    uint64_t pos_ = 0;
    std::string buffer_;
};

bool Is204(const TSf2Riff& bank) {
    return bank.ifil.wMajor == 2 && bank.ifil.wMinor == 4;
}

// One INFO text: id, even size, the text with its zero byte and a pad byte when needed.
void fWriteStr(TFileOut& out, const char* id, const std::string& text, size_t limit = 256) {
    if (text.empty()) return;
    // Longer texts would be refused by a reader.
    std::string t = text.substr(0, std::min(text.find('\0'), limit - 1));
    if (t.empty()) return;
    // Room for the zero byte, rounded up to even: 3 characters give 4, 4 characters give 6. At the
    // limit of 256, at most 255 characters remain and the size is 256.
    const size_t size = (t.size() + 2) & ~size_t{1};
    out.Text(id);
    out.U32(static_cast<uint32_t>(size));
    out.Text(t);
    out.Zeros(size - t.size());
}

void WriteInfo(TSf2Riff& bank, TFileOut& out, const std::string& targetName) {
    out.Text("RIFF");
    out.U32(0);
    out.Text("sfbk");
    out.Text("LIST");
    out.U32(0);
    out.Text("INFO");
    out.Text("ifil");
    out.U32(4);
    std::string v;
    AppendU16(v, bank.ifil.wMajor);
    AppendU16(v, bank.ifil.wMinor);
    out.Text(v);
    // fWriteStr skips empty texts, so no "irom" chunk is written; the change stays in the bank
    // afterwards.
    if (bank.IROM == "NONE") bank.IROM.clear();
    fWriteStr(out, "INAM", ExtractFileName(targetName));
    fWriteStr(out, "isng", bank.ISNG);
    fWriteStr(out, "IPRD", bank.IPRD);
    fWriteStr(out, "ISFT", bank.ISFT);
    fWriteStr(out, "ICOP", bank.ICOP);
    fWriteStr(out, "irom", bank.IROM);
    fWriteStr(out, "ICRD", bank.ICRD);
    fWriteStr(out, "IENG", bank.IENG);
    fWriteStr(out, "ICMT", bank.ICMT, 65536);
    // The list size sits at byte 16, behind four 4-byte fields, and counts everything from byte
    // 20, "INFO" included.
    out.PatchU32(16, static_cast<uint32_t>(out.Position() - 20));
}

class TSampleWriter {
public:
    TSampleWriter(TSf2Riff& bank, TFileOut& out, const std::vector<sfSample>& shdr, bool progress,
                  int64_t oldChunkSize)
        : bank_(bank), out_(out), shdr_(shdr), progress_(progress), oldChunkSize_(oldChunkSize) {}

    // "smpl" data; false when a sample cannot be loaded or the user aborts.
    bool WriteSamples();
    // "sm24" data of size bytes.
    void WriteSm24(uint64_t size);

private:
    bool WriteOne(RSampleData& s);
    bool CopyOldSm24(const RSampleData& s, uint8_t* out);

    TSf2Riff& bank_;
    TFileOut& out_;
    const std::vector<sfSample>& shdr_;
    bool progress_;
    int64_t oldChunkSize_;
    std::vector<int16_t> buffer_;
};

// The "smpl" size is already in the file and is not patched later, so the bytes written here must
// add up to it.
bool TSampleWriter::WriteSamples() {
    const int n = static_cast<int>(bank_.AllSamples.size());
    size_t longest = 0;
    for (const auto& s : bank_.AllSamples)
        if (HasWrittenData(*s) && !(s->Wave() && s->Wave()->size() >= s->NumSamples))
            longest = std::max(longest, WaveValueCount(bank_, *s));
    // One buffer serves each sample that has to be read from a file; WriteOne refuses a sample
    // that needs more.
    buffer_.resize(longest);
    if (progress_) BankSaveHooks().ProgressLabel(Format("Writing %d samples", n));
    for (int i = 0; i < n; ++i) {
        RSampleData& s = *bank_.AllSamples[i];
        if (progress_) {
            BankSaveHooks().ProgressLabel(Format("%d of %d samples", i + 1, n));
            BankSaveHooks().ProgressPosition(i + 1, n);
            Ui().ProcessMessages();
            if (BankSaveHooks().ProgressAborted()) return false;
        }
        if (s.SampleType >= smpl::RomFirst) {
            ods("Skipping ROM sample %d", i);
            continue;
        }
        // An empty sample gets no trailing zeros either.
        if (s.NumSamples == 0) continue;
        if (!WriteOne(s)) {
            ods("WriteSamples: No sample data");
            return false;
        }
    }
    return true;
}

bool TSampleWriter::WriteOne(RSampleData& s) {
    // Data in memory are the newest (wave edits); otherwise they come from where they lie.
    const TWaveArr* wave = s.Wave();
    const int16_t* data = nullptr;
    if (wave && wave->size() >= s.NumSamples) {
        data = wave->data();
    } else {
        const size_t count = WaveValueCount(bank_, s);
        if (count < s.NumSamples || count > buffer_.size()) return false;
        if (!bank_.GetRSampleDataWav(&s, std::span<int16_t>(buffer_.data(), count))) return false;
        data = buffer_.data();
    }
    out_.Bytes(data, size_t{s.NumSamples} * 2);
    // 64 bytes are 32 zero points between this sample and the next.
    out_.Zeros(64);
    return true;
}

// The "sm24" bytes an unchanged sample had in the file the bank was read from.
bool TSampleWriter::CopyOldSm24(const RSampleData& s, uint8_t* out) {
    // Old low bytes fit only points that still come unedited from this bank's own file.
    if (bank_.FileType != ftype::Sf2 || s.sampleFile || s.wChanged || bank_.SampleFPos24 <= 0)
        return false;
    // The old chunk size is in bytes and holds two per point: FileOfs 1000 with 500 points needs
    // at least 3000 bytes.
    if (uint64_t{s.FileOfs} + s.NumSamples > static_cast<uint64_t>(oldChunkSize_ / 2)) return false;
    TBankFile file;
    if (!file.Open(bank_.FileName)) return false;
    // "sm24" has one byte per point, so FileOfs is added without doubling.
    return file.ReadAt(bank_.SampleFPos24 + s.FileOfs, out, s.NumSamples) == s.NumSamples;
}

// q is the next byte to write, counted in points. With 100 points at start 0 and the next start at
// 132, 32 zeros fill the gap. Starts must rise in AllSamples order, since start - q is unsigned.
void TSampleWriter::WriteSm24(uint64_t size) {
    uint64_t q = 0;
    for (size_t i = 0; i < bank_.AllSamples.size(); ++i) {
        RSampleData& s = *bank_.AllSamples[i];
        const uint64_t start = shdr_[i].dwStart;
        // A skipped sample leaves q alone, so the next Zeros call covers its range and the chunk
        // still ends at exactly size bytes.
        if (!HasWrittenData(s) || start + s.NumSamples > size) continue;
        out_.Zeros(start - q);
        if (s.WaveX.size() >= s.NumSamples) {
            out_.Bytes(s.WaveX.data(), s.NumSamples);
        } else {
            std::vector<uint8_t> low(s.NumSamples);
            // The fill also wipes what a short read may have left; with zero low bytes the sample
            // keeps its 16-bit values.
            if (!CopyOldSm24(s, low.data())) std::fill(low.begin(), low.end(), 0);
            out_.Bytes(low.data(), low.size());
        }
        q = start + s.NumSamples;
    }
    out_.Zeros(size - q);
}

// One "pdta" sub-chunk; an abort afterwards stops with abortCode.
template <class R>
void WriteSubChunk(TFileOut& out, const char* id, const std::vector<R>& records, bool progress,
                   int& step, int abortCode) {
    const std::string bytes = EncodeRecords(records);
    out.Text(id);
    out.U32(static_cast<uint32_t>(bytes.size()));
    out.Text(bytes);
    if (!progress) return;
    BankSaveHooks().ProgressPosition(++step, 10);
    Ui().ProcessMessages();
    // The chunk has been handed over by now; the code tells after which one the user aborted.
    if (BankSaveHooks().ProgressAborted()) throw WriteStop{abortCode};
}

void WriteFile(TSf2Riff& bank, TFileOut& out, const std::string& targetName, bool progress) {
    WriteInfo(bank, out, targetName);

    TPdtaChunks chunks;
    const uint64_t D = CreateSHDR(bank, chunks.RawShdr);
    if (D == 0) throw WriteStop{2};
    const bool with24 = Is204(bank);
    // One byte per point, rounded up to even: D = 202 gives 101 points and S = 102, D = 200 gives
    // S = 100.
    const uint64_t S = with24 ? ((D / 2 + 1) & ~uint64_t{1}) : 0;
    // The 12 bytes are "sdta" plus the id and size of "smpl"; the 8 are the id and size of "sm24".
    const uint64_t listSize = D + 12 + (with24 ? S + 8 : 0);
    if (listSize > k4GB) throw WriteStop{20};
    out.Text("LIST");
    out.U32(static_cast<uint32_t>(listSize));
    out.Text("sdta");
    out.Text("smpl");
    out.U32(static_cast<uint32_t>(D));
    // Describes the file the bank was read from, and bounds the reads in CopyOldSm24.
    const int64_t oldChunkSize = bank.SampleChunkSize;
    TSampleWriter samples(bank, out, chunks.RawShdr, progress, oldChunkSize);
    if (!samples.WriteSamples()) throw WriteStop{3};
    if (with24) {
        out.Text("sm24");
        out.U32(static_cast<uint32_t>(S));
        samples.WriteSm24(S);
    }
    int step = 0;
    if (progress) {
        Ui().ProcessMessages();
        if (BankSaveHooks().ProgressAborted()) throw WriteStop{4};
        BankSaveHooks().ProgressLabel("Writing data...");
        BankSaveHooks().ProgressPosition(0, 10);
    }

    out.Text("LIST");
    const uint64_t pdtaAt = out.Position();
    out.U32(0);
    out.Text("pdta");
    // Layers name instruments by IIndx: renumber before the preset records take them.
    CheckInstIndexes(bank);
    if (!Create_PHDR1_PBAG1_PGEN1(bank, chunks)) throw WriteStop{5};
    WriteSubChunk(out, "phdr", chunks.PHDR, progress, step, 6);
    WriteSubChunk(out, "pbag", chunks.RawPbag, progress, step, 7);
    WriteSubChunk(out, "pmod", chunks.RawPmod, progress, step, 8);
    WriteSubChunk(out, "pgen", chunks.RawPgen, progress, step, 9);
    if (!Create_INST1_IBAG1_IGEN1(bank, chunks)) throw WriteStop{10};
    WriteSubChunk(out, "inst", chunks.RawInst, progress, step, 11);
    WriteSubChunk(out, "ibag", chunks.RawIbag, progress, step, 12);
    WriteSubChunk(out, "imod", chunks.RawImod, progress, step, 13);
    WriteSubChunk(out, "igen", chunks.RawIgen, progress, step, 14);
    WriteSubChunk(out, "shdr", chunks.RawShdr, progress, step, 15);

    const uint64_t end = out.Position();
    // The earlier limit covered the sample list alone; the whole length is known only here.
    if (end - 8 > k4GB) throw WriteStop{21};
    out.PatchU32(pdtaAt, static_cast<uint32_t>(end - pdtaAt - 4));
    out.PatchU32(4, static_cast<uint32_t>(end - 8));
    out.Flush();
    // Reached only after all writes succeeded, so a failed save leaves the old size in place.
    bank.SampleChunkSize = static_cast<int64_t>(D);
}

} // namespace

namespace {

std::atomic<int> lastWriteError{0};

// Exceptions end here. One that is not a WriteStop, such as failed memory allocation for a sample,
// is logged and reported as 16.
int WriteResult(TSf2Riff& bank, int fd, const std::string& targetName, bool progress) {
    TFileOut out(fd);
    try {
        WriteFile(bank, out, targetName, progress);
        return 0;
    } catch (const WriteStop& stop) {
        return stop.code;
    } catch (const std::exception& e) {
        ods("Save: %s", e.what());
        return 16;
    }
}

} // namespace

int WriteSf2File(TSf2Riff& bank, int fd, const std::string& targetName, bool progress) {
    const int result = WriteResult(bank, fd, targetName, progress);
    // A success does not reset the stored code, so an earlier failure stays readable.
    if (result != 0) lastWriteError = result;
    return result;
}

int LastSf2WriteError() {
    return lastWriteError;
}

} // namespace tv
