// What the song model's open and save ask of the program: the default SoundFont, the pool,
// the override table, the track sounds of an arrangement through the sound assignment, the
// default-SoundFont dialog and the window refreshes after an open.
#pragma once
#include "banks/assignment_host.h"
#include "banks/override_table.h"
#include "core/document_host.h"

namespace tv {

class TMainForm;
struct ProgramState;

class AppDocumentHost : public DocumentHost {
public:
    explicit AppDocumentHost(TMainForm& main) : main_(main) {}

    void UpdatePool() override;
    std::string DefSf2FileName() override;
    void ClearPool() override;
    std::string OverrideFileName() override;
    void ReadOverrides(const std::string& file) override;
    std::string ChooseDefaultSoundFont() override;
    bool ResolveTrackSounds(MemIniFile& arr) override;
    void RefreshCaption() override;
    void ResetViews() override;
    void SongOpened(const SongDocument& doc) override;

private:
    TMainForm& main_;
};

// The sound assignment's view of the main window: song state, the track list and the end of
// a play request.
class AppAssignmentHost : public AssignmentHost {
public:
    explicit AppAssignmentHost(TMainForm& main) : main_(main) {}

    bool HasArrangement() override;
    bool FileLoading() override;
    void ArrHasChanged() override;
    int FocusedTrack() override;
    void RepaintGridRow(int track) override;
    void RepaintGrid() override;
    bool SongRenderRunning() override;
    void ResetPlayButtons() override;
    void EndPlayRequest() override;
    void PostPlayEnded() override;

private:
    TMainForm& main_;
};

// The override table's view of the program: the default SoundFont.
class AppOverrideHost : public OverrideHost {
public:
    explicit AppOverrideHost(const ProgramState& program) : program_(program) {}
    std::string DefSf2FileName() override;

private:
    const ProgramState& program_;
};

} // namespace tv
