// The forms on the Synth page control's pages, as each form's owner registers it: the form
// docked in its page, its float command and its used width beside the Synth Rack. The page
// commands (right view, "Show tab in separate window") reach the forms only through this.
#pragma once
#include <functional>

class QWidget;

namespace tv {

class TMainForm;

struct SynthPageForm {
    QWidget* Form = nullptr;                           // docked in its page while not floating
    std::function<void()> Float = [] {};               // its Showontop(-1, -1)
    std::function<int()> UsedWidth = [] { return 0; }; // its width shown on the right
};

// Registers the form of a Synth page (kTrackEditPage, ...); a later registration replaces it.
void RegisterSynthPageForm(TMainForm& main, int page, SynthPageForm form);
// The form registered for a page, null when none is.
const SynthPageForm* SynthPageFormOf(TMainForm& main, int page);

} // namespace tv
