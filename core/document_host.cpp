/*
 * Supplies what a song needs to be saved without windows: a bank lookup in the song's own track
 * data, a MIDI save through the song object, and accessors that hand out the installed slice or
 * its default.
 */
#include "core/document_host.h"
#include "platform/host_slices.h"

#include "core/song.h"
#include "core/song_document.h"

namespace tv {

BankPathResult SongSoundHost::BankPath(int track, int prog) {
    if (track < 1 || track > 255) return {{}, "no track"};
    const TrackInfoRec& ti = Song().TrackInfo[static_cast<size_t>(track)];
    // The sign is tested before the cast, since a negative number would become a huge index.
    if (prog < 0 || static_cast<size_t>(prog) >= ti.Progs.size()) return {{}, "no program"};
    const std::string& bank = ti.Progs[static_cast<size_t>(prog)].Sf2Orig;
    if (bank.empty()) return {{}, "no bank assigned"};
    return {bank, {}};
}

void DocumentDialogHost::SaveMidiFile(SongDocument& doc, SaveSender /*sender*/) {
    TMidiIO* io = Song().MidiIO.get();
    if (!io) return;
    // Working on a copy means that the document takes the name, and drops its changed flag, only
    // after SaveFile reports success.
    std::string name = doc.MidiFileName;
    if (io->SaveFile(name, io->NewUnsavedFile, false, true)) {
        doc.MidiFileName = name;
        doc.MidiChanged = false;
    }
}

SongSoundHost& DocumentHost::SoundsHost() const {
    return HostOr(Sounds);
}

SongPluginHost& DocumentHost::PluginsHost() const {
    return HostOr(Plugins);
}

ArrangementSectionHost& DocumentHost::SectionsHost() const {
    return HostOr(Sections);
}

DocumentDialogHost& DocumentHost::DialogsHost() const {
    return HostOr(Dialogs);
}

DocumentViewHost& DocumentHost::ViewsHost() const {
    return HostOr(Views);
}

DocumentPlaybackHost& DocumentHost::PlaybackHost() const {
    return HostOr(Playback);
}

// One shared object whose slices start out null.
DocumentHost& HeadlessDocumentHost() {
    static DocumentHost host;
    return host;
}

} // namespace tv
