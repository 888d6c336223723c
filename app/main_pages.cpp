/*
 * Watches page changes and key presses for the main window. One application-wide event filter sees
 * each key press ahead of the focused control and either uses it up or lets it travel on; tab
 * changes arrive through the page control's signal. Both act on other windows only through a
 * shared table of callbacks, whose defaults do nothing or answer false. The page control must
 * exist before installation, because its current index is read at once.
 */
#include "app/main_pages.h"

#include "app/main_window.h"
#include "app/tracks/live_midi_input.h"
#include "engine/live/render_live.h"
#include "player/ui/track_list.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>

namespace tv {
namespace {

// The design's key codes of the keys the preset chooser looks at.
int VirtualKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    default:
        return qtKey;
    }
}

class PageKeys : public QObject {
public:
    explicit PageKeys(TMainForm& form) : QObject(&form), form_(form) {
        connect(form.PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
            // Live MIDI input holds the track page.
            if (page != kTracksPage && LiveMidiInputOn(form_)) {
                // This emits currentChanged again, and that nested call does the work for the
                // track page. The return then keeps the refused page from being recorded or shown.
                form_.PageControl1->setCurrentIndex(kTracksPage);
                return;
            }
            // The signal carries only the new page, so shown_ supplies the one being left.
            if (shown_ == kCopyPage && page != kCopyPage) MainPagesHooks().LeaveCopyPage();
            shown_ = page;
            PageControl1Change(form_);
        });
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A later event may reuse the same address, so a release forgets the remembered press.
        if (event->type() == QEvent::KeyRelease) last_ = nullptr;
        if (event->type() != QEvent::KeyPress) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || (widget != &form_ && !form_.isAncestorOf(widget))) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // A key travels up from the focused control to its parents: it is looked at once.
        if (key == last_ && key->timestamp() == lastTime_) return false;
        last_ = key;
        lastTime_ = key->timestamp();
        return FormKeyDown(*key);
    }

private:
    // True when the key is used up.
    bool FormKeyDown(const QKeyEvent& key) {
        // Keypad keys carry an extra modifier; without this, Home or Delete on the keypad would
        // fail the NoModifier tests.
        const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
        const int page = form_.PageControl1->currentIndex();
        if (key.key() == Qt::Key_Delete && modifiers == Qt::NoModifier && page == kPianoRollPage) {
            // Returning false lets the focused control receive Delete as well.
            MainPagesHooks().DeletePianoRollNotes();
            return false;
        }
        if (const int vk = VirtualKey(key.key()); vk && MainPagesHooks().ChooserKey(vk))
            return true;
        if ((key.key() == Qt::Key_Space || key.key() == Qt::Key_Home) &&
            modifiers == Qt::NoModifier)
            return PlayKey(key.key() == Qt::Key_Space, page);
        if (modifiers == Qt::AltModifier && key.key() >= Qt::Key_1 && key.key() <= Qt::Key_4) {
            // Alt+1 gives index 0 and Alt+4 gives index 3, the track page.
            form_.PageControl1->setCurrentIndex(key.key() - Qt::Key_1);
            return true;
        }
        return false;
    }

    bool PlayKey(bool space, int page) {
        if (form_.Ws.Render && form_.Ws.Render->WritingFile()) return false;
        if (space && page == kPianoRollPage) MainPagesHooks().FocusMarkerList();
        const bool homeKey = form_.Ws.Options.UseHomeKey;
        // Exactly one of the two keys plays: with UseHomeKey set, Space (true == true) stops here
        // and Home goes on.
        if (space == homeKey) return false;
        if (page != kFilesPage || !MainPagesHooks().PlayListPlay())
            form_.btnPlayClick(form_.btnPlayToLine);
        if (page == kPianoRollPage && !MainPagesHooks().PianoRollInsertingNotes())
            MainPagesHooks().FocusPlayFromMark();
        return space; // no control acts on the Space that played
    }

    TMainForm& form_;
    // Initialised from form_, which therefore has to stay declared above it.
    int shown_ = form_.PageControl1->currentIndex();
    // Only compared, not dereferenced, since the event may already be gone.
    const QKeyEvent* last_ = nullptr;
    quint64 lastTime_ = 0;
};

} // namespace

MainPageHooks& MainPagesHooks() {
    static MainPageHooks hooks;
    return hooks;
}

void PageControl1Change(TMainForm& form) {
    const int page = form.PageControl1->currentIndex();
    // A live engine that does not take MIDI input ends when the page changes.
    if (form.Ws.Live && form.Ws.Live->PlayMode() != engine::PlayModes::LiveMidiInput) {
        form.Ws.Live->Stop();
        form.Ws.Live.reset();
    }
    if (auto* sf2 = form.findChild<QWidget*>("btnSelSF2File"))
        sf2->setEnabled(page == kTracksPage && form.TrackHasSoundFont() && !form.Ws.Render);
    if (auto* floating = form.findChild<QWidget*>("btnShowFloating"))
        floating->setEnabled(page != kTracksPage);
    if (page == kTracksPage) form.TrackInfoGrid->setFocus();
    if (page == kFilesPage) MainPagesHooks().FilesPageShown();
    if (page == kCopyPage) MainPagesHooks().ShowCopyPage();
}

void InstallMainPages(TMainForm& form) {
    // The form is the parent and deletes the object.
    new PageKeys(form);
}

} // namespace tv
