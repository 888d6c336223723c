// The Synth page control on the track page: the pages "Synth Rack", "Track Edit", "Other
// options", "VU Meters", "Preset data" and "Instruments" (indexes 0..5), the Synth Rack page
// with its right view, and the page lookups the forms on these pages use to dock and float.
#pragma once

class QTabWidget;
class QWidget;

namespace tv {

class TMainForm;

enum SynthPageIndex {
    kSynthRackPage = 0,
    kTrackEditPage = 1,
    kOtherOptionsPage = 2,
    kVuMetersPage = 3,
    kPresetDataPage = 4,
    kInstrumentsPage = 5,
};

// Builds the page control "SynthPageControl" with its six pages, each with a vertical layout
// without margins that the page's form is added to.
QTabWidget* BuildSynthPageControl(QWidget* parent);

// The main window's Synth page control, and its page by index (null when out of range).
QTabWidget* SynthPageControlOf(TMainForm& main);
QWidget* SynthPage(TMainForm& main, int index);
// Where the Synth Rack form docks: the left panel of the Synth Rack page's scroll box.
QWidget* SynthRackHolder(TMainForm& main);

// The page of a page control that holds w (w itself when it is a page), null when w lies on
// no page.
QWidget* PageHolding(QWidget* w);
// Shows or hides the tab of that page.
void SetPageTabVisible(QWidget* page, bool visible);
bool PageTabVisible(QWidget* page);
// Puts a form (floating or elsewhere) into a page's layout and shows it and the page's tab.
void DockIntoPage(QWidget* page, QWidget* form);
// Takes a page's form out as a hidden stay-on-top window, still owned by the main window so that
// it goes with it, and hides the page's tab. The caller sizes, places and shows it.
void LiftOutOfPage(QWidget* page, QWidget* form, QWidget& mainWindow);

} // namespace tv
