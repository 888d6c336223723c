// The sound-source dialogs in the program: one per variant, made on first use with the
// program's host and kept for the run; Run shows the variant of the settings for a request of
// the sound assignment's dialog slice.
#pragma once
#include "banks/assignment_host.h"

#include <memory>

namespace tv {

class TMainForm;
namespace browser {
class TfOpenSf2Dlg;
}

class SoundSourceDialogs {
public:
    explicit SoundSourceDialogs(TMainForm& main);
    ~SoundSourceDialogs();

    // The variant the settings choose (XPMode).
    browser::TfOpenSf2Dlg& Dialog();
    // Caption, file, bank:preset, preset column and multiple selection of the request; the
    // chosen file and bank:preset (also on Cancel), and the selected files when several may be.
    Sf2DialogResult Run(const Sf2DialogRequest& request);

private:
    TMainForm& main_;
    std::unique_ptr<browser::TfOpenSf2Dlg> dialogs_[2]; // classic, XP
};

} // namespace tv
