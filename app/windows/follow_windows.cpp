/*
 * Carries what the follow thread reports during play to the windows that show it: the player
 * piano, the karaoke lyrics and the piano roll. Key reports are handled on the follow thread
 * itself, while lyric and scroll reports use the main window as context and so run on its thread.
 * In the other direction, RefreshFollowViews tells the follow transport how the roll follows and
 * whether it can be seen. InstallFollowWindows sets up these routes and the shared hooks, which
 * are reset when the main window is destroyed.
 */
#include "app/windows/follow_windows.h"

#include "app/hosts/follow_transport.h"
#include "app/main_pages.h"
#include "app/main_window.h"
#include "app/synth_rack/page_float_commands.h"
#include "app/windows/auxiliary_commands.h"
#include "core/core_hooks.h"
#include "core/song.h"
#include "editors/midi/ui/lyrics_memo_form.h"
#include "player/ui/player_piano_form.h"

#include <QAction>
#include <QEvent>
#include <QTabWidget>

#include <atomic>

namespace tv {
namespace {

TLyricsMemoForm* Lyrics(TMainForm& main) {
    return main.Windows.Get<TLyricsMemoForm>();
}

// The player piano as the follow thread sees it: the window and whether it shows, kept by the
// window thread in atomics the thread may read.
class PianoKeysRoute : public QObject {
public:
    PianoKeysRoute(TMainForm& main, FollowTransport& follow) : QObject(&main), main_(main) {
        // Runs on the follow thread: only the key arrays and the posted refresh.
        connect(
            &follow, &FollowTransport::keyNote, this,
            [this](int track, int key, bool on) {
                // A piano that is hidden or not yet picked up by Watch counts as none, so its key
                // arrays are left alone.
                TSKeyboardForm* piano = shown_ ? piano_.load() : nullptr;
                if (piano &&
                    (on ? piano->Keys.NoteOn(track, key) : piano->Keys.NoteOff(track, key)))
                    piano->PostKeysRefresh(false);
            },
            Qt::DirectConnection);
        // With no connection type given, a report from the follow thread is queued, so Watch runs
        // on the window thread, where widgets may be touched.
        connect(&follow, &FollowTransport::followRunning, this, [this] { Watch(); });
    }

private:
    // Looks for the piano at each running report, since it may be created after this object. For
    // one already known nothing is redone, as the event filter keeps shown_ current.
    void Watch() {
        TSKeyboardForm* piano = main_.Windows.Get<TSKeyboardForm>();
        if (!piano || piano == piano_.load()) return;
        piano->installEventFilter(this);
        // The filter sees only later changes, so the present state is read once here. piano_ is
        // stored last, when shown_ already matches it.
        shown_ = piano->isVisible();
        piano_ = piano;
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == piano_.load() &&
            (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            shown_ = event->type() == QEvent::Show;
        // Lets the event go on to the piano; this filter only listens.
        return false;
    }

    TMainForm& main_;
    std::atomic<TSKeyboardForm*> piano_{nullptr};
    std::atomic<bool> shown_{false};
};

TLyricsMemoForm* MakeLyricsWindow(TMainForm& main) {
    auto* form = new TLyricsMemoForm(&main);
    form->hooks.Hidden = [&main] {
        // The menu item is looked up when the window hides, and a missing one is simply passed
        // over.
        if (auto* item = main.findChild<QAction*>("KaraokeLyrics1"))
            item->setText("Show Karaoke Lyrics");
    };
    return form;
}

void LayOutLyrics(TMainForm& main) {
    TLyricsMemoForm* form = Lyrics(main);
    if (form && Song().MidiIO) form->CreateLyrics(*Song().MidiIO);
}

void RouteReports(TMainForm& main) {
    FollowTransport& follow = main.Ws.Follow;
    // The main window is its parent and deletes it, so no pointer is kept here.
    new PianoKeysRoute(main, follow);
    QObject::connect(&follow, &FollowTransport::lyricSung, &main, [&main](int item) {
        if (TLyricsMemoForm* form = Lyrics(main)) form->ShowAsFG(item);
    });
    // Reads the hook at each report, so a roll that fills it later is served too, and an empty
    // hook is skipped.
    auto roll = [](int tick) {
        if (FollowWindows().RollFollow) FollowWindows().RollFollow(tick);
    };
    QObject::connect(&follow, &FollowTransport::scrolled, &main, roll);
    QObject::connect(&follow, &FollowTransport::loopJumped, &main, roll);
    QObject::connect(&follow, &FollowTransport::followRunning, &main, [&main](bool running) {
        if (running) RefreshFollowViews(main);
    });
    // The page change matters because RefreshFollowViews judges the roll's visibility by the
    // current page.
    QObject::connect(main.PageControl1, &QTabWidget::currentChanged, &main,
                     [&main] { RefreshFollowViews(main); });
    SongTransport& t = main.Ws.Transport;
    QObject::connect(&t, &SongTransport::playStarted, &main, [&main] { LayOutLyrics(main); });
    // A seek moves the roll to the new place and starts the karaoke again.
    QObject::connect(&t, &SongTransport::seekDone, &main, [&main, roll](int tick) {
        roll(tick);
        if (TLyricsMemoForm* form = Lyrics(main)) form->ResetLyrics();
    });
    MainPageFloats().PauseFollow = [&main](bool paused) {
        // Has no effect without a render; the pause is not remembered for the next one.
        if (main.Ws.Render) main.Ws.Render->PauseFollow(paused);
    };
}

} // namespace

FollowWindowHooks& FollowWindows() {
    static FollowWindowHooks hooks;
    return hooks;
}

void RefreshFollowViews(TMainForm& main) {
    engine::FollowViewState views = FollowWindows().RollViews();
    // The roll counts as seen if its page is current or its tab is hidden. With RollShown true,
    // another page current and the tab visible, the result is false; with the tab hidden it is
    // true. A false RollShown stays false in either case.
    views.RollShown = views.RollShown && (main.PageControl1->currentIndex() == kPianoRollPage ||
                                          !main.PageControl1->isTabVisible(kPianoRollPage));
    main.Ws.Follow.SetViews(views);
}

std::optional<bool> LyricsVisible(TMainForm& main) {
    // The optional keeps a window that exists but is hidden (false) apart from one that does not
    // exist (empty).
    if (TLyricsMemoForm* form = Lyrics(main)) return form->isVisible();
    return std::nullopt;
}

void InstallFollowWindows(TMainForm& main) {
    main.Windows.Register<TLyricsMemoForm>(
        "TLyricsMemoForm", [](Workspace&, TMainForm& m) { return MakeLyricsWindow(m); });
    AuxiliaryWindows().LyricsWindow = [&main]() -> QWidget* { return Lyrics(main); };
    Hooks().Views.ClearLyrics = [&main] {
        if (TLyricsMemoForm* form = Lyrics(main)) form->Clear();
    };
    Hooks().Views.CreateLyrics = [&main] { LayOutLyrics(main); };
    // The hooks capture the main window by reference and must not outlive it. PauseFollow gets a
    // function that does nothing, so it can still be called afterwards, whereas calling an empty
    // std::function would throw.
    QObject::connect(&main, &QObject::destroyed, [] {
        AuxiliaryWindows().LyricsWindow = {};
        Hooks().Views.ClearLyrics = SongViewHooks{}.ClearLyrics;
        Hooks().Views.CreateLyrics = SongViewHooks{}.CreateLyrics;
        MainPageFloats().PauseFollow = [](bool) {};
    });
    RouteReports(main);
}

} // namespace tv
