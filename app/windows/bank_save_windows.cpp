/*
 * Constructs the bank writer's progress form with the main window as argument.
 */
#include "app/windows/bank_save_windows.h"

#include "app/main_window.h"
#include "banks/ui/saving_file_form.h"

namespace tv {

void InstallBankSaveProgress(TMainForm& main) {
    ShowWriterProgressIn(new TSavingFileForm(&main));
}

} // namespace tv
