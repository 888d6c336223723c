// The main window's slices of what the song model's open and save ask: the default SoundFont,
// the pool, the override table and the track sounds of an arrangement through the sound
// assignment; the default-SoundFont dialog; the window refreshes after an open.
#pragma once
#include "banks/assignment_host.h"
#include "core/document_host.h"

namespace tv {

class TMainForm;

class AppSongSounds : public SongSoundHost {
public:
    explicit AppSongSounds(TMainForm& main) : main_(main) {}

    void UpdatePool() override;
    std::string DefSf2FileName() override;
    void ClearPool() override;
    std::string OverrideFileName() override;
    void ReadOverrides(const std::string& file) override;
    bool ResolveTrackSounds(MemIniFile& arr) override;
    std::string MidiOutPortName(int port) override;
    void RouteTracksToDefaultPort() override;

private:
    TMainForm& main_;
};

class AppDocumentDialogs : public DocumentDialogHost {
public:
    explicit AppDocumentDialogs(TMainForm& main) : main_(main) {}
    std::string ChooseDefaultSoundFont() override;
    std::optional<ArrDialogResult> SaveArrDialog(const ArrDialogRequest& request) override;
    std::optional<std::string> SearchMissingFile(const std::string& startFile) override;

private:
    TMainForm& main_;
};

class AppDocumentViews : public DocumentViewHost {
public:
    explicit AppDocumentViews(TMainForm& main) : main_(main) {}
    void RefreshCaption() override;
    void ResetViews() override;
    void TrackCreated(int track) override;
    void TracksReleased() override;
    void SongOpened(const SongDocument& doc) override;
    void ShowTempo(double bpm, double newTempo) override;
    void AutomationSaved(bool volume) override;
    void EnableRemoveAlternative(bool enabled) override;
    void EnableAddAlternative(bool enabled) override;
    void EnableReloadWithoutArr(bool enabled) override;
    void AddAlternativeMenuItem(const std::string& caption, const std::string& path) override;
    void AddRecentFile(const std::string& path) override;
    void NewArrangementFile(const std::string& path) override;
    void ShowFirstPage() override;

private:
    TMainForm& main_;
};

// What playing tells the song model: a play-list run (its songs open without boxes) and the
// file browser's preview.
class AppDocumentPlayback : public DocumentPlaybackHost {
public:
    explicit AppDocumentPlayback(TMainForm& main) : main_(main) {}
    bool PlayListRunning() override;
    bool PreviewPlaying(const std::string& path) override;

private:
    TMainForm& main_;
};

// The main window's slices of the sound assignment: song state, the track list, the render and
// the end of a play request.
class AppAssignmentHost : public AssignSongHost,
                          public AssignGridHost,
                          public AssignRenderHost,
                          public AssignPlayHost {
public:
    explicit AppAssignmentHost(TMainForm& main) : main_(main) {}

    bool HasArrangement() override;
    bool FileLoading() override;
    bool PlayListRunning() override;
    void ArrHasChanged() override;
    int FocusedTrack() override;
    void RepaintGridRow(int track) override;
    void RepaintGrid() override;
    bool SongRenderRunning() override;
    bool LiveRenderRunning() override;
    void NewPreset(int track) override;
    void ResetPlayButtons() override;
    bool MidiInputOn() override;
    void SwitchMidiInput() override;
    void EndPlayRequest() override;
    void PostPlayEnded() override;

private:
    TMainForm& main_;
};

} // namespace tv
