/*
 * Adds, splits, layers and deletes tracks and starts a new MIDI file, from buttons and menu items
 * built here. New MIDI tracks of each purpose go through AddMidiTrack, which asks its questions
 * first, then changes the track table, rebuilds the grid and ends in TracksChanged for the mixer
 * strips, the pool and the change marks. Layers and deletion have paths of their own. In all of
 * them the grid is rebuilt after the table has changed and before a row is selected through a
 * record's GridRow.
 */
#include "app/tracks/track_commands.h"
#include "app/windows/event_list_windows.h"

#include "app/main_window.h"
#include "app/main_window_lifecycle.h"
#include "app/tracks/main_window_mixer.h"
#include "banks/override_table.h"
#include "banks/sf2_pool.h"
#include "banks/sound_assignment.h"
#include "core/core_options.h"
#include "core/layer_tracks.h"
#include "core/song.h"
#include "core/track_delete.h"
#include "core/track_insert.h"
#include "core/track_reset.h"
#include "core/track_split.h"
#include "platform/ui_host.h"
#include "player/ui/track_list.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <charconv>

namespace tv {
namespace {

// Checked access: a number outside the table throws std::out_of_range.
TrackInfoRec& Track(int track) {
    return Song().TrackInfo.at(size_t(track));
}

// A whole decimal number of the text, 0 for anything else; at most the table's 254 tracks
// beside the tempo track.
int TrackCount(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars leaves the value untouched on overflow, so a number too long for an int is caught
    // here: "99999999999" gives 254, as "300" does below, while "12a" gives 0.
    if (ec == std::errc::result_out_of_range && end == text.data() + text.size() && text[0] != '-')
        return 254;
    return ec == std::errc() && end == text.data() + text.size() ? std::min(value, 254) : 0;
}

// An empty optional means the user cancelled, which the caller must tell apart from an empty text.
std::optional<std::string> AskKeyRangesByInputBox() {
    std::string text = "0-127";
    if (!Ui().InputQuery("Copy notes", "Keys to copy (for example 36-40, 60):", text))
        return std::nullopt;
    return text;
}

} // namespace

MainWindowTrackCommands::MainWindowTrackCommands(TMainForm& main) : QObject(&main), main_(main) {
    setObjectName("TrackCommands");
    hooks.AskKeyRanges = AskKeyRangesByInputBox;
    BuildControls();
}

MainWindowTrackCommands::~MainWindowTrackCommands() {
    // The global hook holds a plain pointer to this object, so it is replaced by an empty function
    // before the object goes.
    MainWindowLifecycleHooks().NewMidiFile = [] {};
}

void MainWindowTrackCommands::BuildControls() {
    QWidget* page = main_.tabTracksInfo;
    auto* row = new QHBoxLayout;
    auto button = [&](const char* name, const char* caption, const char* hint) {
        auto* b = new QPushButton(caption, page);
        b->setObjectName(name);
        b->setToolTip(hint);
        row->addWidget(b);
        return b;
    };
    btnNewTrack = button("btnNewTrack", "New track", "Add a new MIDI track");
    btnAddTrackLayer =
        button("btnAddTrackLayer", "Add layer", "Add a layer track to the current track (Ctrl+L)");
    btnDeleteTrack = button("btnDeleteTrack", "Delete track", "Delete the selected tracks");
    // The stretch takes the spare width and keeps the buttons together at the left.
    row->addStretch();
    // The row heads the grid's own column (beside the mixer when there is one).
    if (auto* column = qobject_cast<QBoxLayout*>(main_.TrackInfoGrid->parentWidget()->layout()))
        column->insertLayout(0, row);
    // The button counts as the user's request, so it leads to the copy question and the program
    // choice; a call with false skips both.
    connect(btnNewTrack, &QPushButton::clicked, this, [this] { NewMidiTrack1Click(true); });
    connect(btnAddTrackLayer, &QPushButton::clicked, this, [this] { btnAddTrackLayerClick(); });
    connect(btnDeleteTrack, &QPushButton::clicked, this, [this] { Deletetrack1Click(); });

    QMenu* tracks = main_.MenuOf("&Tracks");
    QAction* newFile = tracks->addAction("New MIDI file");
    newFile->setObjectName("Newmidifile1");
    newFile->setShortcut(QKeySequence("Ctrl+N"));
    QAction* layer = tracks->addAction("New midi track layer");
    layer->setObjectName("NewMidiTrackLayer1");
    layer->setShortcut(QKeySequence("Ctrl+L"));
    QAction* remove = tracks->addAction("Delete track");
    remove->setObjectName("Deletetrack1");
    connect(newFile, &QAction::triggered, this, [this] { Newmidifile1Click(); });
    connect(layer, &QAction::triggered, this, [this] { btnAddTrackLayerClick(); });
    connect(remove, &QAction::triggered, this, [this] { Deletetrack1Click(); });
}

void MainWindowTrackCommands::NewMidiTrack1Click(bool fromUser) {
    AddMidiTrack(fromUser ? NewTrackFor::User : NewTrackFor::Program, -1, {});
}

int MainWindowTrackCommands::NewMergeTrack(int channel) {
    return AddMidiTrack(NewTrackFor::Merge, channel, {});
}

int MainWindowTrackCommands::NewSplitTrack(const std::string& keyRanges) {
    return AddMidiTrack(NewTrackFor::Split, -1, keyRanges);
}

// Returns the new track's number, or 0 if the user cancelled or no track could be inserted.
// mergeChannel counts only for Merge and keyRanges only for Split.
int MainWindowTrackCommands::AddMidiTrack(NewTrackFor purpose, int mergeChannel,
                                          const std::string& keyRanges) {
    main_.PlayStop();
    const bool live = main_.Doc.LiveInputArrangement;
    const bool merge = purpose == NewTrackFor::Merge, split = purpose == NewTrackFor::Split;
    int source = 0;
    bool copyAll = true;
    std::vector<KeyRange> ranges;
    // Merge and program-made tracks start empty, as does every new track in a live input
    // arrangement; focused then stays 0 and no question is asked.
    const bool mayCopy = (purpose == NewTrackFor::User || split) && !live;
    const int focused = mayCopy ? main_.GetFocusedTrack() : 0;
    if (focused >= 1 && focused <= Song().NumMidiTracks) {
        if (split) {
            source = focused;
        } else {
            const std::string question =
                "Copy data from current track (#" + std::to_string(focused) + ")?";
            // "No" leaves source at 0, which means an empty track further down. Cancel returns
            // while the song is still unchanged, as does cancelling the key ranges.
            const int answer = MessageDlg(question, DlgType::Confirmation, mbYes | mbNo | mbCancel);
            if (answer == mrCancel) return 0;
            if (answer == mrYes) {
                const std::optional<std::string> text = hooks.AskKeyRanges();
                if (!text) return 0;
                ranges = ParseKeyRanges(*text);
                copyAll = CopiesAllKeys(*text, ranges);
                source = focused;
            }
        }
    }
    int n = 0;
    // The split inserts and fills the track by itself and may move the source, so both numbers are
    // taken from its result. Without a valid focused track a split falls through to an empty
    // track.
    if (split && source) {
        const SplitTrackResult added = InsertSplitTrack(source, keyRanges);
        n = added.NewTrack;
        source = added.Source;
        if (n == 0) return 0;
    } else {
        n = InsertMidiTrackEntry();
        if (n == 0) return 0;
        // With the new track at 5, a source of 7 is now 8 and a source of 3 stays 3; 0, for no
        // source, is always below n.
        if (source >= n) ++source; // the source moved up with the later tracks
        // The record is copied before the channel is set below; the other way round the copy would
        // overwrite the new channel.
        if (source) CopyTrackRecord(source, n);
        if (merge) {
            Track(n).MidiChnl = Track(n).DefMidiChnl = int8_t(mergeChannel);
            Track(n).HasProgChange = true;
        } else {
            // The flag is true for an empty track or a drum source and false for a melodic source.
            // The test of source comes first, so track 0 is never read here.
            GiveNewTrackChannel(n, !source || IsDrumChannel(Track(source).MidiChnl));
        }
        // The channel must be settled by now, as FillEmptyTrack chooses its defaults by whether it
        // is a drum channel.
        if (source)
            CopyTrackEvents(source, n, copyAll, ranges);
        else
            FillEmptyTrack(n);
    }
    // The row buttons are released before the grid is built anew for the longer track table.
    main_.TrackInfoGrid->ReleaseTrackButtons();
    main_.CreateTracksInfoGrid(true);
    if (!split) main_.TrackInfoGrid->SelectCell(Track(n).GridRow, Qt::NoModifier);
    // A live input arrangement skips the program choice, the analysis, the markers and the mark
    // for changed MIDI data.
    if (!live) {
        if (purpose == NewTrackFor::User) hooks.ChooseProgram();
        if (source && Song().MidiIO) Song().MidiIO->AnalyzeTracks(n, false);
        if (Options().CreateTrackMarkers) AddMarkers(n);
        main_.MidiHasChanged(true);
    }
    // A split passes 0, which leaves the selection in the grid alone.
    TracksChanged(split ? 0 : n);
    return n;
}

// Gives an empty track its name, first events and one program entry with a sound. The track's
// channel must be set before the call.
void MainWindowTrackCommands::FillEmptyTrack(int n) {
    TrackInfoRec& ti = Track(n);
    const bool live = main_.Doc.LiveInputArrangement;
    ti.TrName = "Track " + std::to_string(n);
    // The mask keeps the number within 0..127, so 130 would become 2.
    const int program = hooks.NewProgramNumber() & 127;
    AddEmptyTrackEvents(n, program);
    // A drum channel takes bank 128 and a live track bank 0, both leaving DefPreset as it is; any
    // other track takes the program as its preset.
    if (IsDrumChannel(ti.MidiChnl))
        ti.DefBank = 128;
    else if (live)
        ti.DefBank = 0;
    else
        ti.DefPreset = uint8_t(program);
    std::string file;
    // The lookup works on copies, so whatever it writes into bank, preset or volume does not reach
    // the track. Only the file name is used, and without one the default SoundFont steps in.
    uint8_t bank = ti.DefBank, preset = ti.DefPreset;
    int8_t volume = 0;
    if (Overrides().GetSfOverride(file, bank, preset, volume, false) != 1 || file.empty())
        file = Sf2Pool().DefSf2FileName();
    TProgsRec p;
    p.Sf2Orig = file;
    p.Sf2 = file.empty() ? nullptr : Sf2Pool().GetSF(file, false, true);
    p.DefBank = p.ArrBank = ti.DefBank;
    p.DefPreset = p.ArrPreset = ti.DefPreset;
    ti.Progs = {p};
    ti.numProgs = 1;
    ti.currProg = 0;
    // The reference is taken after the list was stored, so the preset found lands in the track's
    // own entry and not in the local p.
    TProgsRec& entry = ti.Progs[0];
    if (!entry.PPreset)
        main_.Assignment.Find_Preset(n, entry.Sf2, ti.DefPreset, ti.DefBank, false, true,
                                     entry.PPreset, true);
    if (live) ti.NumNotes = 1;
}

// Brings mixer, pool, buttons and change marks in line with a new track table. A select outside
// 1..NumTracks, such as 0, leaves the grid's selection alone.
void MainWindowTrackCommands::TracksChanged(int select) {
    MixerOf(main_).RebuildStrips();
    Sf2Pool().Update(false);
    if (select >= 1 && select <= Song().NumTracks) {
        main_.TrackInfoGrid->SelectCell(Track(select).GridRow, Qt::NoModifier);
        main_.SetTracksInfoGridRow(select);
    }
    main_.EnableButtons1(0, false);
    if (main_.Doc.HasArrangement) {
        main_.ArrHasChanged(true);
        main_.Doc.TrackSetChanged = true;
    }
}

void MainWindowTrackCommands::btnAddTrackLayerClick() {
    main_.PlayStop();
    // 0 means that no layer was added, and then the grid and the change marks stay as they are.
    const int layer = AddLayerTrack(main_.GetFocusedTrack(), main_.DocHost);
    if (layer == 0) return;
    main_.CreateTracksInfoGrid(true);
    TracksChanged(layer);
    // TracksChanged marks the arrangement only if there already is one; this marks it in the other
    // case too.
    main_.ArrHasChanged(true);
}

void MainWindowTrackCommands::Deletetrack1Click() {
    if (main_.PageControl1->currentWidget() == main_.tabTracksInfo) main_.TrackInfoGrid->setFocus();
    const SongGlobals& song = Song();
    bool anySelected = false;
    for (int t = 1; t <= song.NumTracks; ++t)
        anySelected = anySelected || Track(t).Selected;
    int remembered = main_.GetFocusedTrack();
    // Both are needed: at least one selected track to delete and a valid focused track to return
    // to afterwards.
    if (!anySelected || remembered < 1 || remembered > song.NumTracks) return;
    ClearEventIndex(main_);
    // For a layer the parent is remembered, so the selection goes back to the parent's place.
    if (Track(remembered).ParentTrack != 0) remembered = Track(remembered).ParentTrack;
    main_.PlayStop();
    auto ask = [](int) {
        switch (MessageDlg(kTempoTrackWarning, DlgType::Warning, mbYes | mbNo | mbCancel)) {
        case mrYes:
            return KeepTempoTrack::Delete;
        case mrNo:
            return KeepTempoTrack::Keep;
        // Cancel and any other answer stop the whole deletion, not just that of the tempo track.
        default:
            return KeepTempoTrack::CancelAll;
        }
    };
    // Tracks without a VST instrument have nothing to hand back to the plugin host.
    auto freeTrack = [this](int t) {
        if (Track(t).VSTInstrument) main_.DocHost.PluginsHost().DropVstInstrument(t);
    };
    main_.TrackInfoGrid->ReleaseTrackButtons();
    const TrackDeletion d = DeleteSelectedTracks(ask, freeTrack);
    if (d.Cancelled) {
        main_.CreateTracksInfoGrid(false); // the row buttons come back, the selection stays
        return;
    }
    // MIDI data and arrangement are marked apart, as a deletion may touch one without the other.
    if (d.MidiChanged) main_.MidiHasChanged(true);
    if (d.Deleted && main_.Doc.HasArrangement) {
        main_.ArrHasChanged(true);
        main_.Doc.TrackSetChanged = true;
    }
    main_.CreateTracksInfoGrid(false);
    MixerOf(main_).RebuildStrips();
    if (Song().NumTracks > 0) {
        // If track 7 was remembered and 5 are left, track 5 is selected. With no tracks left
        // nothing is selected.
        const int t = std::min(remembered, int(Song().NumTracks));
        main_.TrackInfoGrid->SelectCell(Track(t).GridRow, Qt::NoModifier);
    }
    main_.EnableButtons1(0, false);
}

void MainWindowTrackCommands::Newmidifile1Click() {
    std::string count = "1";
    if (!Ui().InputQuery("Create new midi file",
                         "Initial number of tracks (tempo track will be added)", count))
        return;
    // Saving is offered after the count is known and before the document's names change, so
    // stopping at either question leaves the open file in place.
    if (!main_.SaveMidiFileIfChanged()) return;
    // The name carries the number of tracks to make, tempo track included: "3" gives "?4", the
    // limit of 254 gives "?255", and a text that is no number gives "?1".
    main_.Doc.MidiFileName = "?" + std::to_string(TrackCount(count) + 1);
    main_.Doc.ArrFileName.clear();
    main_.OpenFile(false, false);
    main_.PageControl1->setCurrentIndex(1);
}

void InstallTrackCommands(TMainForm& main) {
    auto* commands = new MainWindowTrackCommands(main);
    // Lets the window's lifecycle code start a new file through this object; the destructor takes
    // the hook back.
    MainWindowLifecycleHooks().NewMidiFile = [commands] { commands->Newmidifile1Click(); };
}

MainWindowTrackCommands& TrackCommandsOf(TMainForm& main) {
    // Needs InstallTrackCommands to have run on this window, as the child it created is what is
    // looked up.
    return *main.findChild<MainWindowTrackCommands*>("TrackCommands");
}

} // namespace tv
