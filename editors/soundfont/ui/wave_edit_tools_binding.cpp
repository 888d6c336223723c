// Binds the wave editor's loop, silence, export and link tools into its links: the "Tools"
// group's buttons, the link status panel's commands and the quiet link check on Timer1's tick
// after a load.
#include "editors/soundfont/ui/add_silence_dialog.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/wave_edit_form.h"
#include "editors/soundfont/ui/wave_edit_tools.h"
#include "editors/soundfont/ui/wave_link_tools.h"

#include <QCheckBox>

namespace tv {
namespace {

// A "… linked stereo sample also" box counts when it is enabled and checked.
bool Ticked(const QCheckBox* box) {
    return box->isEnabled() && box->isChecked();
}

} // namespace

void TBrelundForm::BindWaveEditTools() {
    TWaveEdit& w = *WaveEdit;
    WaveEditLinks links = w.Links();
    links.TrimToLoop = [this, &w] { TrimToLoopTool(*this, w, Ticked(w.cbTrimLink)); };
    links.SmoothLoop = [this, &w](int p) { SmoothLoopTool(*this, w, p); };
    links.AddSilence = [this, &w] {
        // One dialog, created on first use and kept with its last choices.
        auto* dialog = w.findChild<TAddSilenceDlg*>();
        if (!dialog) dialog = new TAddSilenceDlg(&w);
        AddSilenceTool(*this, w, *dialog, Ticked(w.cbToLink));
    };
    links.DeleteSilence = [this, &w] { DeleteSilenceTool(*this, w); };
    links.ExportWav = [this, &w] {
        ExportWavTool(*this, w, Ticked(w.cbSavePair), FileDialogs.ExportWav);
    };
    links.CheckStereoLink = [this, &w](bool find) { return CheckLinkTool(*this, w, find).Status; };
    links.Relink = [this, &w] { RelinkSample(*this, w.SampleData, &w); };
    w.SetLinks(std::move(links));
}

} // namespace tv
