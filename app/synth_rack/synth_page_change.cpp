/*
 * Keeps the focused track's plug-in editor and the float button in step with the Synth page
 * control. InstallSynthPageChange routes page changes and track selections into
 * SynthPageControlChange, which sets the button from the page, then docks or floats the editor by
 * page and track. Windows outside its reach are called through the one hooks object that
 * SynthPagesHooks hands out. The button is set before the track is checked, so it follows the page
 * even in an empty song.
 */
#include "app/synth_rack/synth_page_change.h"

#include "app/main_window.h"
#include "app/synth_rack/right_view.h"
#include "app/synth_rack/synth_pages.h"
#include "core/song.h"
#include "player/ui/track_list.h"
#include "vst/ui/vst_editor_window.h"

#include <QPushButton>
#include <QTabWidget>

namespace tv {
namespace {

// Tracks count from 1 and nothing is checked here, so callers must pass 1 to NumTracks.
TVSTPlugin* InstrumentOf(int track) {
    return Song().TrackInfo[size_t(track)].VSTInstrument;
}

TVSTEWindow* EditorOf(int track) {
    TVSTPlugin* plugin = InstrumentOf(track);
    return plugin ? TVSTEWindow::Of(*plugin) : nullptr;
}

// Compares pointers, as several tracks may share one instrument. A null plugin would match each
// track without an instrument, so the caller tests for null first.
bool PlayedByOtherTrack(const TVSTPlugin* plugin, int track) {
    for (int t = 1; t <= Song().NumTracks; ++t)
        if (t != track && InstrumentOf(t) == plugin) return true;
    return false;
}

// An editor of another track's instrument docked on "Preset data" floats again.
void FloatOtherEditors(QWidget* presetData, int track) {
    // findChildren returns a finished list, so an editor may leave the page while the loop runs.
    // An editor whose plug-in no other track plays stays docked.
    for (auto* editor : presetData->findChildren<TVSTEWindow*>(Qt::FindDirectChildrenOnly))
        if (editor->AEffect && editor->AEffect != InstrumentOf(track) &&
            PlayedByOtherTrack(editor->AEffect, track))
            editor->ShowAsWindow();
}

} // namespace

SynthPageHooks& SynthPagesHooks() {
    static SynthPageHooks hooks;
    return hooks;
}

void SetShowTabEnabled(TMainForm& main, bool enabled) {
    if (auto* button = main.findChild<QPushButton*>("btnShowtabWindow"))
        button->setEnabled(enabled);
}

void SynthPageControlChange(TMainForm& main, bool withSender) {
    QTabWidget* pages = SynthPageControlOf(main);
    if (!pages) return;
    SynthPageHooks& hooks = SynthPagesHooks();
    hooks.HideGigaDims();
    const int page = pages->currentIndex();
    // On the rack page the right view decides: RightItem 2 disables the button, 0 enables it.
    SetShowTabEnabled(main, !(page == kSynthRackPage && RightItem(main) > 0) &&
                                page != kPresetDataPage && page != kInstrumentsPage);
    const int track = withSender ? main.GetFocusedTrack() : main.TrackInfoGrid->Tag;
    // Track 0 or a number past the last track ends here, before TrackInfo is indexed.
    if (Song().NumTracks == 0 || track < 1 || track > Song().NumTracks) return;
    TVSTEWindow* editor = EditorOf(track);
    if (page < kPresetDataPage) {
        if (editor) editor->ShowAsWindow();
        return;
    }
    QWidget* presetData = SynthPage(main, kPresetDataPage);
    FloatOtherEditors(presetData, track);
    // A track with an instrument hides the layers even when it has no editor yet; its editor docks
    // on page 4 and floats on page 5.
    if (InstrumentOf(track)) {
        hooks.ShowLayers(false);
        if (editor && page == kPresetDataPage)
            editor->FitIn_tabPresetData(presetData);
        else if (editor)
            editor->ShowAsWindow();
        return;
    }
    // Pages 4 and 5 both show the layers, but the dimension window belongs to page 5 alone; the
    // hide at the top closes it on any other page.
    hooks.ShowLayers(true);
    if (page == kInstrumentsPage) hooks.ShowGigaDims();
}

void InstallSynthPageChange(TMainForm& main) {
    QTabWidget* pages = SynthPageControlOf(main);
    if (!pages) return;
    QObject::connect(pages, &QTabWidget::currentChanged, &main,
                     [&main] { SynthPageControlChange(main, true); });
    // A plug-in track's editor docks or floats by the page; another track on "Preset data"
    // shows its own data there.
    QObject::connect(main.TrackInfoGrid, &TrackList::trackSelected, &main,
                     [&main, pages](int track, Qt::KeyboardModifiers) {
                         if (track < 1 || track > Song().NumTracks) return;
                         if (InstrumentOf(track) || pages->currentIndex() == kPresetDataPage)
                             SynthPageControlChange(main, true);
                     });
}

} // namespace tv
