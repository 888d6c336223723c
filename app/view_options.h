// The main window's own view options in the View menu: popup hints, minimising to the
// notification area, the vertical scroll bar of the main window; and the notification-area
// icon's double click that hides or shows the program.
#pragma once

namespace tv {

class TMainForm;

// Adds the items, puts the window's content into its scroll box and applies the stored
// options when the window first shows.
void InstallViewOptions(TMainForm& main);

void ShowPopupHintsClick(TMainForm& main, bool checked);
void MinimizetoTray1Click(TMainForm& main, bool checked);
void VerticalScrollbarClick(TMainForm& main, bool checked);
// The program hides to the notification area when it shows, else it shows again.
void JvTrayIconDblClick(TMainForm& main);

} // namespace tv
