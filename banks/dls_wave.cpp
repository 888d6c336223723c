#include "banks/dls_wave.h"

#include "banks/riff_walk.h"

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

} // namespace tv
