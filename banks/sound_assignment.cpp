// Sound-source assignment: Assign_Preset with its nested bank opening, preset check and
// chooser; Find_Preset with overrides and fallbacks; the assign commands and play-command
// checks.
#include "banks/sound_assignment.h"

#include "banks/preset_queries.h"
#include "banks/sf2_history.h"
#include "core/common.h"
#include "core/core_hooks.h"
#include "core/core_options.h"
#include "core/song.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <algorithm>

namespace tv {

namespace {

// Tracks count from 1. Both limits are tested so that a valid number can index TrackInfo; loops
// here also use this as their end condition.
bool ValidTrack(int track) {
    return track >= 1 && track <= Song().NumTracks &&
           track < static_cast<int>(Song().TrackInfo.size());
}

// The preset bank:preset of a bank, or null (never a stand-in).
RPresetData* Lookup(TSf2Riff* bank, int b, int p, bool wave) {
    // Negative numbers are refused before the casts, which would turn -1 into 65535.
    if (!bank || b < 0 || p < 0) return nullptr;
    RPresetData* pd = nullptr;
    return bank->GetRPresetData(static_cast<uint16_t>(b), static_cast<uint16_t>(p), wave, false, pd)
               ? pd
               : nullptr;
}

bool Has(TSf2Riff* bank, int b, int p) {
    return Lookup(bank, b, p, false) != nullptr;
}

// An empty name or "*" means that no file was requested and the track stays with the bank it has.
bool KeepsBank(const std::string& file) {
    return file.empty() || file == "*";
}

// Plug-in libraries: ".so" here, ".dll" in files made on Windows.
bool IsPluginFile(const std::string& file) {
    const std::string ext = LowCaseFileExt(file);
    return ext == ".dll" || ext == ".so";
}

} // namespace

// Working state of one Assign_Preset call. OpenSf2, FindPresetCheck and TryDialog take it by
// reference and may replace file, bank and preset, so later steps must read them from here and not
// from the original arguments. ti and prog refer into the song; Progs must not grow while a
// request lives.
struct TSoundAssignment::Request {
    int track;
    TrackInfoRec& ti;
    TProgsRec& prog;
    std::string file;
    bool romWarning;
    // Numbers that steer the search: 0, 2 or 4 start from the program's ArrBank and ArrPreset, 4
    // also permits the preset chooser, and 5 permits overrides.
    TTryThese tryThese;
    bool checkOverrides;
    bool drum;
    TSf2Riff* sf2 = nullptr;
    int bank = 0;
    int preset = 0;
};

TSoundAssignment::TSoundAssignment(TSf2Pool& pool) : pool_(pool) {}

// Two of the hooks capture this object, so they must not outlive it. An object that installed
// nothing leaves the hooks of others alone.
TSoundAssignment::~TSoundAssignment() {
    if (!hooksInstalled_) return;
    CoreHooks defaults;
    Hooks().Sounds.DefSf2 = defaults.Sounds.DefSf2;
    Hooks().Sounds.Find_Preset = defaults.Sounds.Find_Preset;
    Hooks().Sounds.Sf2FileName = defaults.Sounds.Sf2FileName;
    Hooks().Sounds.PresetIs = defaults.Sounds.PresetIs;
}

void TSoundAssignment::InstallHooks() {
    hooksInstalled_ = true;
    Hooks().Sounds.DefSf2 = [this] { return pool_.DefSf2(); };
    Hooks().Sounds.Find_Preset = [this](int track, TSf2Riff*& sf2, int ePreset, int eBank,
                                        bool check, bool ignore, RPresetData*& preset, bool wave) {
        return Find_Preset(track, sf2, ePreset, eBank, check, ignore, preset, wave);
    };
    Hooks().Sounds.Sf2FileName = [](const TSf2Riff* bank) {
        return bank ? bank->FileName : std::string();
    };
    Hooks().Sounds.PresetIs = [](const RPresetData* p, int bank, int program) {
        return p && p->Bank == bank && p->Preset == program;
    };
}

// A track without a channel from 0 to 127 is no drum track, and the song host is not asked about
// it.
bool TSoundAssignment::IsDrum(int track) const {
    if (track < 1 || track >= static_cast<int>(Song().TrackInfo.size())) return false;
    const int ch = Song().TrackInfo[track].MidiChnl;
    return ch >= 0 && ch <= 127 && host_.SongHost().IsDrumChannel(ch);
}

// Makes r.sf2 the bank of r.file. The first failure reports an error, remembers the path, falls
// back to the program's bank and returns false. A later failure of the same path returns true with
// a replacement, so that the preset check goes ahead on that one.
bool TSoundAssignment::OpenSf2(Request& r) {
    // The pool is asked before the list of failed files, so a file that has become readable is
    // used again.
    if (TSf2Riff* bank = pool_.GetSF(r.file, r.romWarning, true)) {
        r.sf2 = bank;
        return true;
    }
    const std::string path = PoolPath(r.file);
    if (std::find(noGoodSf2_.begin(), noGoodSf2_.end(), path) != noGoodSf2_.end()) {
        MessageDlg("The file " + path +
                       " could recently not be opened. It will be replaced by the Default "
                       "SoundFont now.",
                   DlgType::Information, mbOK);
        std::string replacement;
        if (r.checkOverrides) {
            replacement = host_.OverridesHost().OverrideReplacement(r.track, r.prog.ArrBank,
                                                                    r.prog.ArrPreset);
            // The override has been used to find the replacement; leaving this on would apply it
            // again in the later lookup.
            r.checkOverrides = false;
        }
        r.file = replacement.empty() ? pool_.DefSf2FileName() : replacement;
        TSf2Riff* bank = pool_.GetSF(r.file, false, true);
        r.sf2 = bank ? bank : pool_.DefSf2();
        return true;
    }
    MessageDlg(Format("Could not open SoundFont file \"%s\"", path.c_str()), DlgType::Error, mbOK);
    // The program's former bank is kept when it has one. The result can still be null, which
    // Assign_Preset tests.
    r.sf2 = r.prog.Sf2 ? r.prog.Sf2 : pool_.DefSf2();
    noGoodSf2_.push_back(path);
    return false;
}

// Lets the user choose a preset when the lookup found none. A cancelled chooser also returns true
// and leaves bank and preset as they were, so Find_Preset then settles on a fallback.
bool TSoundAssignment::TryDialog(Request& r) {
    // Nothing is asked when the bank has at most one preset, when 4 is not among the permitted
    // tries, or while a file is loading or a play list runs, where a dialog would hold things up.
    if (!r.sf2 || r.sf2->AllPresets.size() <= 1 || !r.tryThese.Has(4) ||
        host_.SongHost().FileLoading() || host_.SongHost().PlayListRunning())
        return true; // the lookup's fallbacks decide without asking
    host_.GridHost().SelectGridRow(r.track);
    host_.DialogsHost().ClosePresetChooser();
    PresetChoice choice{r.sf2, r.bank, r.preset, r.ti.MidiChnl, r.track};
    if (host_.DialogsHost().ChoosePreset(choice)) {
        if (choice.Bank) r.sf2 = choice.Bank;
        r.bank = choice.BankNum;
        r.preset = choice.Preset;
    }
    host_.GridHost().RepaintGridRow(r.track);
    // The chooser is offered once per request.
    r.tryThese.Remove(4);
    return true;
}

// Prepares r.bank and r.preset for Find_Preset, which does the final lookup. If the requested,
// arranged or default numbers exist in the bank, the request is left as it stands; otherwise
// overrides, drum and melodic rules are tried in that order.
bool TSoundAssignment::FindPresetCheck(Request& r) {
    TSf2Riff* b = r.sf2;
    if (Has(b, r.bank, r.preset) || Has(b, r.prog.ArrBank, r.prog.ArrPreset) ||
        Has(b, r.prog.DefBank, r.prog.DefPreset))
        return true;
    const int fallbackBank = r.drum ? 128 : 0;
    // Result 0 means no override, a positive one a SoundFont override and a negative one a
    // plug-in, as Find_Preset reads them. Without an override, a track that ignores banks gets a
    // second try in its standard bank.
    if (r.checkOverrides && host_.OverridesHost().Override(r.track, r.bank, r.preset).Result == 0) {
        if (r.bank != 0 && r.ti.IgnoreBanks) {
            r.bank = fallbackBank;
            if (host_.OverridesHost().Override(r.track, r.bank, r.preset).Result == 1) return true;
        }
        if (!KeepsBank(r.file)) OpenSf2(r);
        return TryDialog(r);
    }
    if (r.drum) {
        // Drum search, from close to distant: the same program in bank 128, the nearest kit, then
        // the bank's sole preset. A request for 130:25 becomes 128:25 if that exists.
        if (r.bank > 128) r.bank = 128;
        if (Has(r.sf2, 128, r.preset)) {
            r.bank = 128;
            return true;
        }
        uint8_t program = static_cast<uint8_t>(r.preset);
        if (FindNearestDrumKit(*r.sf2, program)) {
            r.bank = 128;
            r.preset = program;
            return true;
        }
        // With one preset in the whole bank there is nothing to choose, so it is taken whatever
        // its numbers are.
        if (r.sf2->AllPresets.size() == 1) {
            r.bank = r.sf2->AllPresets.front()->Bank;
            r.preset = r.sf2->AllPresets.front()->Preset;
            return true;
        }
        r.bank = 0;
        // During loading a melodic preset of bank 0 is accepted without a question, first with the
        // same program, then with program 0.
        if (host_.SongHost().FileLoading() && Has(r.sf2, 0, r.preset)) return true;
        r.preset = 0;
        if (host_.SongHost().FileLoading() && Has(r.sf2, 0, 0)) return true;
        return TryDialog(r);
    }
    if (r.bank != 0) {
        // A bank number that counts is not silently dropped: an override or the chooser has to
        // settle it. If the track ignores banks, 8:24 is tried as 0:24 instead.
        if (!r.ti.IgnoreBanks) {
            if (host_.OverridesHost().Override(r.track, r.bank, r.preset).Result == 1) return true;
            if (!KeepsBank(r.file)) OpenSf2(r);
            return TryDialog(r);
        }
        r.bank = 0;
        if (Has(r.sf2, 0, r.preset)) return true;
    }
    if (TryDialog(r)) return true;
    r.preset = 0;
    if (Has(r.sf2, r.bank, 0)) return true;
    return host_.OverridesHost().Override(r.track, r.bank, r.preset).Result == 1;
}

// Gives one program of a track its sound source. The steps depend on their order: make the program
// current, deal with plug-ins, settle the bank, settle the numbers, then let Find_Preset search
// and store what it found. False means that nothing could be assigned, for example on a track
// without a channel.
bool TSoundAssignment::Assign_Preset(int track, int progNum, const std::string& sf2Filename,
                                     bool romWarning, TTryThese tryThese, int ePreset, int eBank) {
    if (!ValidTrack(track)) return false;
    host_.DisplayHost().LeaveInstrumentsTab();
    TrackInfoRec& ti = Song().TrackInfo[track];
    if (ti.MidiChnl < 0) return false;
    // A track without programs gets one on the default bank, because the rest of the method works
    // on an existing entry.
    if (ti.Progs.empty()) {
        TProgsRec prog;
        prog.Sf2 = pool_.DefSf2();
        prog.Sf2Orig = pool_.DefSf2FileName();
        ti.Progs.push_back(prog);
        ti.numProgs = 1;
    }
    // An index out of range, such as the -1 some callers pass, stands for the current program, or
    // program 0 if that index is out of range too.
    if (progNum < 0 || progNum >= static_cast<int>(ti.Progs.size()))
        progNum = ti.currProg < ti.Progs.size() ? ti.currProg : 0;
    // Must be set before Find_Preset, which stores its result in the current program and is not
    // told an index.
    ti.currProg = static_cast<uint16_t>(progNum);
    TProgsRec& prog = ti.Progs[progNum];

    // Overrides count only without an arrangement, with 5 among the tries, and while the program
    // still has its default numbers; a sound chosen earlier is not overridden.
    Request r{track,
              ti,
              prog,
              sf2Filename,
              romWarning,
              tryThese,
              !host_.SongHost().HasArrangement() && tryThese.Has(5) &&
                  prog.ArrBank == prog.DefBank && prog.ArrPreset == prog.DefPreset,
              IsDrum(track)};

    // A plug-in that can be assigned ends the call here, without any preset lookup. If it is not
    // registered or gives no instance, the default SoundFont takes its place.
    if (IsPluginFile(r.file)) {
        if (host_.PluginsHost().VstRegistered(r.file)) {
            if (TVSTPlugin* inst =
                    host_.PluginsHost().AssignVstInstrument(track, r.file, ePreset)) {
                ti.VSTInstrument = inst;
                // The instance can be shared with the other tracks on the same channel.
                if (host_.PluginsHost().AssignVstToAll())
                    for (int t = 1; t <= Song().NumTracks; ++t)
                        if (t != track && Song().TrackInfo[t].MidiChnl == ti.MidiChnl)
                            Song().TrackInfo[t].VSTInstrument = inst;
                return true;
            }
        }
        r.file = pool_.DefSf2FileName();
    } else if (!KeepsBank(r.file) && ti.VSTInstrument) {
        // Naming a SoundFont drops the plug-in; an empty name or "*" keeps it.
        host_.PluginsHost().DropVSTInstrument(track);
    }

    // The bank: the program's, or the requested file's.
    r.sf2 = prog.Sf2;
    // Stays true when no file had to be opened, so that the preset check below runs.
    bool opened = true;
    if (KeepsBank(r.file)) {
        if (!r.sf2)
            r.sf2 = host_.SongHost().SongBank() ? host_.SongHost().SongBank() : pool_.DefSf2();
    } else if (!r.sf2 || r.sf2->FileName != PoolPath(r.file)) {
        opened = OpenSf2(r);
    }

    // These tries take the numbers from the program and disregard ePreset and eBank. Otherwise the
    // arguments count, and a negative eBank selects 128 for drums and 0 for other tracks.
    if (tryThese.Has(0) || tryThese.Has(2) || tryThese.Has(4)) {
        r.bank = prog.ArrBank;
        r.preset = prog.ArrPreset;
    } else {
        r.bank = eBank < 0 ? (r.drum ? 128 : 0) : eBank;
        r.preset = ePreset;
    }
    // Comes after both ways of choosing, so it also replaces a bank number passed in explicitly.
    if (ti.IgnoreBanks) r.bank = r.drum ? 128 : 0;
    // An empty bank cannot supply a preset: the program's former bank is used if it is a different
    // one, else the default.
    if (!r.sf2 || r.sf2->AllPresets.empty()) {
        r.sf2 = prog.Sf2 && prog.Sf2 != r.sf2 ? prog.Sf2 : pool_.DefSf2();
        if (!r.sf2) return false;
    }

    // A bank that failed to open has been replaced: look the preset up on the substitute
    // with the usual fallbacks instead of checking the requested one.
    if (opened && !FindPresetCheck(r)) return false;
    host_.DisplayHost().ShowLayersPreset(nullptr, 0);
    RPresetData* found = nullptr;
    TSf2Riff* bank = r.sf2;
    // A negative result means that a plug-in override has already set up the track, so no bank or
    // preset is stored.
    if (Find_Preset(track, bank, r.preset, r.bank, r.checkOverrides, ti.IgnoreBanks, found, false) <
        0) {
        ods("VST instrument!");
        return true;
    }
    // The fallbacks may have ended in another bank; the program must name the bank that owns the
    // preset.
    if (found && found->Sf2) bank = found->Sf2;
    if (bank) {
        prog.Sf2 = bank;
        prog.Sf2Orig = bank->FileName;
        prog.PPreset = found;
        if (found) {
            // The numbers found are written back, not those requested. If 8:24 was requested and
            // 0:24 was found, the program now holds 0:24.
            prog.ArrBank = found->Bank;
            prog.ArrPreset = found->Preset;
        }
    } else {
        MessageDlg("Could not assign SoundFont/Preset", DlgType::Error, mbOK);
        host_.DisplayHost().ShowLayersPreset(nullptr, 0);
    }

    host_.DisplayHost().SetPresetButtons("SF2 Preset");
    if (!ti.VSTInstrument) host_.DisplayHost().RefreshLayers(track);
    host_.DisplayHost().KeyboardCaption(Format("Track %d: %s", track, ti.TrName.c_str()));
    Show_Preset(track, progNum);
    if (r.tryThese.Has(5) && bank && bank->FileType == ftype::Gig)
        host_.DisplayHost().ShowGigaDimensions(track);
    return true;
}

// Looks a preset up with overrides and fallbacks. The result is negative for a plug-in override,
// positive for a SoundFont override and 0 without one; it is also 1, with a null preset, when
// there is no bank at all. sf2File is changed to the bank that owns the preset. With a valid track
// the find is also stored in its current program, so this is more than a query.
int TSoundAssignment::Find_Preset(int track, TSf2Riff*& sf2File, int ePreset, int eBank,
                                  bool checkOverrides, bool ignoreDefBanks, RPresetData*& preset,
                                  bool getWaveData) {
    preset = nullptr;
    const bool isTrack = ValidTrack(track);
    TrackInfoRec* ti = isTrack ? &Song().TrackInfo[track] : nullptr;
    if (ignoreDefBanks && isTrack) eBank = IsDrum(track) ? 128 : 0;
    if (!sf2File) sf2File = pool_.DefSf2();
    if (!sf2File) return 1;

    int result = 0;
    // Overrides apply to the default bank alone; a program with a SoundFont of its own keeps it.
    if (sf2File == pool_.DefSf2() && checkOverrides && !host_.SongHost().HasArrangement()) {
        const OverrideAnswer answer = host_.OverridesHost().Override(track, eBank, ePreset);
        result = answer.Result;
        if (result < 0) {
            ods("Find_Preset: VST instrument override " + answer.FileName);
            if (ti) {
                // The negated result is the plug-in instance: -2 stands for instance 2. The open
                // plug-in may correct it below.
                ti->VSTIInstance = -result;
                auto open = host_.PluginsHost().FindOpenPlugin(answer.FileName, ti->VSTIInstance);
                ti->VSTInstrument = open ? open->Plugin : nullptr;
                if (open) {
                    ti->VSTIInstance = open->Instance;
                    ti->VSTIMustBeChnlZero = open->MustBeChnlZero;
                    ti->VSTILockedProg = open->LockedProg;
                    if (ti->currProg < ti->Progs.size())
                        ti->Progs[ti->currProg].Ovride = static_cast<int8_t>(result);
                } else {
                    ti->VSTIInstance = 0;
                    result = 0;
                }
            }
            return result;
        }
        if (result > 0) {
            if (ti) ti->VSTInstrument = nullptr;
            eBank = answer.Bank;
            ePreset = answer.Preset;
            // If the override's file does not open, its bank and preset numbers are still looked
            // up, in the bank passed in.
            if (TSf2Riff* bank = pool_.GetSF(answer.FileName, false, true)) sf2File = bank;
            preset = Lookup(sf2File, eBank, ePreset, getWaveData);
        }
    }

    if (!preset) {
        TSf2Riff* bank = sf2File;
        preset = Lookup(bank, eBank, ePreset, getWaveData);
        if (!preset) {
            // Fallbacks within the bank: drums go to the nearest kit, banks 1 to 127 to bank 0,
            // and then program 0 is tried. When 8:24 is missing, the order is 0:24, 0:0, and after
            // that 0:24 and 0:0 of the default bank. Banks above 128 keep their number until the
            // default bank is reached.
            if (eBank == 128) {
                uint8_t program = static_cast<uint8_t>(std::clamp(ePreset, 0, 127));
                if (FindNearestDrumKit(*bank, program)) ePreset = program;
            } else if (eBank >= 1 && eBank <= 127) {
                eBank = 0;
            }
            preset = Lookup(bank, eBank, ePreset, getWaveData);
            if (!preset && ePreset > 0) preset = Lookup(bank, eBank, 0, getWaveData);
        }
        if (!preset) {
            ods("Find_Preset: Entry not found %d:%d in %s", eBank, ePreset, bank->FileName.c_str());
            preset = Lookup(pool_.DefSf2(), 0, ePreset, getWaveData);
            if (!preset) preset = Lookup(pool_.DefSf2(), 0, 0, getWaveData);
        }
    }

    // The current program is updated together with the preset pointer, so that PPreset, Sf2 and
    // Sf2Orig describe the same bank. ArrBank and ArrPreset are left to the caller.
    if (preset && preset->Sf2) {
        sf2File = preset->Sf2;
        if (ti && ti->currProg < ti->Progs.size()) {
            TProgsRec& prog = ti->Progs[ti->currProg];
            prog.PPreset = preset;
            prog.Sf2 = preset->Sf2;
            prog.Sf2Orig = preset->Sf2->FileName;
            prog.Ovride = static_cast<int8_t>(std::clamp(result, -128, 127));
        }
    }
    return result;
}

// Unlike ValidTrack this accepts track 0, provided the grid has a row for it. A num out of range
// repaints without switching the program.
void TSoundAssignment::Show_Preset(int track, int num) {
    if (track < 0 || track > Song().NumTracks ||
        track >= static_cast<int>(Song().TrackInfo.size()) || !host_.GridHost().HasGridRow(track))
        return;
    TrackInfoRec& ti = Song().TrackInfo[track];
    if (num >= 0 && num < static_cast<int>(ti.Progs.size())) {
        ti.currProg = static_cast<uint16_t>(num);
        ti.DefBank = ti.Progs[num].DefBank;
        ti.DefPreset = ti.Progs[num].DefPreset;
    }
    host_.GridHost().RepaintGridRow(track);
    host_.DisplayHost().ShowVuPreset(track);
}

// Assigns the file to the programs of a track one after another. With sameShare, programs that had
// the same default and arranged numbers take over the first one's result, which spares the user
// repeated choosers. The return value is that of the last assignment made. The track must be
// valid.
bool TSoundAssignment::HandleAllProgs(int track, const std::string& file, TTryThese tryThese,
                                      bool sameShare) {
    TrackInfoRec& ti = Song().TrackInfo[track];
    std::vector<bool> handled(ti.Progs.size());
    bool result = false;
    for (size_t i = 0; i < ti.Progs.size(); ++i) {
        if (handled[i]) continue;
        ti.DefBank = ti.Progs[i].DefBank;
        ti.DefPreset = ti.Progs[i].DefPreset;
        // A copy, because Assign_Preset overwrites the arranged numbers that the later programs
        // are compared with.
        const TProgsRec before = ti.Progs[i];
        result = Assign_Preset(track, static_cast<int>(i), file, true, tryThese, 0, -1);
        if (!sameShare || !result) continue;
        const TProgsRec& done = ti.Progs[i];
        for (size_t j = i + 1; j < ti.Progs.size(); ++j) {
            // If programs 0 and 3 both stood at 0:24 and the first became 0:30, program 3 gets
            // 0:30 here and is skipped by the outer loop.
            TProgsRec& later = ti.Progs[j];
            if (handled[j] || later.DefBank != before.DefBank ||
                later.DefPreset != before.DefPreset || later.ArrBank != before.ArrBank ||
                later.ArrPreset != before.ArrPreset)
                continue;
            later.Sf2 = done.Sf2;
            later.Sf2Orig = done.Sf2Orig;
            later.ArrBank = done.ArrBank;
            later.ArrPreset = done.ArrPreset;
            later.PPreset = done.PPreset;
            handled[j] = true;
        }
    }
    return result;
}

// Assigns the file to the tracks on midiCh and, with allSelected, to the selected tracks of other
// channels too. The result is that of the last track handled, and false when none qualified.
bool TSoundAssignment::AssignSf2FileAll(const std::string& sf2file, int midiCh, bool allSelected,
                                        TTryThese tryThese) {
    assigning_ = true;
    askOverride = true;
    bool result = false;
    for (int t = 1; ValidTrack(t); ++t) {
        TrackInfoRec& ti = Song().TrackInfo[t];
        // Audio tracks, tracks without a channel, and tracks with neither data nor a parent track
        // are passed over.
        if (ti.AudioData || (ti.Data.empty() && ti.ParentTrack == 0) || ti.MidiChnl < 0) continue;
        if (ti.MidiChnl != midiCh && !(allSelected && host_.GridHost().IsTrackSelected(t)))
            continue;
        host_.PluginsHost().DropVSTInstrument(t);
        // The user's choice replaces a stored instrument or port this run could not provide.
        ti.UnavailableSound = {};
        // Assign_Preset moves currProg to the program it works on, so the index is saved here and
        // put back after the assignments.
        const uint16_t saved = ti.currProg;
        if (ti.Progs.size() > 1) {
            const AssignFileChoice choice = host_.DialogsHost().AssignFileDialog(t);
            // The whole track shares choices between equal programs, 0 handles its programs
            // separately, 1 takes the current program, and other values run from the current
            // program to the last.
            if (choice.ToWholeTrack || choice.AssignTo == 0) {
                result = HandleAllProgs(t, sf2file, tryThese, choice.ToWholeTrack);
            } else if (choice.AssignTo == 1) {
                result = Assign_Preset(t, saved, sf2file, true, tryThese, 0, -1);
            } else {
                for (size_t p = saved; p < ti.Progs.size(); ++p)
                    result = Assign_Preset(t, static_cast<int>(p), sf2file, true, tryThese, 0, -1);
            }
        } else {
            result = Assign_Preset(t, ti.currProg, sf2file, true, tryThese, 0, -1);
        }
        ti.currProg = saved < ti.Progs.size() ? saved : 0;
        host_.SongHost().ArrHasChanged();
        if (!result) continue;
        // A running render is told of the new sound. Otherwise the track leaves its Midi Out port,
        // which CheckMidiOutForFile would refuse when playing to a file.
        if (host_.RendersHost().SongRenderRunning() || host_.RendersHost().LiveRenderRunning())
            host_.RendersHost().NewPreset(t);
        else
            ti.MidiOutPort = 0;
    }
    host_.GridHost().RepaintGrid();
    assigning_ = false;
    pool_.Update(true);
    return result;
}

// Assigns a source to the focused track, chosen in a dialog if fromUser is set, else the given
// browser file. The other tracks on its channel follow, then the selected ones after a question.
// assigning_ is cleared on the exits that come after it was set.
void TSoundAssignment::AssignSf2FileClick(bool fromUser, const std::string& browserFile) {
    host_.DisplayHost().LeaveInstrumentsTab();
    const int track = host_.GridHost().FocusedTrack();
    if (!ValidTrack(track)) return;
    TrackInfoRec& ti = Song().TrackInfo[track];
    if ((ti.Data.empty() && ti.ParentTrack == 0) || ti.MidiChnl < 0) return;
    host_.DialogsHost().ClosePresetChooser();
    askOverride = true;
    pool_.Update(true);
    assigning_ = true;
    int selected = 0;
    for (int t = 1; ValidTrack(t); ++t)
        selected += host_.GridHost().IsTrackSelected(t);

    std::string file = pool_.DefSf2FileName();
    int bank = 0, preset = 0;
    if (fromUser) {
        ti.numProgs = static_cast<uint16_t>(ti.Progs.size());
        // Put back right after the dialog, whatever the answer, so that trying out sounds does not
        // lose the plug-in.
        TVSTPlugin* keptVst = ti.VSTInstrument;
        ti.VSTInstrument = nullptr; // the dialog may play presets on the track
        int proposedBank = ti.DefBank, proposedPreset = ti.DefPreset;
        if (ti.currProg < ti.Progs.size()) {
            TProgsRec& prog = ti.Progs[ti.currProg];
            proposedBank = prog.ArrBank;
            proposedPreset = prog.ArrPreset;
            if (!prog.Sf2 && !prog.Sf2Orig.empty())
                prog.Sf2 = pool_.GetSF(prog.Sf2Orig, false, true);
            if (prog.Sf2) file = prog.Sf2->FileName;
        }
        // For display only: with a channel base above 0, channel 9 is shown as 10.
        const int shownChannel = ti.MidiChnl + (Options().MidiChannelBase > 0 ? 1 : 0);
        const Sf2DialogResult answer = host_.DialogsHost().SoundFontDialog(
            {"Assign Sound Source file to MIDI Channel " + std::to_string(shownChannel), file,
             proposedBank, proposedPreset});
        ti.VSTInstrument = keptVst;
        if (!answer.Ok) {
            // On cancel, a track with a plug-in just needs a repaint. Otherwise, if the dialog
            // ended on other numbers, the former ones are assigned again; {1, 5} holds none of 0,
            // 2 and 4, so Assign_Preset uses the numbers passed here.
            if (keptVst) {
                host_.GridHost().RepaintGridRow(track);
            } else if (answer.Bank != proposedBank || answer.Preset != proposedPreset) {
                Assign_Preset(track, -1, file.empty() ? pool_.DefSf2FileName() : file, false,
                              {1, 5}, proposedPreset, proposedBank);
            }
            assigning_ = false;
            return;
        }
        file = answer.FileName;
        bank = answer.Bank;
        preset = answer.Preset;
    } else {
        file = browserFile;
    }

    if (!SupportedSoundSourceType(file) && !IsPluginFile(file)) {
        MessageDlg("File type not supported", DlgType::Error, mbOK);
        assigning_ = false;
        return;
    }
    // The tries {2, 4, 5} make Assign_Preset read the program's numbers, so the choice has to be
    // stored there first. It is clamped to fit: bank 300 becomes 255. A browser file starts from
    // 0:0. With several tracks selected the stored numbers stay.
    if (selected <= 1 && ti.currProg < ti.Progs.size()) {
        ti.Progs[ti.currProg].ArrBank = static_cast<uint8_t>(std::clamp(bank, 0, 255));
        ti.Progs[ti.currProg].ArrPreset = static_cast<uint8_t>(std::clamp(preset, 0, 127));
    }
    const bool ok = AssignSf2FileAll(file, ti.MidiChnl, false, {2, 4, 5});
    // AssignSf2FileAll clears the flag at its end, but this command is still at work.
    assigning_ = true;
    if (selected <= 1 && !ok) {
        assigning_ = false;
        return;
    }
    if (selected > 1) {
        int answer = mrYes;
        if (!yesToAllSelected_)
            answer = MessageDlg("Assign to all selected tracks?", DlgType::Confirmation,
                                mbYes | mbNo | mbYesToAll);
        // Yes to all is remembered in the object, so later commands assign to the selection
        // without asking.
        yesToAllSelected_ = yesToAllSelected_ || answer == mrYesToAll;
        if (answer == mrYes || answer == mrYesToAll)
            AssignSf2FileAll(file, ti.MidiChnl, true, {2, 4, 5});
        assigning_ = true;
    }
    if (fromUser) host_.SongHost().ArrHasChanged();

    ShowCurrentPreset(track, false);
    // Compared by pool path, so that the default SoundFont is kept out of the history however its
    // name was written.
    if (PoolPath(file) != pool_.DefSf2FileName()) AddSf2History(Common().IniFileName, file);
    assigning_ = false;
    pool_.Update(true);
}

// Shows the current program's preset in the layers display, or clears the display when the program
// has no bank. The track must be valid. A missing preset pointer is looked up through Find_Preset,
// which also stores it.
void TSoundAssignment::ShowCurrentPreset(int track, bool checkOverrides) {
    TrackInfoRec& ti = Song().TrackInfo[track];
    if (ti.currProg < ti.Progs.size() && ti.Progs[ti.currProg].Sf2) {
        TProgsRec& prog = ti.Progs[ti.currProg];
        RPresetData* shown = prog.PPreset;
        if (!shown) {
            // Find_Preset changes the bank it is given, so it gets a local pointer.
            TSf2Riff* b = prog.Sf2;
            Find_Preset(track, b, prog.ArrPreset, prog.ArrBank, checkOverrides, ti.IgnoreBanks,
                        shown, false);
        }
        if (shown != host_.DisplayHost().LayersPreset())
            host_.DisplayHost().ShowLayersPreset(shown, 1);
    } else {
        host_.DisplayHost().ShowLayersPreset(nullptr, 0);
    }
}

// Differs from the click command: selected tracks are included without a question, an empty name
// is ignored, and the caller decides which tries apply.
void TSoundAssignment::AssignSf2FileFromMenu(const std::string& file, TTryThese tryThese) {
    host_.DialogsHost().ClosePresetChooser();
    const int track = host_.GridHost().FocusedTrack();
    if (!ValidTrack(track) || file.empty()) return;
    host_.DisplayHost().LeaveInstrumentsTab();
    TrackInfoRec& ti = Song().TrackInfo[track];
    AssignSf2FileAll(file, ti.MidiChnl, true, tryThese);
    if (ti.currProg < ti.Progs.size() && ti.Progs[ti.currProg].Sf2) {
        ShowCurrentPreset(track, tryThese.Has(5));
        if (host_.RendersHost().SongRenderRunning() || host_.RendersHost().LiveRenderRunning())
            host_.RendersHost().NewPreset(track);
    } else {
        host_.DisplayHost().ShowLayersPreset(nullptr, 0);
    }
    host_.SongHost().ArrHasChanged();
}

void TSoundAssignment::AssignPresetClick() {
    const int track = host_.GridHost().FocusedTrack();
    if (!ValidTrack(track)) return;
    TrackInfoRec& ti = Song().TrackInfo[track];
    // Whether the plug-in still exists is checked before its editor is opened; a vanished one is
    // dropped from the track and reported.
    if (ti.VSTInstrument && !host_.PluginsHost().VstKnown(ti.VSTInstrument)) {
        host_.PluginsHost().DropVSTInstrument(track);
        MessageDlg(Format("The VST instrument assigned to track %d does not exist!", track),
                   DlgType::Error, mbOK);
    } else if (ti.VSTInstrument) {
        host_.PluginsHost().ShowVstEditor(track);
    } else if (ti.MidiChnl >= 0) {
        host_.DialogsHost().OpenPresetChooser(track);
    }
}

bool TSoundAssignment::CheckMidiOutForFile() {
    // Stops at the first track with a port, so the user gets one message even if several tracks
    // are in the way.
    for (int t = 1; ValidTrack(t); ++t)
        if (Song().TrackInfo[t].MidiOutPort > 0) {
            MessageDlg(Format("Track %d can not play both to Midi Out and to a file at the same "
                              "time!\r\nPlease select a SoundFont or a VST instrument.",
                              t),
                       DlgType::Error, mbOK);
            return false;
        }
    return true;
}

void TSoundAssignment::DoExit() {
    host_.PlayHost().EndPlayRequest();
    host_.PlayHost().PostPlayEnded();
}

void TSoundAssignment::PlayEnded() {
    host_.PlayHost().ResetPlayButtons();
    if (host_.PlayHost().MidiInputOn()) host_.PlayHost().SwitchMidiInput();
}

} // namespace tv
