// The main window's size and state: a resize (FormResize) refreshes the caption, whose
// shortened path follows the width; minimising (ApplicationEvents1Minimize) hides the timed
// hint box.
#pragma once

namespace tv {

class TMainForm;

void InstallFormResize(TMainForm& form);

} // namespace tv
