// The main window's track-table commands: "New track" (empty, or a key-range copy of the
// focused track), "Add layer", "Delete track" and "New MIDI file", with their tool buttons on
// the track page and their menu items. The dialogs that belong to other windows come in
// through hooks with a plain default.
#pragma once
#include <QObject>

#include <functional>
#include <optional>
#include <string>

class QPushButton;

namespace tv {

class TMainForm;

struct TrackCommandHooks {
    // The "Copy notes" dialog: the key-range text, nothing on Cancel.
    std::function<std::optional<std::string>()> AskKeyRanges;
    // The controller lane's program for new program changes.
    std::function<int()> NewProgramNumber = [] { return 0; };
    // The "MIDI Program" command for a new track (the header commands install it).
    std::function<void()> ChooseProgram = [] {};
};

class MainWindowTrackCommands : public QObject {
public:
    explicit MainWindowTrackCommands(TMainForm& main);
    ~MainWindowTrackCommands() override;

    // fromUser: the command of a button or menu (a copy is offered); otherwise an empty track.
    void NewMidiTrack1Click(bool fromUser);
    // "New track" for a merge: an empty track on the channel, added without a question and
    // focused. Its number, 0 when the table is full.
    int NewMergeTrack(int channel);
    // "New track" for a split: a copy of the focused track with the notes of the key ranges,
    // on its channel; the grid's row stays. Its number, 0 when none was added.
    int NewSplitTrack(const std::string& keyRanges);
    void btnAddTrackLayerClick();
    void Deletetrack1Click();
    void Newmidifile1Click();

    TrackCommandHooks hooks;
    QPushButton* btnNewTrack = nullptr;
    QPushButton* btnAddTrackLayer = nullptr;
    QPushButton* btnDeleteTrack = nullptr;

private:
    enum class NewTrackFor { Program, User, Merge, Split };
    int AddMidiTrack(NewTrackFor purpose, int mergeChannel, const std::string& keyRanges);
    void BuildControls();
    void FillEmptyTrack(int n);
    // Grid, strips, pool and commands after the table changed; the track's row is selected.
    void TracksChanged(int select);

    TMainForm& main_;
};

void InstallTrackCommands(TMainForm& main);
MainWindowTrackCommands& TrackCommandsOf(TMainForm& main);

} // namespace tv
