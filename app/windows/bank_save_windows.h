// The bank writer's progress window in the program: BankSaveHooks' progress calls shown in
// TSavingFileForm over the main window.
#pragma once

namespace tv {

class TMainForm;

void InstallBankSaveProgress(TMainForm& main);

} // namespace tv
