// Saving the current song's arrangement (SaveArr): the questions, the target name, the lock
// probe, the sections in the writer's order and the state that follows a save.
#pragma once
#include "core/document_host.h"
#include "core/song_document.h"
#include "core/song_settings.h"

#include <string>

namespace tv {

// False only when the user cancelled; every other outcome, errors included, gives true.
bool SaveArr(SaveSender sender, SongDocument& doc, SongSettings& settings,
             const DocumentHost& host);

// The folder a song's new arrangement goes to: the arrangement folder, or the song's own
// folder while none is set; from the root, with "/" at the end.
std::string NewArrangementFolder(const std::string& midiFileName);

// Connects the MIDI writer's arrangement hooks (new track order, backup copy) to this
// document. The objects must outlive the hooks.
void InstallArrangementHooks(SongDocument& doc, SongSettings& settings, const DocumentHost& host);

} // namespace tv
