/*
 * Registers a factory that builds the multi-track copy window inside the main window's copy page
 * and ties it to the rest of the program through callbacks. MakeForm creates the form, BindHooks
 * fills its hooks for the document, tracks and docking, and BindTransport adds the play buttons
 * and the moving play mark. The rack and the piano roll are looked up at the moment of each call,
 * so they may be created later or not exist. The page hooks hold the form's pointer and therefore
 * go back to their defaults when it is destroyed.
 */
#include "app/windows/copy_window_windows.h"

#include "app/main_pages.h"
#include "app/main_window.h"
#include "app/synth_rack/page_float_commands.h"
#include "app/synth_rack/play_range_panel.h"
#include "app/synth_rack/synth_form.h"
#include "app/synth_rack/synth_pages.h"
#include "app/tracks/main_window_mixer.h"
#include "app/tracks/track_header_commands.h"
#include "app/windows/play_from_marker.h"
#include "core/core_hooks.h"
#include "core/midi_io.h"
#include "core/song.h"
#include "editors/midi/ui/copy_window_form.h"
#include "editors/midi/ui/key_hint_form.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "engine/render_globals.h"
#include "engine/run_state.h"
#include "player/play_range.h"
#include "player/ui/track_list.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {
namespace {

QWidget* CopyTab(TMainForm& main) {
    return main.PageControl1->widget(kCopyPage);
}

void BindTransport(TMainForm& main, TAllCopyPasteForm& form);

void BindHooks(TMainForm& main, TAllCopyPasteForm& form) {
    CopyWindowHooks& h = form.hooks;
    h.MidiChanged = [&main] { return main.Doc.MidiChanged; };
    // Only ever marks: a change made meanwhile in another window is never cleared here.
    h.MarkMidiChanged = [&main] { main.MidiHasChanged(true); };
    // Each saved track gets its header buttons and its mixer made again; the grid is refreshed
    // once, after the loop, however many tracks were saved.
    h.TracksSaved = [&main](const std::vector<int>& tracks) {
        for (const int track : tracks) {
            Hooks().Views.CreateTrackButtons(track);
            MixerOf(main).CreateMoveMixer(track);
        }
        main.TrackInfoGrid->Refresh();
    };
    h.NoteRangeOnly = [&main] { return main.Settings.MiniPianorollRange; };
    h.LeftTab = [] { Hooks().Views.UpdateAllNotes(); };
    h.Undock = [&main, &form] { LiftOutOfPage(CopyTab(main), &form, main); };
    h.Dock = [&main, &form] { DockIntoPage(CopyTab(main), &form); };
    BindTransport(main, form);
    // The grid's colour holds red in the lowest byte, then green, then blue: 0x00FF8040 gives
    // QColor(64, 128, 255). Reading it as a QRgb would swap red and blue.
    h.TrackColor = [&main](int track) {
        const uint32_t c = main.TrackInfoGrid->Colors.Color(track);
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    };
    // The main window's program pickers, looked up at each click (another part may bind them).
    auto picker = [&main](auto TrackHeaderHooks::*chooser) {
        // chooser points to a hook member, so one lambda serves both pickers and reads the hook at
        // the click, not while binding. An unbound hook gives an empty optional; calling the empty
        // std::function would throw.
        return [&main, chooser](int program) {
            const auto& choose = TrackHeaderCommandsOf(main).hooks.*chooser;
            return choose ? choose(program) : std::optional<int>();
        };
    };
    h.ChooseGmProgram = picker(&TrackHeaderHooks::ChooseGmProgram);
    h.ChooseDrumKit = picker(&TrackHeaderHooks::ChooseDrumKit);
    h.RollFollow = [&main]() -> std::optional<RollFollowing> {
        const TPianoRollForm* roll = main.Windows.Get<TPianoRollForm>();
        // Without a roll, or while its ScrollTo is 0, there is nothing to follow. Otherwise the
        // width is read afresh at each call, so a resized roll is taken into account.
        if (!roll || roll->ScrollTo == 0) return std::nullopt;
        return RollFollowing{roll->ScrollSmoothMode, roll->ClientWidth()};
    };
}

TSynthForm* Rack(TMainForm& main) {
    return main.Windows.Get<TSynthForm>();
}

// The transport buttons run the rack's handlers; the play mark follows the render.
void BindTransport(TMainForm& main, TAllCopyPasteForm& form) {
    CopyWindowHooks& h = form.hooks;
    // Wraps a rack handler so that the rack is fetched at each click; without a rack the button
    // does nothing. The two bar-wise hooks below make the same test themselves because they pass
    // an argument on.
    auto rack = [&main](auto call) {
        return [&main, call] {
            if (TSynthForm* r = Rack(main)) call(*r);
        };
    };
    h.Backward = rack([](TSynthForm& r) { r.btnBackwardClick(); });
    h.Play = rack([](TSynthForm& r) { r.btnPlayClick(); });
    h.Pause = rack([](TSynthForm& r) { r.btnPauseClick(); });
    h.Forward = rack([](TSynthForm& r) { r.btnForwardClick(); });
    h.BackwardBars = [&main](bool ten) {
        if (TSynthForm* r = Rack(main)) r->btnBackwardBarsClick(ten);
    };
    h.ForwardBars = [&main](bool ten) {
        if (TSynthForm* r = Rack(main)) r->btnForwardBarsClick(ten);
    };
    // An empty result means that no render exists, which the caller can thus tell from a position
    // at tick 0.
    h.PlayTick = [&main]() -> std::optional<int32_t> {
        if (!main.Ws.Render) return std::nullopt;
        return main.Ws.Render->PositionTick();
    };
    h.Paused = [] { return bool(engine::RunState().PlayPaused); };
    h.PlayFromMarker = [&main](int marker, int32_t tick) { PlayFromMarker(main, marker, tick); };
    h.KeyHint = [&main](const QString& text, QPoint at, int) {
        if (auto* hint = main.Windows.Get<TKeyHintForm>()) hint->ShowHint(text, at);
    };
    SongTransport& t = main.Ws.Transport;
    // The mark goes back to the start when there is no MIDI object, when FullStopWhen is 0 or when
    // no render exists. The last test also protects the PositionTick call further down.
    auto follow = [&main, &form] {
        const TMidiIO* io = Song().MidiIO.get();
        if (!io || io->FullStopWhen == 0 || !main.Ws.Render) {
            form.PlayMarkToStart();
            return;
        }
        // A hidden form is not scrolled, though the return to the start above reaches it even
        // then.
        if (form.isVisible()) form.ScrollToEventPos(main.Ws.Render->PositionTick(), true);
    };
    // The form is the context object of these connections, so Qt drops them together with it and
    // the captured reference is not used after its end.
    QObject::connect(&t, &SongTransport::positionChanged, &form, follow);
    QObject::connect(&t, &SongTransport::speakerBlockPlayed, &form, follow);
    QObject::connect(&t, &SongTransport::playEnded, &form, [&form] { form.PlayEnded(); });
}

TAllCopyPasteForm* MakeForm(Workspace& ws, TMainForm& main) {
    QWidget* tab = CopyTab(main);
    // Leaves before anything is bound, so a main window without the copy page keeps its hooks
    // unchanged.
    if (!tab) return nullptr;
    // A widget takes a single layout, so one left by an earlier form is used again.
    if (!tab->layout()) {
        auto* layout = new QVBoxLayout(tab);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    auto* form = new TAllCopyPasteForm(ws.MidiEdit, tab);
    tab->layout()->addWidget(form);
    BindHooks(main, *form);
    MainPageFloats().FloatCopyWindow = [form] { form->ShowAsWindow(); };
    MainPagesHooks().LeaveCopyPage = [form] { form->SaveAll(); };
    MainPagesHooks().ShowCopyPage = [form] { form->show(); };
    // Without this reset, a page change after the form's end would call through a dangling
    // pointer. The defaults are read from newly made hook structs, so they follow whatever those
    // structs declare.
    QObject::connect(form, &QObject::destroyed, [] {
        MainPageFloats().FloatCopyWindow = MainPageFloatHooks{}.FloatCopyWindow;
        MainPagesHooks().LeaveCopyPage = MainPageHooks{}.LeaveCopyPage;
        MainPagesHooks().ShowCopyPage = MainPageHooks{}.ShowCopyPage;
    });
    return form;
}

} // namespace

void InstallCopyWindow(TMainForm& main) {
    // The type given here is the key by which CopyWindowOf asks for the form.
    main.Windows.Register<TAllCopyPasteForm>("TAllCopyPasteForm", MakeForm);
}

TAllCopyPasteForm* CopyWindowOf(TMainForm& main) {
    return main.Windows.Get<TAllCopyPasteForm>();
}

void CopyWindowSongOpened(TMainForm& main) {
    if (TAllCopyPasteForm* form = CopyWindowOf(main)) form->NewMidiFile();
}

} // namespace tv
