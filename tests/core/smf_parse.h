// A small Standard MIDI File parser for checking what the writer produced.
#pragma once
#include "tests/support/temp_files.h"
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace tv::test {

// One event with its time as an absolute tick, not as the delta stored in the file.
struct SmfEvent {
    int64_t Tick;
    std::vector<uint8_t> Bytes; // status and data (meta: FF type data; SysEx: F0 data)
};

struct SmfFile {
    int Format = -1, Division = 0;
    std::vector<std::vector<SmfEvent>> Tracks;
    std::vector<std::vector<uint8_t>> Chunks; // raw track chunk contents
};

// Reads the whole file with one position, p, which the small readers below share and advance. It
// is stricter than a normal reader: anything unexpected throws std::runtime_error, so a test fails
// instead of passing over it.
inline SmfFile ParseSmf(const std::vector<uint8_t>& b) {
    size_t p = 0;
    // Has to be called before each read, as the indexing of b is unchecked.
    auto need = [&](size_t n) {
        if (p + n > b.size()) throw std::runtime_error("short file");
    };
    auto u32 = [&] {
        need(4);
        uint32_t v = (uint32_t{b[p]} << 24) | (uint32_t{b[p + 1]} << 16) |
                     (uint32_t{b[p + 2]} << 8) | b[p + 3];
        p += 4;
        return v;
    };
    auto u16 = [&] {
        need(2);
        int v = (b[p] << 8) | b[p + 1];
        p += 2;
        return v;
    };
    // Reads a variable-length number: seven bits per byte, with the top bit set on all bytes but
    // the last. 0x83 0x00 gives 3 * 128 + 0 = 384. More than four bytes are an error.
    auto var = [&] {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            need(1);
            uint8_t c = b[p++];
            v = (v << 7) | (c & 0x7F);
            if (!(c & 0x80)) return v;
        }
        throw std::runtime_error("long number");
    };
    SmfFile f;
    need(4);
    if (std::string(b.begin(), b.begin() + 4) != "MThd") throw std::runtime_error("no MThd");
    p = 4;
    if (u32() != 6) throw std::runtime_error("header length");
    f.Format = u16();
    int n = u16();
    f.Division = u16();
    for (int t = 0; t < n; ++t) {
        need(4);
        if (std::string(b.begin() + static_cast<long>(p), b.begin() + static_cast<long>(p) + 4) !=
            "MTrk")
            throw std::runtime_error("no MTrk");
        p += 4;
        uint32_t len = u32();
        need(len);
        f.Chunks.emplace_back(b.begin() + static_cast<long>(p),
                              b.begin() + static_cast<long>(p + len));
        const size_t end = p + len;
        std::vector<SmfEvent> events;
        int64_t tick = 0;
        while (p < end) {
            // Deltas are added up from the start of the track.
            tick += var();
            need(1);
            uint8_t status = b[p++];
            SmfEvent e{tick, {status}};
            if (status == 0xFF) {
                need(1);
                // Only the type and the data are kept, not the length.
                e.Bytes.push_back(b[p++]);
                uint32_t l = var();
                need(l);
                e.Bytes.insert(e.Bytes.end(), b.begin() + static_cast<long>(p),
                               b.begin() + static_cast<long>(p + l));
                p += l;
            } else if (status == 0xF0) {
                uint32_t l = var();
                need(l);
                e.Bytes.insert(e.Bytes.end(), b.begin() + static_cast<long>(p),
                               b.begin() + static_cast<long>(p + l));
                p += l;
            } else if (status >= 0x80) {
                // Program change (0xC0) and channel pressure (0xD0) have one data byte, the other
                // channel messages two.
                int data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
                need(static_cast<size_t>(data));
                for (int i = 0; i < data; ++i) {
                    if (b[p] & 0x80) throw std::runtime_error("data byte with bit 7");
                    e.Bytes.push_back(b[p++]);
                }
            } else {
                // A data byte in the place of a status would mean running status. It is legal in
                // MIDI files but refused here, so the writer must repeat each status.
                throw std::runtime_error("running status");
            }
            events.push_back(e);
        }
        f.Tracks.push_back(events);
    }
    // The last track has to end exactly at the end of the file.
    if (p != b.size()) throw std::runtime_error("trailing bytes");
    return f;
}

} // namespace tv::test
