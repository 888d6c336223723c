// Binds the wave editor's loop and link tools into its links: "Trim to loop" and the quiet link
// check on Timer1's tick after a load.
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/wave_edit_form.h"
#include "editors/soundfont/ui/wave_edit_tools.h"
#include "editors/soundfont/ui/wave_link_tools.h"

#include <QCheckBox>

namespace tv {

void TBrelundForm::BindWaveEditTools() {
    TWaveEdit& w = *WaveEdit;
    WaveEditLinks links = w.Links();
    links.TrimToLoop = [this, &w] {
        TrimToLoopTool(*this, w, w.cbTrimLink->isEnabled() && w.cbTrimLink->isChecked());
    };
    links.CheckStereoLink = [this, &w] { CheckLinkTool(*this, w, false); };
    w.SetLinks(std::move(links));
}

} // namespace tv
