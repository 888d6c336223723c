// TMainForm.ChooseOutputFile: the reminder, the Save Audio dialog and the separate-channel
// warnings (browser/output_file_choice.h).
#include "app/main_window.h"
#include "app/startup_hooks.h"

namespace tv {

bool TMainForm::ChooseOutputFile() {
    return ChooseOutputFileForWindow(*this);
}

} // namespace tv
