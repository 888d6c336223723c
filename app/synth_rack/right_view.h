// The right view of the Synth Rack page: Track Edit, Other options or the level meters shown
// beside the rack ("Show here"), the close button that puts the form back into its own page,
// and [Options] "View on right" that start-up restores.
#pragma once

namespace tv {

class TMainForm;

enum RightViewItem {
    kRightNothing = 0,
    kRightTrackEdit = 1,
    kRightOtherOptions = 2,
    kRightVuMeters = 3
};

// Connects the chooser and the close button, and restores the view at start.
void InstallRightView(TMainForm& main);
// rgChooseRightClick: applies the chooser's item. Only a choice by the user (the chooser has
// the focus) is written to the settings file.
void rgChooseRightClick(TMainForm& main, bool byUser);
// Sets the chooser to item as the program does (not saved) and applies it.
void ChooseRight(TMainForm& main, int item);
// btnCloseRightClick: the shown form back into its page, the chooser to "Nothing".
void btnCloseRightClick(TMainForm& main);
// The chooser's item (0 "Nothing").
int RightItem(TMainForm& main);

} // namespace tv
