/*
 * Attaches WAV files to the song's audio tracks. A bind completes the file name, fills a local
 * record from the file or as a new recording, and only then replaces the track's old record, so a
 * refused file leaves that record as it was. The reread after a recording refreshes the attached
 * record in place.
 */
#include "player/audio_track_binding.h"

#include "core/audio_track_file.h"
#include "core/file_types.h"
#include "core/layer_tracks.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/ui_host.h"

namespace tv {

std::string AudioTrackFileName(std::string name) {
    if (LowCaseFileExt(name) != ".wav") name += ".wav";
    return name;
}

bool BindAudioTrack(int track, const std::string& name, bool quiet, bool armNew, int& armedTrack,
                    int& engineRate) {
    SongGlobals& song = Song();
    if (track < 1 || track > song.NumTracks || track > 255 || name.empty()) return false;
    const std::string fileName = AudioTrackFileName(name);
    // Comes before the file is looked at, so the track stays armed even when the bind then fails.
    if (armNew && armedTrack == 0) armedTrack = track;
    AudioTrackRec rec;
    if (!FileExists(fileName)) {
        rec = NewRecordingRec(fileName);
    } else {
        bool usable = ReadAudioTrackRec(fileName, rec);
        if (usable && rec.SampleRate != engineRate) {
            const std::string question =
                Format("The audio file has a sample rate (%d) different from the current "
                       "arrangement rate (%d).",
                       int(rec.SampleRate), engineRate) +
                "\nDo you want to change the arrangement rate?";
            if (MessageDlg(question, DlgType::Confirmation, mbYes | mbNo) == mrYes)
                engineRate = rec.SampleRate;
            else
                usable = false;
        }
        // Reached for an unreadable file and for a declined rate change; quiet hides only this
        // box, not the rate question.
        if (!usable) {
            if (!quiet)
                MessageDlg("Could not use audio file - unknow format", DlgType::Error, mbOK);
            return false;
        }
        rec.Active = true;
    }
    TrackInfoRec& ti = song.TrackInfo[size_t(track)];
    ti.TrName = ExtractFileName(fileName);
    FreeAudioData(ti);
    // The track holds its record by raw pointer, so the old one has to be freed before this
    // overwrites it.
    ti.AudioData = new AudioTrackRec(std::move(rec));
    return true;
}

bool RereadAudioTrack(int track) {
    SongGlobals& song = Song();
    if (track < 1 || track > song.NumTracks || track > 255) return false;
    AudioTrackRec* audio = song.TrackInfo[size_t(track)].AudioData;
    if (!audio || !ReadAudioTrackRec(audio->FileName, *audio)) return false;
    audio->Active = true;
    return true;
}

} // namespace tv
