/*
 * Answers the song model, the sound assignment and the override table by forwarding to the main
 * window, the SoundFont pool, the override table and the App() globals. The document and
 * assignment hosts hold a reference to the main window, so that window must outlive them. Nothing
 * is cached here: each call reads the current state or passes the request straight on.
 */
#include "app/app_document_host.h"

#include "app/app_globals.h"
#include "app/main_window.h"
#include "app/track_list.h"
#include "banks/override_table.h"
#include "banks/sf2_pool.h"
#include "banks/track_sounds.h"
#include "core/common.h"
#include "platform/ini_file.h"

#include <QPushButton>

namespace tv {

void AppDocumentHost::UpdatePool() {
    Sf2Pool().Update(true);
}

std::string AppDocumentHost::DefSf2FileName() {
    return App().DefSf2FileName;
}

void AppDocumentHost::ClearPool() {
    Sf2Pool().Clear();
}

std::string AppDocumentHost::OverrideFileName() {
    return Overrides().OvrFile;
}

void AppDocumentHost::ReadOverrides(const std::string& file) {
    Overrides().ReadOverrides(file);
}

// The name is read only after the dialog call has returned true, so a choice stored in App()
// during that call is the one returned. A false result gives an empty string.
std::string AppDocumentHost::ChooseDefaultSoundFont() {
    return main_.SetDefSf2FileClick() ? App().DefSf2FileName : std::string();
}

// The settings file and the sounds host are locals that last for this one call, while arr is
// passed on by reference. The tv:: qualifier is needed because the plain name would find this
// member instead of the free function.
bool AppDocumentHost::ResolveTrackSounds(MemIniFile& arr) {
    const MemIniFile programIni(Common().IniFileName);
    AssignmentTrackSounds host(*main_.Assignment);
    return tv::ResolveTrackSounds(arr, programIni, host);
}

void AppDocumentHost::RefreshCaption() {
    main_.SetProgramCaption();
}

void AppDocumentHost::ResetViews() {
    main_.TrackInfoGrid->Clear();
}

void AppDocumentHost::SongOpened(const SongDocument&) {
    main_.SongLoaded();
}

bool AppAssignmentHost::HasArrangement() {
    return main_.Doc.HasArrangement;
}

bool AppAssignmentHost::FileLoading() {
    return main_.Doc.FileLoading;
}

void AppAssignmentHost::ArrHasChanged() {
    main_.ArrHasChanged(true);
}

int AppAssignmentHost::FocusedTrack() {
    return main_.GetFocusedTrack();
}

void AppAssignmentHost::RepaintGridRow(int track) {
    main_.TrackInfoGrid->RefreshTrack(track);
}

void AppAssignmentHost::RepaintGrid() {
    main_.TrackInfoGrid->Refresh();
}

bool AppAssignmentHost::SongRenderRunning() {
    return main_.RenderRunning();
}

void AppAssignmentHost::ResetPlayButtons() {
    for (QPushButton* b : {main_.btnPlayToLine, main_.btnPlayToFile, main_.btnPlayToBoth})
        b->setProperty("tag", 0);
}

// Resets destination, source and busy flag together, so the next play request does not start from
// the old target or song source.
void AppAssignmentHost::EndPlayRequest() {
    App().PlayDestination = 0;
    App().FileSource = 0;
    App().PlayRequestBusy = false;
}

std::string AppOverrideHost::DefSf2FileName() {
    return App().DefSf2FileName;
}

} // namespace tv
