/*
 * Turns the lists into one RIFF "sfbk" file: the INFO list, the sample data, then the nine "pdta"
 * tables. Those tables point at each other by record index, so PdtaData keeps running counts while
 * it writes and closes each table with a terminal record. Build passes through BuildWithInfo,
 * which fetches the tables and wraps them.
 */
#include "tests/support/sf2_builder.h"

#include <cstring>

namespace tv::test {

namespace {

// The field is 20 bytes, padded with zeros. A longer name is cut, and one of 20 or more characters
// leaves no terminating zero.
void PutName(Bytes& out, const std::string& name) {
    char field[20] = {};
    std::memcpy(field, name.data(), std::min<size_t>(name.size(), 20));
    out.insert(out.end(), field, field + 20);
}

// Each bag record holds the index of its zone's first generator and modulator, so it is written
// before the counts grow. Zones with 3 and 2 generators, starting from 0, store 0 and 3 and leave
// genCount at 5 for the next call or the terminal bag.
void PutZones(const std::vector<Sf2Zone>& zones, Bytes& bag, Bytes& gen, Bytes& mod,
              uint16_t& genCount, uint16_t& modCount) {
    for (const Sf2Zone& z : zones) {
        PutU16(bag, genCount);
        PutU16(bag, modCount);
        for (const Sf2Gen& g : z.gens) {
            PutU16(gen, g.oper);
            PutU16(gen, static_cast<uint16_t>(g.amount));
            ++genCount;
        }
        for (const Sf2Mod& m : z.mods) {
            PutU16(mod, m.src);
            PutU16(mod, m.dest);
            PutU16(mod, static_cast<uint16_t>(m.amount));
            PutU16(mod, m.amtSrc);
            PutU16(mod, m.trans);
            ++modCount;
        }
    }
}

} // namespace

Sf2Builder::Sf2Builder() {
    info = {{"ifil", Version(2, 1)}, {"isng", ZText("EMU8000")}, {"INAM", ZText("Test bank")}};
}

Bytes Sf2Builder::Version(uint16_t major, uint16_t minor) {
    Bytes out;
    PutU16(out, major);
    PutU16(out, minor);
    return out;
}

std::map<std::string, Bytes> Sf2Builder::PdtaData() const {
    std::map<std::string, Bytes> d;
    uint16_t genCount = 0, modCount = 0, bagCount = 0;
    for (const Sf2Preset& p : presets) {
        PutName(d["phdr"], p.name);
        PutU16(d["phdr"], p.preset);
        PutU16(d["phdr"], p.bank);
        PutU16(d["phdr"], bagCount);
        for (int i = 0; i < 3; ++i)
            PutU32(d["phdr"], 0);
        PutZones(p.zones, d["pbag"], d["pgen"], d["pmod"], genCount, modCount);
        bagCount = static_cast<uint16_t>(bagCount + p.zones.size());
    }
    // The terminal record's bag index is one past the last zone, which marks where the last
    // preset's zones end.
    PutName(d["phdr"], "EOP");
    for (uint16_t v : {uint16_t(0), uint16_t(0), bagCount})
        PutU16(d["phdr"], v);
    for (int i = 0; i < 3; ++i)
        PutU32(d["phdr"], 0);
    PutU16(d["pbag"], genCount);
    PutU16(d["pbag"], modCount);
    // One blank modulator (10 bytes) and one blank generator (4 bytes) close the tables; indexing
    // the map also creates them when no zone did.
    d["pmod"].resize(d["pmod"].size() + 10, 0);
    d["pgen"].resize(d["pgen"].size() + 4, 0);

    // Instruments have their own bag, generator and modulator tables, so their indexes start again
    // at 0.
    genCount = modCount = bagCount = 0;
    for (const Sf2Instrument& inst : instruments) {
        PutName(d["inst"], inst.name);
        PutU16(d["inst"], bagCount);
        PutZones(inst.zones, d["ibag"], d["igen"], d["imod"], genCount, modCount);
        bagCount = static_cast<uint16_t>(bagCount + inst.zones.size());
    }
    PutName(d["inst"], "EOI");
    PutU16(d["inst"], bagCount);
    PutU16(d["ibag"], genCount);
    PutU16(d["ibag"], modCount);
    d["imod"].resize(d["imod"].size() + 10, 0);
    d["igen"].resize(d["igen"].size() + 4, 0);

    for (const Sf2Sample& s : samples) {
        Bytes& out = d["shdr"];
        PutName(out, s.name);
        for (uint32_t v : {s.start, s.end, s.startLoop, s.endLoop, s.rate})
            PutU32(out, v);
        out.push_back(s.key);
        out.push_back(static_cast<uint8_t>(s.correction));
        PutU16(out, s.link);
        PutU16(out, s.type);
    }
    PutName(d["shdr"], "EOS");
    // With the 20-byte name this makes 46 bytes, the size of each sample record above.
    d["shdr"].resize(d["shdr"].size() + 26, 0);
    // Applied last, so an override replaces the whole table, terminal record included, while
    // indexes in the other tables stay as counted.
    for (const auto& [id, bytes] : pdtaOverride)
        d[id] = bytes;
    return d;
}

Bytes Sf2Builder::InfoList() const {
    std::vector<Bytes> chunks;
    for (const auto& [id, bytes] : info)
        chunks.push_back(Chunk(id, bytes));
    return List("INFO", chunks);
}

Bytes Sf2Builder::Build() const {
    return BuildWithInfo(InfoList());
}

Bytes Sf2Builder::BuildWithInfo(const Bytes& infoList) const {
    const std::map<std::string, Bytes> d = PdtaData();
    std::vector<Bytes> pdta;
    // The order is listed here because the map would give the ids alphabetically. at() finds all
    // nine even with empty lists, since the terminal records create them.
    for (const char* id : {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"})
        pdta.push_back(Chunk(id, d.at(id)));
    Bytes smpl(smplBytes, 0);
    if (!points.empty()) {
        smpl.clear();
        for (int16_t p : points)
            PutU16(smpl, uint16_t(p));
    }
    std::vector<Bytes> sdtaChunks = {Chunk("smpl", smpl)};
    sdtaChunks.insert(sdtaChunks.end(), sdtaExtra.begin(), sdtaExtra.end());
    Bytes sdta = List("sdta", sdtaChunks);
    Bytes body;
    PutId(body, "sfbk");
    Append(body, infoList);
    Append(body, sdta);
    Append(body, List("pdta", pdta));
    return RawChunk("RIFF", static_cast<uint32_t>(body.size()), body);
}

} // namespace tv::test
