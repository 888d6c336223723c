/*
 * Turns a bank into one in-memory byte string while the sample data that must be kept stream into
 * a temporary file, then moves both into place by rename. SaveSnapshot opens the wave file first,
 * because BuildContent pushes samples through TWaveOut as it goes and stores each returned
 * position in the content. The content runs in a fixed order: strings and versions, samples,
 * instruments, presets, trailer. Instruments refer to samples, and layers to instruments, by
 * index, so the numbering is settled before such a reference is written. Failures while building
 * end as exceptions caught in SaveSnapshot.
 */
#include "banks/snapshot_writer.h"

#include "banks/modulator_queries.h"
#include "banks/sample_data.h"
#include "banks/save_hooks.h"
#include "banks/sf2_writer_chunks.h"
#include "banks/snapshot_fields.h"
#include "core/file_types.h"
#include "platform/file_util.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

namespace {

const char* const kCannotSave = "Cannot save Snapshot.";

// Carries no detail on purpose of use: SaveSnapshot catches it and shows one general message,
// while a std::exception is logged as well.
struct SnapshotError {};

void ShowError(const std::string& text) {
    Ui().ShowMessage({text, kCannotSave, DlgType::Error, mbOK});
}

// The ".swav" content written sample by sample.
class TWaveOut {
public:
    // The descriptor is borrowed; SaveSnapshot opens, syncs and closes it.
    explicit TWaveOut(int fd) : fd_(fd) {}
    uint64_t Size() const { return size_; }
    void Write(const int16_t* data, size_t count) {
        const char* p = reinterpret_cast<const char*>(data);
        // write() may take fewer bytes than asked, so the loop goes on from where it stopped. An
        // interrupted call is repeated; a result of 0 counts as a failure, otherwise the loop
        // could spin forever.
        size_t n = count * 2;
        while (n) {
            ssize_t w = ::write(fd_, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) throw SnapshotError{};
            p += w;
            n -= static_cast<size_t>(w);
            size_ += static_cast<uint64_t>(w);
        }
    }

private:
    int fd_;
    uint64_t size_ = 0;
};

// Stores the sample's 16-bit data (from memory when loaded, else read for this alone);
// returns their position in the wave file.
uint64_t StoreWave(TSf2Riff& bank, RSampleData& s, TWaveOut& wave) {
    // A byte position, taken before writing: after a first sample of 1000 values the second one
    // gets 2000.
    const uint64_t pos = wave.Size();
    const TWaveArr* loaded = s.Wave();
    // Data in memory are used when they cover NumSamples; a shorter array is passed over and the
    // bank is read instead.
    if (loaded && loaded->size() >= s.NumSamples) {
        wave.Write(loaded->data(), s.NumSamples);
        return pos;
    }
    const size_t count = WaveValueCount(bank, s);
    // Too few values fail the whole snapshot, since the write below takes NumSamples values from
    // the buffer.
    if (count < s.NumSamples) throw SnapshotError{};
    std::vector<int16_t> buffer(count);
    if (!bank.GetRSampleDataWav(&s, buffer)) throw SnapshotError{};
    wave.Write(buffer.data(), s.NumSamples);
    return pos;
}

void WriteZone(TSnapOut& out, const TGenSlots& gens, const TCCModulatorArray& mods) {
    // This is the number of set generators, not of the entries that follow: all slots are written,
    // 3 bytes each, whether set or not. The modulator count does match its records.
    out.U16(CountSetGens(gens));
    out.U16(static_cast<uint16_t>(mods.size()));
    for (const TGenSlot& slot : gens) {
        out.U8(slot.Set);
        out.U16(static_cast<uint16_t>(slot.Amount));
    }
    for (const TCCModulator& m : mods) {
        sfModList rec;
        GetSfMod(rec, m);
        // The transform operator is stored as 0, whatever GetSfMod put there.
        rec.sfModTransOper = 0;
        std::string bytes;
        AppendRecord(bytes, rec);
        out.Raw(bytes);
    }
}

std::string BuildContent(TSf2Riff& bank, TWaveOut& wave) {
    // Has to precede the writing, because IIndx is stored with the instruments and again in the
    // layers that use them.
    CheckInstIndexes(bank);
    TSnapOut out;
    out.WriteString(bank.FileName);
    for (const std::string* t : {&bank.ISNG, &bank.INAM, &bank.IPRD, &bank.ISFT, &bank.ICOP,
                                 &bank.IROM, &bank.ICRD, &bank.ICMT, &bank.IENG})
        out.WriteAnsi(*t);
    out.WriteAnsi("QZ");
    out.U16(bank.ifil.wMajor);
    out.U16(bank.ifil.wMinor);
    out.U16(bank.iver.wMajor);
    out.U16(bank.iver.wMinor);
    out.U8(bank.FChanged ? 1 : 0);

    // All samples are numbered before the first is written, because a link can point forward:
    // sample 0 linked to sample 1 must store 1, not an index left from an earlier order.
    for (size_t i = 0; i < bank.AllSamples.size(); ++i)
        bank.AllSamples[i]->Indx = static_cast<uint16_t>(i);
    out.Count(static_cast<uint16_t>(bank.AllSamples.size()));
    for (auto& sp : bank.AllSamples) {
        RSampleData& s = *sp;
        out.U32(s.NumSamples);
        out.U32(s.Startloop);
        out.U32(s.Endloop);
        out.U32(s.SampleRate);
        out.U32(s.FileOfs);
        std::string name = s.SName;
        // Drops the 6-character prefix from ROM samples, so "!ROM: Piano" is stored as "Piano";
        // other sample types keep such a name unchanged.
        if (s.SampleType >= smpl::RomFirst && name.starts_with("!ROM: ")) name.erase(0, 6);
        out.WriteAnsi(name);
        out.U16(s.Indx);
        out.U8(static_cast<uint8_t>(s.Correction));
        out.U8(0);
        out.U16(s.SampleLink ? s.SampleLink->Indx : 0);
        out.U16(s.SampleType);
        out.U8(s.OriginalKey);
        out.U8(s.Changed ? 1 : 0);
        out.U8(s.wChanged ? 1 : 0);
        // Only samples from another file or with changed data are copied; the rest are described
        // by the fields above, FileOfs among them.
        const bool store = (s.sampleFile || s.wChanged) && HasWrittenData(s);
        out.U8(store ? 1 : 0);
        // The position follows a flag of 1 and is absent after 0, so sample records differ in
        // length.
        if (store) out.U64(StoreWave(bank, s, wave));
    }

    out.Count(static_cast<uint16_t>(bank.AllInsts.size()));
    for (auto& inst : bank.AllInsts) {
        char field[20];
        Str30Copy(field, inst->IName);
        out.Raw(std::string_view(field, 20));
        out.U16(0);
        out.U16(inst->IIndx);
        out.WriteAnsi(inst->IName);
        out.U8(inst->IChanged ? 1 : 0);
        out.U32(static_cast<uint32_t>(inst->SplitIGENs.size()));
        for (RInstGenList& split : inst->SplitIGENs) {
            // The sampleID generator is rewritten from the Sample pointer, as the numbering above
            // may have changed the index. This happens in the bank itself and before CountSetGens,
            // so that the count includes it.
            TGenSlot& id = split.Gens[gen::sampleID];
            if (split.Sample) {
                id.Set = 1;
                id.Amount = static_cast<int16_t>(split.Sample->Indx);
            } else {
                id.Set = 0;
            }
            split.numGens = CountSetGens(split.Gens);
            split.numMods = static_cast<uint16_t>(split.Mods.size());
            WriteZone(out, split.Gens, split.Mods);
        }
    }

    out.Count(static_cast<uint16_t>(bank.AllPresets.size()));
    for (auto& preset : bank.AllPresets) {
        out.WriteAnsi(preset->PresetName);
        out.U8(preset->Bank);
        out.U8(preset->Preset);
        out.U32(static_cast<uint32_t>(preset->Layers.size()));
        for (size_t l = 0; l < preset->Layers.size(); ++l) {
            RPresetLayersData& layer = preset->Layers[l];
            // The first layer stores 0 even if it has an instrument, and so does a layer without
            // one.
            out.U16(l == 0 || !layer.Inst ? 0 : layer.Inst->IIndx);
            layer.numMods = static_cast<uint16_t>(layer.Mods.size());
            WriteZone(out, layer.Gens, layer.Mods);
        }
    }
    out.U64(static_cast<uint64_t>(bank.SampleChunkSize));
    out.U32(static_cast<uint32_t>(bank.SampleFPos));
    return out.Bytes();
}

// Permission bits of a new file.
mode_t NewFileMode() {
    // The mask can be read only by setting it, so it is set to 0 and put back at once. A mask of
    // 022 gives mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes bytes into the open file and closes it.
bool FinishFile(int fd, std::string_view bytes) {
    bool ok = true;
    while (ok && !bytes.empty()) {
        ssize_t w = ::write(fd, bytes.data(), bytes.size());
        if (w < 0 && errno == EINTR) continue;
        ok = w > 0;
        if (ok) bytes.remove_prefix(static_cast<size_t>(w));
    }
    // The data are synced before the caller renames the file, so that the final name does not
    // point to content still waiting to reach the disk.
    ok = ok && ::fchmod(fd, NewFileMode()) == 0 && ::fsync(fd) == 0;
    // close() stands first in the expression so that it also runs after a failed write.
    return (::close(fd) == 0) && ok;
}

} // namespace

std::string SnapshotWaveFile(const std::string& snapFile) {
    // The extension is measured, not searched for: "a/song.snap" loses 5 characters and becomes
    // "a/song.swav".
    const std::string ext = LowCaseFileExt(snapFile);
    return snapFile.substr(0, snapFile.size() - ext.size()) + ".swav";
}

void SetSnapShotFileName(const std::string& fileName) {
    BankSaveHooks().SetSnapShotFileName(fileName);
}

bool SaveSnapshot(TSf2Riff& bank, const std::string& fileName) {
    std::string folder = ExtractFilePath(fileName);
    const std::string tempFolder = folder.empty() ? "./" : folder;
    // Drops the trailing separator for the message only; tempFolder was copied before and keeps
    // it, and a lone "/" stays.
    if (folder.size() > 1) folder.pop_back();
    // Both files are made beside the snapshot, so that they take its place by rename.
    const std::string waveTemp = MakeTempFile(tempFolder, ".tmp");
    const int waveFd = waveTemp.empty() ? -1 : ::open(waveTemp.c_str(), O_WRONLY | O_CLOEXEC);
    if (waveFd < 0) {
        if (!waveTemp.empty()) std::remove(waveTemp.c_str());
        ShowError("You may not have permissions to write into the folder \"" + folder +
                  "\"! You must save the SoundFont somewhere else at first.");
        return false;
    }
    BusyCursor busy;
    TWaveOut wave(waveFd);
    std::string content;
    bool built = true;
    try {
        content = BuildContent(bank, wave);
    } catch (const SnapshotError&) {
        built = false;
    } catch (const std::exception& e) {
        ods("SaveSnapshot: %s", e.what());
        built = false;
    }
    const bool waveClosed = ::fsync(waveFd) == 0 && ::close(waveFd) == 0;
    // An empty name leaves contentFd at -1, which leads to the same clean-up as a failed write.
    const std::string contentTemp = built && waveClosed ? MakeTempFile(tempFolder, ".tmp") : "";
    const int contentFd =
        contentTemp.empty() ? -1 : ::open(contentTemp.c_str(), O_WRONLY | O_CLOEXEC);
    const bool written = contentFd >= 0 && FinishFile(contentFd, content);
    if (!written) {
        std::remove(waveTemp.c_str());
        if (!contentTemp.empty()) std::remove(contentTemp.c_str());
        ShowError("Please save you work now. Let Dalmik create a backup file as well!");
        return false;
    }
    if (!RenameFile(contentTemp, fileName)) {
        std::remove(contentTemp.c_str());
        std::remove(waveTemp.c_str());
        return false;
    }
    SetSnapShotFileName(fileName);
    const std::string swav = SnapshotWaveFile(fileName);
    // Without stored samples the wave file is empty and the snapshot consists of the ".snap"
    // alone.
    if (wave.Size() > 0) {
        if (::chmod(waveTemp.c_str(), NewFileMode()) != 0 || !RenameFile(waveTemp, swav)) {
            std::remove(waveTemp.c_str());
            return false;
        }
    } else {
        std::remove(waveTemp.c_str());
        // A ".swav" left by an earlier snapshot of this name belongs to no snapshot now.
        if (FileExists(swav)) std::remove(swav.c_str());
    }
    return true;
}

} // namespace tv
