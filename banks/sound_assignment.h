// TSoundAssignment: which bank and preset, or which VST instrument, sounds a track's program.
// The main window's commands of the same names forward to it; everything it needs of windows
// and other subsystems goes through its AssignmentHost.
#pragma once
#include "banks/assignment_host.h"
#include "banks/sf2_pool.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tv {

// Lookup options of Assign_Preset: 0, 2 or 4 take the program's ArrBank:ArrPreset; 4 allows
// the preset chooser once; 5 consults the override table and shows GigaSampler dimensions.
class TTryThese {
public:
    constexpr TTryThese(std::initializer_list<int> elements) {
        for (int e : elements)
            bits_ |= 1u << e;
    }
    constexpr bool Has(int e) const { return bits_ & (1u << e); }
    constexpr void Remove(int e) { bits_ &= ~(1u << e); }

private:
    unsigned bits_ = 0;
};

class TSoundAssignment {
public:
    // The pool must outlive the service; its host's slices start headless.
    explicit TSoundAssignment(TSf2Pool& pool = Sf2Pool());
    ~TSoundAssignment();
    TSoundAssignment(const TSoundAssignment&) = delete;
    TSoundAssignment& operator=(const TSoundAssignment&) = delete;

    // Puts this service behind the song model's DefSf2, Find_Preset, Sf2FileName and
    // PresetIs hooks (taken back by the destructor).
    void InstallHooks();
    // The windows' slices: each window sets its own (and clears it when it goes).
    AssignmentHost& Host() { return host_; }

    // Gives program progNum of a track its sound source from a file ("*" or empty: keep the
    // program's bank). progNum out of range: the current program; eBank < 0: bank 0, or 128
    // on a drum channel. True when a source was assigned.
    bool Assign_Preset(int track, int progNum, const std::string& sf2Filename, bool romWarning,
                       TTryThese tryThese, int ePreset, int eBank);
    // Looks bank:preset up with overrides and fallbacks; for a track of 1 or more it is stored
    // in the current program. The override table's answer; 1 when there is no default
    // SoundFont at all.
    int Find_Preset(int track, TSf2Riff*& sf2File, int ePreset, int eBank, bool checkOverrides,
                    bool ignoreDefBanks, RPresetData*& preset, bool getWaveData);
    // Makes program num (when 0 or more) current and repaints the track's preset displays.
    void Show_Preset(int track, int num);
    // A sound file for every track on channel midiCh (and with allSelected every selected
    // track). The result of the last Assign_Preset.
    bool AssignSf2FileAll(const std::string& sf2file, int midiCh, bool allSelected,
                          TTryThese tryThese);
    // "Assign SoundFont file": fromUser shows the SoundFont dialog, otherwise browserFile
    // (handed over by the file browser) is assigned with bank 0, preset 0.
    void AssignSf2FileClick(bool fromUser, const std::string& browserFile = {});
    // A file chosen in the "Sound File" menu for the focused track's channel and the selected
    // tracks; options [4] alone leave the override table out.
    void AssignSf2FileFromMenu(const std::string& file, TTryThese tryThese);
    // "Assign Preset" for the focused track.
    void AssignPresetClick();
    // False after an error box when a track is routed to a MIDI output port.
    bool CheckMidiOutForFile();
    // Ends a play request; the windows hear of it after the current event (PlayEnded).
    void DoExit();
    // After a play request or the playing ended: the play buttons at rest, MIDI input off.
    void PlayEnded();

    bool askOverride = false;
    bool Assigning() const { return assigning_; }
    const std::vector<std::string>& NoGoodSf2() const { return noGoodSf2_; }

private:
    struct Request; // the state of one Assign_Preset call
    bool OpenSf2(Request& r);
    bool FindPresetCheck(Request& r);
    bool TryDialog(Request& r);
    // The Layers tab shows the track's current preset (looked up when it has none yet).
    void ShowCurrentPreset(int track, bool checkOverrides);
    bool HandleAllProgs(int track, const std::string& file, TTryThese tryThese, bool sameShare);
    bool IsDrum(int track) const;

    TSf2Pool& pool_;
    AssignmentHost host_;
    std::vector<std::string> noGoodSf2_;
    bool assigning_ = false;
    bool yesToAllSelected_ = false;
    bool hooksInstalled_ = false;
};

} // namespace tv
