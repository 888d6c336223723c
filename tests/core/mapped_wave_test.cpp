// The memory-mapped file and the WAVE header reader.
#include "core/memory_mapped_file.h"
#include "core/wave_info.h"
#include "tests/core/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {
namespace {

using test::NewTempFolder;
using test::PutFile;

// Returns the message of the exception, or an empty string if none is thrown. The action is a
// plain function pointer, so a lambda passed here cannot capture anything.
std::string ErrorOf(TMemoryMappedFile& f, void (*action)(TMemoryMappedFile&)) {
    try {
        action(f);
    } catch (const EMemoryMappedFile& e) {
        return e.what();
    }
    return {};
}

TEST(MemoryMappedFileTest, MapsReadOnlyAndIgnoresNameWhileActive) {
    const std::string dir = NewTempFolder();
    const std::string path = PutFile(dir + "a.bin", "hello");
    TMemoryMappedFile f;
    EXPECT_EQ(f.AccessMode(), amReadWrite);
    EXPECT_EQ(f.CreationDistribution(), cdOpenAlways);
    EXPECT_EQ(f.ShareMode(), smRead);
    f.SetAccessMode(amRead);
    f.SetCreationDistribution(cdOpenExisting);
    f.SetFileName(path);
    // The size is known as soon as the name is set, before the file is mapped.
    EXPECT_EQ(f.Size(), 5u);
    f.Open();
    ASSERT_TRUE(f.Active());
    EXPECT_EQ(std::memcmp(f.FileData(), "hello", 5), 0);
    // A new name while the view is open would no longer match the mapped data, so the call is
    // ignored and name and size stay those of a.bin.
    f.SetFileName(PutFile(dir + "b.bin", "other text"));
    EXPECT_EQ(f.FileName(), path);
    EXPECT_EQ(f.Size(), 5u);
    f.Flush();
    f.Close();
    EXPECT_FALSE(f.Active());
    EXPECT_EQ(f.FileData(), nullptr);
}

TEST(MemoryMappedFileTest, WritesThroughTheView) {
    const std::string path = PutFile(NewTempFolder() + "w.bin", "abc");
    {
        TMemoryMappedFile f;
        f.SetFileName(path);
        f.Open();
        static_cast<char*>(f.FileData())[1] = 'X';
        f.Flush();
    }
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "aXc");
}

TEST(MemoryMappedFileTest, Failures) {
    const std::string dir = NewTempFolder();
    TMemoryMappedFile empty;
    empty.SetFileName(PutFile(dir + "empty.bin", ""));
    // Setting the name of an empty file works; only the mapping fails, as mmap refuses a length of
    // 0 with error 22 (EINVAL).
    EXPECT_EQ(ErrorOf(empty, [](TMemoryMappedFile& f) { f.Open(); }),
              "CreateFileMapping failed with Error Code: 22");
    EXPECT_FALSE(empty.Active());

    TMemoryMappedFile missing;
    missing.SetCreationDistribution(cdOpenExisting);
    // SetFileName already opens the file, so error 2 (ENOENT) is thrown there and not in Open. The
    // name is stored only on success and stays empty.
    EXPECT_EQ(
        ErrorOf(missing, [](TMemoryMappedFile& f) { f.SetFileName("/no/such/folder/x.wav"); }),
        "CreateFile failed with Error Code: 2");
    EXPECT_EQ(missing.FileName(), "");

    // A sparse file of 5 GB.
    const std::string big = dir + "big.bin";
    const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY | O_LARGEFILE, 0644);
    ASSERT_GE(fd, 0);
    // 5ll << 30 is 5368709120 bytes. Cut to 32 bits it would look like a valid 1 GiB file, so the
    // limit has to be tested on the full 64-bit size. Extending the file this way writes no data.
    ASSERT_EQ(::ftruncate64(fd, 5ll << 30), 0);
    ::close(fd);
    TMemoryMappedFile huge2;
    std::string error;
    // Written out instead of calling ErrorOf because the action needs the local path.
    try {
        huge2.SetFileName(big);
    } catch (const EMemoryMappedFile& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "Files larger than 4gig not supported");
    EXPECT_EQ(huge2.FileName(), "");
    EXPECT_EQ(huge2.Size(), 0u);
}

// --- WAVE headers ---

void Le(std::string& s, uint32_t v, int bytes) {
    // Appends the low bytes of v, lowest first, as RIFF numbers are stored: 44100 is 0xAC44 and
    // becomes 44 AC 00 00. The shift binds tighter than the mask, so each round picks one byte.
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>(v >> (8 * i) & 0xFF);
}

// The size field holds the length without padding, while an odd body is followed by a zero byte.
// "INFOdata!" is stored as size 9 but takes up 10 bytes.
std::string Chunk(const std::string& id, const std::string& body) {
    std::string s = id;
    Le(s, static_cast<uint32_t>(body.size()), 4);
    s += body;
    if (body.size() & 1) s += '\0';
    return s;
}

// Builds the body of a fmt chunk for 44100 Hz. Sizes above 16 are filled with zeros, so extension
// fields are all 0.
std::string Fmt(uint16_t tag, uint16_t channels, uint16_t bits, size_t size = 16) {
    std::string f;
    Le(f, tag, 2);
    Le(f, channels, 2);
    Le(f, 44100, 4);
    // Calculated in 64 bits and then cut to the field's width, so the absurd formats used further
    // down can still be written. With 8193 channels of 64 bits the frame is 65544 bytes, and its
    // 16-bit field holds only 8.
    Le(f, static_cast<uint32_t>(44100ull * channels * bits / 8), 4);
    Le(f, static_cast<uint32_t>(uint64_t{channels} * bits / 8), 2);
    Le(f, bits, 2);
    f.resize(size, '\0');
    return f;
}

std::string Wave(const std::string& chunks) {
    std::string s = "RIFF";
    // The RIFF size covers the word "WAVE" (4 bytes) and the chunks, but not the first 8 bytes of
    // the file.
    Le(s, static_cast<uint32_t>(chunks.size() + 4), 4);
    return s + "WAVE" + chunks;
}

// Gathers what one GetWaveInfo call returns. The offset is where the sample data starts, counted
// from the beginning of the file.
struct Info {
    bool ok = false;
    TWaveFormatEx format;
    uint32_t size = 0;
    int32_t offset = 0;
};

Info Read(const std::string& path) {
    Info i;
    i.ok = GetWaveInfo(path, i.format, i.size, i.offset);
    return i;
}

// Reads files made by another program, so the reader is not measured only against the builders
// above. The sox command must be installed.
TEST(WaveInfoTest, FilesWrittenBySox) {
    const std::string dir = NewTempFolder();
    struct Case {
        const char* args;
        uint16_t tag, bits;
    } cases[] = {{"-b 16", 1, 16}, {"-b 24", 1, 24}, {"-e floating-point -b 32", 3, 32}};
    for (const Case& c : cases) {
        const std::string path = dir + "sox" + std::to_string(c.bits) + ".wav";
        const std::string cmd = std::string("sox -q -n -r 22050 -c 2 ") + c.args + " " + path +
                                " synth 0.1 sine 440 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        const Info i = Read(path);
        ASSERT_TRUE(i.ok) << c.args;
        EXPECT_EQ(i.format.nChannels, 2);
        EXPECT_EQ(i.format.nSamplesPerSec, 22050u);
        EXPECT_EQ(i.format.wBitsPerSample, c.bits);
        // The writer may choose the extensible header for the same samples, so both tags are
        // accepted.
        EXPECT_TRUE(i.format.wFormatTag == c.tag || i.format.wFormatTag == kWaveFormatExtensible);
        // 22050 Hz for 0.1 seconds is 2205 frames; with two channels of 24 bits that makes 2205 *
        // 2 * 3 = 13230 bytes.
        EXPECT_EQ(i.size, 2205u * 2 * c.bits / 8);
        std::string bytes;
        ReadWholeFile(path, bytes);
        EXPECT_EQ(i.offset + static_cast<int64_t>(i.size), static_cast<int64_t>(bytes.size()));
        // The id and the size of the data chunk, 4 bytes each, come right before the samples.
        EXPECT_EQ(bytes.substr(static_cast<size_t>(i.offset) - 8, 4), "data");
    }
}

TEST(WaveInfoTest, ChunksWalkedBySize) {
    const std::string dir = NewTempFolder();
    // An odd-sized LIST chunk (padded) holding the text "data" before the real data.
    const std::string list = Chunk("LIST", "INFOdata!");
    const std::string path = PutFile(dir + "list.wav", Wave(Chunk("fmt ", Fmt(1, 1, 16)) + list +
                                                            Chunk("data", std::string(8, '\x01'))));
    Info i = Read(path);
    ASSERT_TRUE(i.ok);
    // RIFF header 12, fmt 8 + 16, LIST 8 + 10 with its pad byte, and the data header 8 give 62.
    // Searching for the word "data" would stop inside the LIST chunk instead.
    EXPECT_EQ(i.offset, 12 + 8 + 16 + 8 + 10 + 8);
    EXPECT_EQ(i.size, 8u);

    // An 18- and a 40-byte fmt chunk; data size 0 or too large: the bytes left.
    i = Read(PutFile(dir + "ext.wav", Wave(Chunk("fmt ", Fmt(kWaveFormatExtensible, 2, 24, 40)) +
                                           Chunk("data", "") + std::string(12, '\0'))));
    ASSERT_TRUE(i.ok);
    EXPECT_EQ(i.size, 12u);
    std::string big = Wave(Chunk("fmt ", Fmt(1, 1, 8, 18)) + "data");
    // The chunk claims 1000 bytes but only 4 follow, so the size is cut to what the file holds.
    Le(big, 1000, 4);
    big += "abcd";
    i = Read(PutFile(dir + "big.wav", big));
    ASSERT_TRUE(i.ok);
    EXPECT_EQ(i.size, 4u);
}

TEST(WaveInfoTest, RefusedFiles) {
    const std::string dir = NewTempFolder();
    const std::string data = Chunk("data", "abcd");
    // Each file breaks one rule, and the limits are chosen with care. 65535 * 65535 is 4294836225,
    // more than a signed 32-bit number holds. 8193 channels of 8 bytes make a frame of 65544, too
    // large for its 16-bit field. A chunk size of FFFFFFFF would wrap round if it were added to a
    // 32-bit position.
    const std::string files[] = {
        Wave(Chunk("fmt ", Fmt(1, 2, 32)) + data),                         // 32-bit integer
        Wave(Chunk("fmt ", Fmt(kWaveFormatExtensible, 2, 32, 40)) + data), // extensible 32
        Wave(Chunk("fmt ", Fmt(1, 2, 16).substr(0, 14)) + data),           // fmt too short
        Wave(Chunk("LIST", "x") + Chunk("fmt ", Fmt(1, 2, 16)) + data),    // fmt not first
        Wave(Chunk("fmt ", Fmt(1, 2, 16))),                                // no data
        Wave(Chunk("fmt ", Fmt(1, 0, 16)) + data),                         // no channels
        Wave(Chunk("fmt ", Fmt(1, 65535, 65535)) + data),                  // product past int
        Wave(Chunk("fmt ", Fmt(1, 1, 72)) + data),                         // 72-bit samples
        Wave(Chunk("fmt ", Fmt(1, 8193, 64)) + data),                      // 64 KiB frame
        "RIFX" + Wave(Chunk("fmt ", Fmt(1, 2, 16)) + data).substr(4),
        Wave(Chunk("fmt ", Fmt(1, 2, 16)) + "LIST\xff\xff\xff\xff" + data), // huge chunk
        "RIFF",
    };
    int n = 0;
    for (const std::string& bytes : files) {
        EXPECT_FALSE(Read(PutFile(dir + std::to_string(n) + ".wav", bytes)).ok) << n;
        ++n;
    }
    EXPECT_FALSE(Read(dir + "missing.wav").ok);
    EXPECT_FALSE(Read(dir).ok);
    // A pipe is no file: refused without blocking.
    const std::string fifo = dir + "pipe.wav";
    // No one opens the other end. A normal open for reading waits for a writer, so a reader
    // without its own check would hang the test here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_FALSE(Read(fifo).ok);
}

} // namespace
} // namespace tv
