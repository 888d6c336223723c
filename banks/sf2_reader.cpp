/*
 * Walks the RIFF structure of a SoundFont 2 file and fills a bank with its texts, the position of
 * its sample data and its preset headers, with the remaining records going to a raw context.
 * ReadSf2 opens the file and hands it to a walker, which reads strictly forward through the INFO,
 * sdta and pdta lists. Sizes from the file are checked against the enclosing list or the file's
 * end before data are taken. Problems are thrown as one of two types, and ReadSf2 turns them into
 * a message, an Unreadable file type and emptied records.
 */
#include "banks/sf2_reader.h"

#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <cstring>
#include <filesystem>

namespace tv {

namespace {

// A read that must stop: the detail follows "Error in file" in the box.
struct ReadFailure {
    std::string detail;
};

// A file that is not a SoundFont 2 bank at all (boxed only with the ROM alarm on).
struct NotABank {};

const char* const kNotABank = "not a SoundFont 2 bank";

const char* const kListSize = " List size <4!";

// Holds the state of one pass over one file. shortEnd_ and pendingId_ are not reset, so each read
// needs a new walker.
class Sf2Walker {
public:
    Sf2Walker(TSf2Riff& bank, TSf2RawData& raw) : bank_(bank), f_(bank.FSS), raw_(raw) {}

    void Run();

private:
    std::string Id() {
        char id[4];
        Bytes(id, 4);
        return std::string(id, 4);
    }
    uint32_t U32() {
        uint8_t b[4];
        Bytes(b, 4);
        // Little-endian whatever the machine: bytes 10 01 00 00 (hex) give 272. The cast keeps a
        // high top byte from being shifted into the sign bit of an int.
        return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
    uint16_t U16() {
        uint8_t b[2];
        Bytes(b, 2);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    void Bytes(void* out, size_t n) {
        // Id, U32 and U16 read through here too, so a file that ends early fails the same way
        // everywhere, with chunk_ naming the place.
        if (f_.Read(out, n) != n) throw CutShort();
    }
    void Skip(int64_t n) {
        // Ending exactly at the end of the file is allowed; only going past it fails.
        if (n < 0 || f_.Position() + n > f_.Size()) throw CutShort();
        f_.Seek(f_.Position() + n);
    }
    // The chunk being read ends beyond the file.
    ReadFailure CutShort() const { return {Format("chunk '%s' cut short", chunk_.c_str())}; }
    // The size of a LIST; below 4 fails.
    uint32_t ListSize() {
        uint32_t size = U32();
        // A LIST size includes the four-byte type that follows it, which is why callers subtract 4
        // to get what is left for sub-chunks.
        if (size < 4) throw ReadFailure{kListSize};
        return size;
    }

    void ReadInfo(int64_t remaining);
    void GetInfoStr(std::string& target, uint32_t limit, const char* name, int64_t& remaining);
    void ReadSdta(uint32_t listSize);
    void ReadPdta(int64_t remaining);
    template <class R> void ReadRecords(std::vector<R>& target, uint32_t size, bool atLeastOne);
    void CheckBanks();

    TSf2Riff& bank_;
    TBankFile& f_;
    TSf2RawData& raw_;
    std::string chunk_ = "RIFF"; // named in the reason of a read that ends early
    bool shortEnd_ = false;      // the INFO loop ended on a short remainder
    std::string pendingId_;      // the id read by that loop
};

void Sf2Walker::Run() {
    if (f_.Size() < 12) throw ReadFailure{"file too short for a RIFF header"};
    if (Id() != "RIFF") throw ReadFailure{"not a RIFF file"};
    U32(); // RIFF size: the chunks are checked one by one
    if (Id() != "sfbk") throw NotABank{};
    if (Id() != "LIST") throw NotABank{};
    uint32_t infoSize = ListSize();
    if (Id() != "INFO") throw NotABank{};
    chunk_ = "INFO";
    ReadInfo(static_cast<int64_t>(infoSize) - 4);
    // The type is set as soon as INFO is read. If a later part fails, ReadSf2 overwrites it with
    // Unreadable.
    bank_.FileType = ftype::Sf2;

    chunk_ = "sdta";
    // If INFO ended on a short remainder, the next four bytes have already been read as an id.
    // Reading again would skip the start of the sdta list.
    std::string id = shortEnd_ ? pendingId_ : Id();
    if (id == "LIST") {
        uint32_t size = ListSize();
        if (Id() == "sdta") ReadSdta(size);
    }
    chunk_ = "pdta";
    if (Id() != "LIST") throw NotABank{};
    uint32_t pdtaSize = ListSize();
    if (Id() == "pdta") ReadPdta(static_cast<int64_t>(pdtaSize) - 4);
}

void Sf2Walker::ReadInfo(int64_t remaining) {
    bool nameSeen = false, engineSeen = false, versionSeen = false;
    while (remaining > 0) {
        std::string id = Id();
        // With 1 to 3 bytes left, no sub-chunk fits. The INFO size may be slightly too large, so
        // the id just read is kept for Run instead of failing.
        if (remaining < 4) {
            remaining = 0;
            shortEnd_ = true;
            pendingId_ = id;
            break;
        }
        remaining -= 4;
        if (id == "ICRD")
            GetInfoStr(bank_.ICRD, 256, "creation date", remaining);
        else if (id == "IPRD")
            GetInfoStr(bank_.IPRD, 256, "product target", remaining);
        else if (id == "IENG")
            GetInfoStr(bank_.IENG, 256, "engineers", remaining);
        else if (id == "INAM")
            GetInfoStr(bank_.INAM, 256, "bank", remaining), nameSeen = true;
        else if (id == "ICOP")
            GetInfoStr(bank_.ICOP, 256, "copyright", remaining);
        else if (id == "ISFT")
            GetInfoStr(bank_.ISFT, 256, "software tool", remaining);
        else if (id == "ICMT")
            GetInfoStr(bank_.ICMT, 65536, "comment", remaining);
        else if (id == "isng")
            GetInfoStr(bank_.ISNG, 256, "sound engine", remaining), engineSeen = true;
        else if (id == "irom")
            GetInfoStr(bank_.IROM, 256, "ROM", remaining);
        else if (id == "ifil") {
            // Eight bytes are needed after the id: four for the size field and four for the two
            // version numbers.
            if (remaining < 8) throw ReadFailure{kListSize};
            U32(); // the size is not used: the version is always 4 bytes
            bank_.ifil.wMajor = U16();
            bank_.ifil.wMinor = U16();
            remaining -= 8;
            versionSeen = true;
        } else if (id == "iver") {
            uint32_t n = U32();
            if (n < 4 || remaining < static_cast<int64_t>(n) + 4) throw ReadFailure{kListSize};
            bank_.iver.wMajor = U16();
            bank_.iver.wMinor = U16();
            remaining -= static_cast<int64_t>(n) + 4;
            // Only four bytes of the chunk are used. With n = 6, two more are skipped and
            // remaining drops by 10, size field included.
            Skip(static_cast<int64_t>(n) - 4);
        } else {
            // An unknown sub-chunk is read as text and thrown away, just to move past it; its only
            // limit is the rest of the list.
            std::string discard;
            GetInfoStr(discard, static_cast<uint32_t>(remaining), "more", remaining);
        }
    }
    if (remaining != 0) throw ReadFailure{" Bad info list size!"};
    // Missing entries are logged and reading goes on.
    if (!versionSeen) ods("Missing version info!");
    if (!engineSeen) ods("Missing sound engine info!");
    if (!nameSeen) ods("Missing bank name!");
}

void Sf2Walker::GetInfoStr(std::string& target, uint32_t limit, const char* name,
                           int64_t& remaining) {
    uint32_t size = U32();
    if (size > limit) throw ReadFailure{Format("Bad %s string size!", name)};
    // The 4 is the size field itself, which still counts in remaining: a string of 10 bytes needs
    // 14.
    if (remaining < static_cast<int64_t>(size) + 4)
        throw ReadFailure{Format("%s string beyond its list", name)};
    // Checked before the string is allocated, so a false size cannot claim memory for data the
    // file does not hold.
    if (f_.Position() + static_cast<int64_t>(size) > f_.Size()) throw CutShort();
    std::string text(size, '\0');
    Bytes(text.data(), size);
    // The text ends at its first zero byte: "Piano" stored in 8 bytes becomes 5 characters.
    // remaining still goes down by the stored size.
    text.resize(std::strlen(text.c_str()));
    target = std::move(text);
    remaining -= static_cast<int64_t>(size) + 4;
}

void Sf2Walker::ReadSdta(uint32_t listSize) {
    chunk_ = "sdta";
    // The type has been read already, so the list ends size - 4 bytes from here.
    const int64_t listEnd = f_.Position() + (static_cast<int64_t>(listSize) - 4);
    if (Id() == "smpl") {
        int64_t size = U32();
        bank_.SampleFPos = f_.Position();
        // Sample data cannot reach beyond their list.
        bank_.SampleChunkSize = std::max<int64_t>(0, std::min(size, listEnd - f_.Position()));
        // Sample data are passed over; only their position and length are kept.
        Skip(bank_.SampleChunkSize);
        if (bank_.ifil.wMajor == 2 && bank_.ifil.wMinor == 4) {
            // The header must fit before the list's end, otherwise Id would read into the next
            // list.
            if (f_.Position() + 8 <= listEnd && Id() == "sm24") {
                int64_t s = U32();
                bank_.SampleFPos24 = f_.Position();
                // Samples take two bytes in smpl and one more in sm24, so 2002 bytes there match
                // 1001 here, or 1002 with a padding byte. A mismatch only warns.
                int64_t half = bank_.SampleChunkSize / 2;
                if (s != half && s != half + 1)
                    MessageDlg("SF2: Aargghhh!!!", DlgType::Warning, mbOK);
            } else {
                ods("SF2: No sm24 sub-chunk!!!");
            }
        }
    }
    // Other sub-chunks are not walked: go on after the list.
    if (listEnd > f_.Size()) throw CutShort();
    f_.Seek(listEnd);
}

template <class R>
void Sf2Walker::ReadRecords(std::vector<R>& target, uint32_t size, bool atLeastOne) {
    if (f_.Position() + static_cast<int64_t>(size) > f_.Size()) throw CutShort();
    std::vector<uint8_t> bytes(size);
    Bytes(bytes.data(), size);
    // Bytes that do not fill a whole record are ignored: with a kSize of 4, 10 bytes give 2
    // records.
    target = DecodeRecords<R>(bytes.data(), size / R::kSize);
    if (atLeastOne && target.empty()) target.resize(1);
}

void Sf2Walker::ReadPdta(int64_t remaining) {
    chunk_ = "pdta";
    bool last = false;
    while (remaining > 0 && !last) {
        if (remaining < 8) throw ReadFailure{kListSize};
        std::string id = Id();
        chunk_ = id;
        uint32_t size = U32();
        remaining -= 8;
        // A size beyond the list is cut to what is left, and the loop then ends: with 100 bytes
        // left, a size of 120 reads 100.
        if (size > remaining) {
            size = static_cast<uint32_t>(remaining);
            last = true;
        }
        if (id == "phdr")
            ReadRecords(bank_.PHDR, size, false), CheckBanks();
        else if (id == "pbag")
            ReadRecords(raw_.RawPbag, size, false);
        else if (id == "pmod")
            ReadRecords(raw_.RawPmod, size, true);
        else if (id == "pgen")
            ReadRecords(raw_.RawPgen, size, false);
        else if (id == "inst")
            ReadRecords(raw_.RawInst, size, false);
        else if (id == "ibag")
            ReadRecords(raw_.RawIbag, size, false);
        else if (id == "imod")
            ReadRecords(raw_.RawImod, size, true);
        else if (id == "igen")
            ReadRecords(raw_.RawIgen, size, false);
        else if (id == "shdr")
            ReadRecords(raw_.RawShdr, size, false);
        else
            break;
        remaining -= size;
    }
}

// A 14-bit bank number keeps its most significant 7 bits.
void Sf2Walker::CheckBanks() {
    for (sfPresetHeader& h : bank_.PHDR)
        if (h.wBank >= 256) h.wBank >>= 7;
}

} // namespace

bool ReadSf2(TSf2Riff& bank, const std::string& fileName, TSf2RawData& raw) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(fileName, ec).lexically_normal();
    bank.FileName = ec ? fileName : full.string();
    // Emptied before the file is opened, so that a failure cannot leave records of an earlier read
    // behind.
    raw.Clear();
    bank.PHDR.clear();
    const std::string errorText = Format("Error in file \"%s\"", bank.FileName.c_str());
    if (!bank.FSS.Open(bank.FileName)) {
        if (bank.RomAlarm)
            MessageDlg(errorText + ": the file cannot be opened", DlgType::Error, mbOK);
        bank.FileType = ftype::Unreadable;
        return false;
    }
    try {
        Sf2Walker(bank, raw).Run();
        return true;
    } catch (const ReadFailure& failure) {
        MessageDlg(errorText + ": " + failure.detail, DlgType::Error, mbOK);
    } catch (const NotABank&) {
        // Unlike a damaged file, one of another kind is reported only with RomAlarm on.
        if (bank.RomAlarm) MessageDlg(errorText + ": " + kNotABank, DlgType::Error, mbOK);
    } catch (const std::bad_alloc&) {
        MessageDlg(errorText + ": not enough memory to read it", DlgType::Error, mbOK);
    }
    // Each handler ends up here. Records read before the failure are discarded, so that
    // BuildPresets is not given half a file.
    bank.FileType = ftype::Unreadable;
    raw.Clear();
    bank.PHDR.clear();
    return false;
}

} // namespace tv
