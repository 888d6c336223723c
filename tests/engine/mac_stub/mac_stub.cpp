// A stand-in for a Monkey's Audio library: the eight entry points the APE writer calls. It
// writes the bytes it is given into the file it was started on, hands out a buffer smaller
// than a render block, and records every call as a line the tests read back.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The log belongs to the loaded library and not to one encoder, so it outlives Destroy and
// stub_reset has to clear it between tests.
std::string calls;
int startResult = 0;
// A block of 8192 bytes needs two rounds with this room, 5000 and then 3192.
constexpr int kRoom = 5000;
unsigned char room[kRoom];
std::FILE* out = nullptr;

void Record(const std::string& line) {
    calls += line + "\n";
}

std::string Text(const char* s) {
    return s ? s : "(null)";
}

} // namespace

extern "C" {

// Packed, the seven fields take 18 bytes; natural alignment would pad the struct to 20.
struct WaveFormat {
    uint16_t tag, channels;
    uint32_t rate, bytesPerSecond;
    uint16_t align, bits, extra;
} __attribute__((packed));

// The pointer holds only until the next recorded call or reset, so callers copy the text at once.
const char* stub_calls() {
    return calls.c_str();
}

void stub_reset(int result) {
    calls.clear();
    startResult = result;
}

// For 44100 Hz, 16 bits and 2 channels this gives an align of 4 and 176400 bytes per second.
int FillWaveFormatEx(WaveFormat* f, int rate, int bits, int channels) {
    Record("Fill " + std::to_string(rate) + " " + std::to_string(bits) + " " +
           std::to_string(channels));
    *f = {1,
          uint16_t(channels),
          uint32_t(rate),
          uint32_t(rate * channels * bits / 8),
          uint16_t(channels * bits / 8),
          uint16_t(bits),
          0};
    return 0;
}

void* c_APECompress_Create(int* error) {
    Record("Create");
    *error = 0;
    // Serves as a non-null handle; the other entry points ignore it and share one state, so one
    // encoder can run at a time.
    return room;
}

int c_APECompress_Start(void*, const char* name, const WaveFormat* f, int maxBytes, int level,
                        const void* header, int headerBytes) {
    Record("Start " + std::string(name) + " " + std::to_string(f->rate) + " " +
           std::to_string(f->bits) + " " + std::to_string(maxBytes) + " " + std::to_string(level) +
           " " + (header ? "header" : "(null)") + " " + std::to_string(headerBytes));
    // A refusal comes before the file is opened, so it leaves no file and no open stream.
    if (startResult != 0) return startResult;
    out = std::fopen(name, "wb");
    return out ? 0 : 1000;
}

unsigned char* c_APECompress_LockBuffer(void*, int* available) {
    *available = kRoom;
    return room;
}

int c_APECompress_UnlockBuffer(void*, int bytes, int process) {
    Record("Unlock " + std::to_string(bytes) + " " + std::to_string(process));
    // Written at once, which lets LockBuffer hand out the whole room again each round.
    std::fwrite(room, 1, size_t(bytes), out);
    return 0;
}

int c_APECompress_Finish(void*, unsigned char* data, int bytes, int wavBytes) {
    Record("Finish " + std::string(data ? "data" : "(null)") + " " + std::to_string(bytes) + " " +
           std::to_string(wavBytes));
    std::fclose(out);
    out = nullptr;
    return 0;
}

void c_APECompress_Destroy(void*) {
    Record("Destroy");
    // Closes a stream that Finish did not; Finish sets it to null so that it is not closed twice.
    if (out) std::fclose(out);
    out = nullptr;
}

// Only records the call: the file keeps just the audio bytes, and a null field stays distinct from
// an empty one in the log.
int TagFileSimple(const char* name, const char* artist, const char* album, const char* title,
                  const char* comment, const char* genre, const char* year, const char* track,
                  int clearFirst, int oldId3) {
    Record("Tag " + Text(name) + "|" + Text(artist) + "|" + Text(album) + "|" + Text(title) + "|" +
           Text(comment) + "|" + Text(genre) + "|" + Text(year) + "|" + Text(track) + "|" +
           std::to_string(clearFirst) + "|" + std::to_string(oldId3));
    return 0;
}

} // extern "C"
