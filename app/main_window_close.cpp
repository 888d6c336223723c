// Shut-down: TMainForm.FormCloseQuery and TMainForm.FormClose run the full close of
// app/startup/shut_down.h, bound to this window in app/main_window_lifecycle.cpp.
#include "app/main_window.h"
#include "app/main_window_lifecycle.h"

namespace tv {

bool TMainForm::FormCloseQuery() {
    return MainFormCloseQuery(*this);
}

void TMainForm::FormClose() {
    MainFormClose(*this);
}

} // namespace tv
