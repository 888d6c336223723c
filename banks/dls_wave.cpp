/*
 * Fills the wave pool entries and the bank's texts from chunks that a derived reader's walk hands
 * over one at a time. StartWave opens an entry, and ReadFmt and ReadData then fill whichever entry
 * is current, so a format or data chunk before the first entry leaves no trace. Refused sizes are
 * reported through error, not by an exception.
 */
#include "banks/dls_wave.h"

#include <algorithm>

namespace tv {

void SAMPLE_t::SetFormat(const uint8_t (&fmt)[18]) {
    formatTag = LeU16(fmt);
    chan = LeU16(fmt + 2);
    rate = LeU32(fmt + 4);
    bits = LeU16(fmt + 14);
}

std::string* BankInfoText(TSf2Riff& bank, uint32_t id) {
    switch (id) {
    case FourCC("ICRD"):
        return &bank.ICRD;
    case FourCC("IPRD"):
        return &bank.IPRD;
    case FourCC("IENG"):
        return &bank.IENG;
    case FourCC("ICOP"):
        return &bank.ICOP;
    case FourCC("ISFT"):
        return &bank.ISFT;
    case FourCC("ICMT"):
        return &bank.ICMT;
    default:
        return nullptr;
    }
}

void TWavePoolWalker::StartWave() {
    // Index 65534 is the last one accepted. Growing samples together with numSample keeps
    // CurrentWave's index valid.
    if (numSample + 1 >= kMaxWaves) {
        error = -2;
        return;
    }
    ++numSample;
    samples.emplace_back();
}

void TWavePoolWalker::ReadFmt(uint32_t size) {
    if (size > 18) {
        error = -2;
        return;
    }
    uint8_t b[18];
    if (ReadUpTo(b, sizeof b, size) && CurrentWave()) CurrentWave()->SetFormat(b);
}

void TWavePoolWalker::ReadData(uint32_t size) {
    SAMPLE_t* s = CurrentWave();
    if (!s) return;
    s->offset = fd.Position();
    // A chunk that claims more than the file still holds is cut: 1000 bytes claimed with 600 left
    // gives 600.
    s->bytes = static_cast<uint32_t>(std::min<int64_t>(size, fd.Size() - s->offset));
}

bool TWavePoolWalker::ReadInstHeader(uint32_t size, TInstHeader& header) {
    if (size != 12) {
        error = -2;
        return false;
    }
    uint8_t b[12];
    if (!Read(b, 12)) return false;
    header.bankLo = LeU16(b + 4);
    header.bankHi = LeU16(b + 6);
    header.progrm = static_cast<uint16_t>(LeU32(b + 8));
    return true;
}

void TWavePoolWalker::ReadInfoChunk(uint32_t id, uint32_t size, std::string* ownerName,
                                    uint32_t textLimit) {
    if (id == FourCC("INAM")) {
        // With no owner and outside the file's own INFO list the name is read and dropped, so a
        // nested name cannot rename the bank.
        std::string name = ReadText(size, kNameLimit);
        if (ownerName)
            *ownerName = name.substr(0, 19);
        else if (OuterList() == FourCC("DLS ") && !name.empty())
            Sf2->INAM = std::move(name);
        return;
    }
    std::string* target = BankInfoText(*Sf2, id);
    if (!target) return;
    std::string text = ReadText(size, textLimit);
    if (!text.empty()) *target = std::move(text);
}

} // namespace tv
