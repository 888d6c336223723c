/*
 * Builds the piano roll inside its page of the main window and wires it to the rest of the
 * program. MakeRoll creates and docks the form, then a series of binding steps fills the roll's
 * hooks with lambdas on the main window and the shared hooks with lambdas on the roll. Grid
 * selection, playing and option changes reach the roll through these, and its own choices go back
 * the same way. Several shared hooks hold the roll by reference and are reset when it is
 * destroyed, so the main window must still be alive at that moment.
 */
#include "app/windows/piano_roll_windows.h"

#include "app/hosts/follow_transport.h"
#include "app/main_pages.h"
#include "app/main_window.h"
#include "app/main_window_lifecycle.h"
#include "app/startup/play_request.h"
#include "app/synth_rack/page_float_commands.h"
#include "app/synth_rack/synth_form.h"
#include "app/synth_rack/synth_pages.h"
#include "app/tracks/mini_all_notes.h"
#include "app/tracks/program_menu.h"
#include "app/tracks/song_seek.h"
#include "app/tracks/track_commands.h"
#include "app/tracks/track_name_commands.h"
#include "app/windows/copy_window_windows.h"
#include "app/windows/follow_windows.h"
#include "app/windows/piano_roll_shift_windows.h"
#include "app/windows/piano_roll_keys_windows.h"
#include "core/common.h"
#include "core/song.h"
#include "editors/midi/ui/copy_window_form.h"
#include "editors/midi/ui/key_hint_form.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "options/ui/radio_group.h"
#include "options/ui/setup_form.h"
#include "platform/ini_file.h"
#include "player/ui/track_list.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

QWidget* RollTab(TMainForm& main) {
    return main.PageControl1->widget(kPianoRollPage);
}

// The play request's questions: the roll's page or floating window is in front, and its solo
// button's state.
class AppPianoRollPlayHost : public QObject, public PianoRollPlayHost {
public:
    AppPianoRollPlayHost(TMainForm& main, TPianoRollForm& roll)
        : QObject(&roll), main_(main), roll_(roll) {
        // PianoRollPlayHostOf finds the host among the roll's children by this name, so the two
        // strings must agree.
        setObjectName("PianoRollPlayHost");
    }
    bool PianoRollPageActive() override {
        // A floating roll is a window of its own and counts while visible; a docked one counts
        // while its page is the current one.
        return roll_.isWindow() ? roll_.isVisible()
                                : main_.PageControl1->currentIndex() == kPianoRollPage;
    }
    bool SoloButtonDown() override { return roll_.SoloDown(); }

private:
    TMainForm& main_;
    TPianoRollForm& roll_;
};

void Float(TMainForm& main, TPianoRollForm& roll) {
    if (roll.isWindow()) return;
    // The size is taken before the roll leaves the page, since reparenting may change it. Each
    // side is then raised to its minimum on its own: 800 by 700 becomes 900 by 700.
    const QSize size = roll.size();
    LiftOutOfPage(RollTab(main), &roll, main);
    roll.setWindowTitle("Piano Roll");
    roll.resize(size.expandedTo(QSize(900, 600)));
    roll.show();
    roll.raise();
}

// The grid's selected track (its focused row), else the first track.
int GridTrack(TMainForm& main) {
    const int track = main.GetFocusedTrack();
    return track >= 1 && track <= Song().NumMidiTracks ? track : 1;
}

void BindViews(TMainForm& main, TPianoRollForm& roll) {
    PianoRollViewHooks& view = roll.viewHooks;
    view.RenderRunning = [&main] { return main.RenderRunning(); };
    view.SoloSavedPlay = [&main](int track) {
        // The saved flags are kept from track 1 on.
        const PlayState& p = main.Ws.Play;
        // Track 1 is element 0, so track 3 reads element 2 and needs at least three saved flags.
        // The tests before the lookup keep track 0 and tracks beyond the list from indexing it.
        return p.HaveTrackInfoPlay && track >= 1 && size_t(track) <= p.TrackInfoPlay.size() &&
               p.TrackInfoPlay[size_t(track - 1)];
    };
    view.RangeOnly = [&main] {
        const auto* mini = main.findChild<TMiniAllNotes*>("paAllNotes");
        return mini && mini->RangeOnly;
    };
    PianoRollHooks& hooks = roll.hooks;
    hooks.SelectGridTrack = [&main](int track) { main.SetTracksInfoGridRow(track); };
    hooks.ArrFileName = [&main] {
        return main.Doc.HasArrangement ? main.Doc.ArrFileName : std::string();
    };
    hooks.MoveRackCursor = [&main](int32_t when) {
        TSynthForm* rack = main.Windows.Get<TSynthForm>();
        TMidiIO* io = Song().MidiIO.get();
        if (!rack || !io) return;
        // A song length of 0 is filled in from the last note's end and stays stored. If it is
        // still not positive, the next line leaves before the division.
        if (io->FullStopWhen == 0) io->FullStopWhen = io->lastNoteEnd;
        if (io->FullStopWhen <= 0) return;
        const double part = double(when) / io->FullStopWhen;
        // The cursor sits at the tick's share of the bar's width: tick 2400 of 9600 on a bar 400
        // pixels wide gives x = 100.
        rack->btnPlayPos->move(int(std::nearbyint(rack->pbRange->width() * part)), 0);
    };
    hooks.DockBack = [&main, &roll] { DockIntoPage(RollTab(main), &roll); };
    // The grid row is moved to the edited track before play is started, so the grid and the roll
    // agree on the track.
    hooks.PlaySolo = [&main, &roll] {
        main.SetTracksInfoGridRow(roll.EditTrack());
        main.btnPlayClick(main.btnPlayToLine);
    };
    hooks.SeekOverview = [&main](float fraction) { SeekPlayingSong(main.Ws, main, fraction); };
    roll.SetAddTrack([&main] { TrackCommandsOf(main).NewMidiTrack1Click(true); });
    // The hint window and the roll serve each other: wheel steps over the hint scroll the roll,
    // and the roll can hide the hint. Both links are left out when there is no hint window.
    if (auto* hint = main.Windows.Get<TKeyHintForm>()) {
        hint->Wheel = [&roll](bool down) { roll.WheelStep(down); };
        hooks.HideKeyHint = [hint] { hint->hide(); };
    }
    roll.SetMultiTrackCopy([&main] {
        if (TAllCopyPasteForm* copy = CopyWindowOf(main)) copy->ShowFloatingModal();
    });
}

// The grid and the song: a chosen MIDI track becomes the edited track, a new song refreshes.
void FollowGrid(TMainForm& main, TPianoRollForm& roll) {
    QObject::connect(main.TrackInfoGrid, &TrackList::trackSelected, &roll, [&roll](int track) {
        // Rows outside the MIDI tracks are ignored, and the roll keeps the track it was editing.
        if (track >= 1 && track <= Song().NumMidiTracks) roll.SelectTrack(track);
    });
    // A rebuilt grid is treated as a newly opened song: the roll starts on the grid's track with
    // the scroll positions kept in the settings.
    QObject::connect(main.TrackInfoGrid, &TrackList::rebuilt, &roll, [&main, &roll] {
        roll.SongOpened(GridTrack(main), main.Settings.HorzPosition, main.Settings.VertPosition);
    });
    TrackNameCommandsOf(main).Views.TrackRenamed = [&roll](int track) {
        // The menu is rebuilt first so that it shows the new name when the track is selected in
        // it.
        roll.UpdateEditTrackMenu();
        roll.SelectTrack(track);
        roll.cbEditTrackChange(false);
    };
    ProgramMenuOf(main).Views.MoveCursor = [&roll](int track, int32_t when) {
        roll.SelectTrack(track);
        roll.SetCursorPos(when);
    };
}

// The follow modes are one value in the program's options: a choice in the roll or in the
// options dialog is told to the other side, whose controls follow without answering back.
void MirrorScrollModes(TSetupForm1& setup, int scrollTo, int smoothMode) {
    // Blocking both button groups keeps these changes from being reported as a user's choice,
    // which would send them back to the roll.
    const QSignalBlocker a(&setup.rgScrollTo->Buttons()), b(&setup.rgScrollMode->Buttons());
    setup.rgScrollTo->SetItemIndex(scrollTo);
    setup.rgScrollMode->SetItemIndex(smoothMode);
    // The smooth mode can be chosen only while the scroll target is 2.
    setup.rgScrollMode->setEnabled(scrollTo == 2);
}

void ShareScrollModes(TMainForm& main, TPianoRollForm& roll) {
    ProgramOptions& options = main.Ws.Options;
    // The choice is stored in the options first, then copied to the dialog if it exists.
    roll.hooks.ScrollModesChosen = [&main, &options](int scrollTo, int smoothMode) {
        options.ScrollTo = scrollTo;
        options.ScrollSmoothMode = smoothMode;
        if (auto* setup = main.Windows.Get<TSetupForm1>())
            MirrorScrollModes(*setup, scrollTo, smoothMode);
    };
    auto* setup = main.Windows.Get<TSetupForm1>();
    if (!setup) return;
    // Reads the options when called, not when bound, so it passes on the values in force at that
    // time.
    const auto follow = [&roll, &options] {
        roll.SetScrollModes(options.ScrollTo, options.ScrollSmoothMode);
    };
    setup->hooks.Save.PianoRollScrollModes = [&roll](int scrollTo, int smoothMode) {
        roll.SetScrollModes(scrollTo, smoothMode);
    };
    // Kept by value both to be called ahead of the roll's own step and to be put back when the
    // roll goes.
    std::function<void()> before = setup->hooks.OptionsChanged;
    setup->hooks.OptionsChanged = [before, follow] {
        if (before) before();
        follow();
    };
    // The dialog is looked up again because it may have been destroyed before the roll; the
    // pointer from the binding could be stale.
    QObject::connect(&roll, &QObject::destroyed, [&main, before] {
        if (auto* setup = main.Windows.Get<TSetupForm1>()) {
            setup->hooks.Save.PianoRollScrollModes = nullptr;
            setup->hooks.OptionsChanged = before;
        }
    });
}

// Lets the main window float and show the roll, and lets the options dialog read and set its dark
// keys. The dialog's two hooks are set only if it exists at this point.
void JoinMainWindow(TMainForm& main, TPianoRollForm& roll) {
    MainPageFloats().FloatPianoRoll = [&main, &roll] { Float(main, roll); };
    MainWindowLifecycleHooks().PianoRollShow = [&roll] { roll.FormShow(); };
    if (auto* setup = main.Windows.Get<TSetupForm1>()) {
        setup->hooks.PianoRollDarkKeys = [&roll] {
            return std::optional<bool>(roll.ShowDarkKeys());
        };
        setup->hooks.SetPianoRollDarkKeys = [&roll](bool dark) { roll.SetShowDarkKeys(dark); };
    }
    // Each hook set above holds the roll by reference, so each is reset here; the floats and
    // lifecycle hooks take their values from default-built structs.
    QObject::connect(&roll, &QObject::destroyed, [&main] {
        MainPageFloats().FloatPianoRoll = MainPageFloatHooks{}.FloatPianoRoll;
        MainWindowLifecycleHooks().PianoRollShow = LifecycleHooks{}.PianoRollShow;
        if (auto* setup = main.Windows.Get<TSetupForm1>()) {
            setup->hooks.PianoRollDarkKeys = nullptr;
            setup->hooks.SetPianoRollDarkKeys = nullptr;
        }
    });
}

// Init at the main window's first showing.
class FirstShow : public QObject {
public:
    // Parented to the roll, so it is freed with it, and Qt then drops the filter even if the
    // window was never shown.
    FirstShow(TMainForm& main, TPianoRollForm& roll) : QObject(&roll), main_(main), roll_(roll) {
        main.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the first Show counts. The filter runs before the window handles the event, so the
        // roll is initialised ahead of the window's own show handling.
        if (event->type() == QEvent::Show && !done_) {
            done_ = true;
            watched->removeEventFilter(this);
            roll_.Init(main_.Ws.Options.ScrollTo, main_.Ws.Options.ScrollSmoothMode);
        }
        // The event is passed on; returning true would keep it from the main window.
        return false;
    }

private:
    TMainForm& main_;
    TPianoRollForm& roll_;
    bool done_ = false;
};

// The follow thread scrolls the roll and moves its play line, which goes when playing ends.
void FollowPlaying(TMainForm& main, TPianoRollForm& roll) {
    FollowWindows().RollFollow = [&roll](int32_t tick) { roll.FollowPlayPosition(tick); };
    FollowWindows().RollViews = [&roll] {
        engine::FollowViewState views;
        // The number is limited to 0 to 2 before it becomes an enum value: 5 turns into 2 and -1
        // into 0.
        views.ScrollTo = engine::FollowScrollTo(std::clamp(roll.ScrollTo, 0, 2));
        views.RollShown = true;
        return views;
    };
    // The roll is the context object, so the connection ends with it. A position of -1 takes the
    // play line away.
    QObject::connect(&main.Ws.Follow, &FollowTransport::followRunning, &roll, [&roll](bool on) {
        if (!on) roll.ShowPlayLine(-1);
    });
    QObject::connect(&roll, &QObject::destroyed, [] {
        FollowWindows().RollFollow = nullptr;
        FollowWindows().RollViews = FollowWindowHooks().RollViews;
    });
}

TPianoRollForm* MakeRoll(TMainForm& main) {
    QWidget* tab = RollTab(main);
    // A layout is made only if the page has none, as a widget can hold just one.
    if (!tab->layout()) new QVBoxLayout(tab);
    tab->layout()->setContentsMargins(0, 0, 0, 0);
    const MemIniFile settings(Common().IniFileName);
    auto* roll = new TPianoRollForm(settings, main.TrackInfoGrid->Colors, tab);
    DockIntoPage(tab, roll);
    // No pointer is kept: the roll owns this object, and PianoRollPlayHostOf finds it by name.
    new AppPianoRollPlayHost(main, *roll);
    BindViews(main, *roll);
    FollowGrid(main, *roll);
    JoinMainWindow(main, *roll);
    new FirstShow(main, *roll);
    FollowPlaying(main, *roll);
    ShareScrollModes(main, *roll);
    BindShiftAndScale(main, *roll);
    BindPianoRollKeys(main, *roll);
    // The track menu is filled once all the bindings are in place.
    roll->UpdateEditTrackMenu();
    return roll;
}

} // namespace

TPianoRollForm* PianoRollOf(TMainForm& main) {
    return main.Windows.Get<TPianoRollForm>();
}

PianoRollPlayHost* PianoRollPlayHostOf(TMainForm& main) {
    TPianoRollForm* roll = PianoRollOf(main);
    // The search is by object name on plain QObjects and the cast then gives the interface; null
    // if no such child is found.
    return roll
               ? dynamic_cast<AppPianoRollPlayHost*>(roll->findChild<QObject*>("PianoRollPlayHost"))
               : nullptr;
}

std::optional<bool> PianoRollDarkKeys(TMainForm& main) {
    TPianoRollForm* roll = PianoRollOf(main);
    return roll ? std::optional<bool>(roll->ShowDarkKeys()) : std::nullopt;
}

// The roll's destroyed handlers run inside this delete and reset the shared hooks through the main
// window. With no roll, deleting null does nothing.
void FreePianoRoll(TMainForm& main) {
    delete PianoRollOf(main);
}

// The chord panel and the key hint are registered ahead of the roll, whose creation looks both up.
void InstallPianoRollWindows(TMainForm& main) {
    InstallChordPanel(main);
    main.Windows.Register<TKeyHintForm>("TKeyHintForm", [](Workspace&, TMainForm& m) {
        auto* hint = new TKeyHintForm(&m);
        hint->hide();
        return hint;
    });
    main.Windows.Register<TPianoRollForm>("TPianoRollForm",
                                          [](Workspace&, TMainForm& m) { return MakeRoll(m); });
}

} // namespace tv
