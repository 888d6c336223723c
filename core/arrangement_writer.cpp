/*
 * Saves the song's arrangement, including the questions and dialogs on the way. SaveArr builds one
 * ArrangementSave per call; its Run settles where the MIDI data goes, then the target and the
 * user's consent, fills a MemIniFile in memory and writes it out. Finish brings the document,
 * settings and views up to date, and runs only after the file was written. Run returns false where
 * a question or dialog was not accepted, while true also covers ends at which nothing was saved.
 * InstallArrangementHooks connects the same save, and a separate backup copy, to the document
 * hooks.
 */
#include "core/arrangement_writer.h"
#include "core/file_types.h"

#include "core/arrangement_keys.h"
#include "core/common.h"
#include "core/core_hooks.h"
#include "core/core_options.h"
#include "core/midi_save_files.h"
#include "core/song.h"
#include "core/song_settings_io.h"
#include "core/track_keys.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <thread>

namespace tv {
namespace {

constexpr const char* kArrExt = ".t2arr";

// These senders get the file dialog even when the document already has an arrangement.
bool IsSaveAs(SaveSender s) {
    return s == SaveSender::SaveArrAs || s == SaveSender::SaveArrangementAs ||
           s == SaveSender::SaveForMidiInputMode;
}

// An empty folder stays empty; a slash added to it would name the root directory.
std::string WithFolderSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Cuts at the last dot only: "Song.v2.mid" gives "Song.v2".
std::string BaseName(const std::string& path) {
    std::string name = ExtractFileName(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The arrangement folder's place for a target whose folder cannot be written to, else the
// target itself for the dialog to start from.
std::string OtherPlace(const std::string& target) {
    const std::string folder = WithFolderSlash(Common().ArrFolder);
    if (!folder.empty() && FolderWritable(folder)) return folder + ExtractFileName(target);
    return target;
}

std::string DottedVersion() {
    if (Common().ProgramVersion.empty()) GetVersionInfo();
    return Common().ProgramVersion;
}

// The question of an automatic save without an arrangement; a box that fails to show is
// tried once more, and two failures count as Cancel.
int AskCreateArrangement() {
    const char* text = "The Arrangement for this Midi file has changed. Currently there is no "
                       "Arrangement file. Do you want to create one now?";
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            return MessageDlg(text, DlgType::Confirmation, mbYes | mbNo | mbCancel);
        } catch (const std::exception& e) {
            ods(std::string("SaveArr question: ") + e.what());
            if (attempt == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    return mrCancel;
}

// State of a single save. It keeps references to the caller's objects and dereferences
// Song().MidiIO in the constructor, so MidiIO must be set beforehand. The flags build up during
// Run, so an object serves one call.
class ArrangementSave {
public:
    ArrangementSave(SaveSender sender, SongDocument& doc, SongSettings& s, const DocumentHost& host)
        : sender_(sender), doc_(doc), s_(s), host_(host), io_(*Song().MidiIO) {}

    bool Run();

private:
    bool ChooseFile(const std::string& target);
    void WriteFull(MemIniFile& arr);
    void WriteHead(MemIniFile& arr);
    void WriteMidiData(MemIniFile& arr);
    void Finish(const MemIniFile& written);

    SaveSender sender_;
    SongDocument& doc_;
    SongSettings& s_;
    const DocumentHost& host_;
    TMidiIO& io_;

    std::string target_;
    // Whether the MIDI data goes into the arrangement file. Run sets it from the document and
    // options, the dialog's choice replaces it, and a live-input save forces it to false.
    bool storeMidi_ = false;
    bool forMidiInput_ = false; // saved as a live-input arrangement
    // A live-input arrangement is being written from a song that is not one itself; Finish then
    // leaves most of the document's state alone.
    bool midiInputOfSong_ = false;
    // Has two meanings in turn: first that the user agreed to create an arrangement, which spares
    // the later save question; from step 12 on, that the target did not exist on disk.
    bool newFile_ = false;
    bool saveMidiAtEnd_ = false;
    bool dialogShown_ = false;
    // What the write did, applied only once the file is on disk.
    bool midiStored_ = false, midiDropped_ = false;
    bool volAutoWritten_ = false, tempoAutoWritten_ = false;
};

// Asks for the file name and the MIDI data choice. On cancel or an empty name it returns false and
// leaves target_ and the MIDI choice as they were.
bool ArrangementSave::ChooseFile(const std::string& target) {
    ArrDialogRequest request;
    request.MidiData = doc_.ArrHasMidiData || doc_.SaveWithMidiData || Options().SaveMidiInArrFile;
    request.OldStyle = Options().OldStyleDialogs;
    const std::string folder = WithFolderSlash(Common().ArrFolder);
    // The first matching case supplies the proposal. For a target "/m/Song.t2arr" a live-input
    // save proposes "MidiInput (Song).t2arr" in the arrangement folder.
    if (sender_ == SaveSender::SaveForMidiInputMode && !doc_.LiveInputArrangement)
        request.ProposedName = folder + "MidiInput (" + BaseName(target) + ")" + kArrExt;
    else if (doc_.HasArrangement)
        request.ProposedName = doc_.ArrFileName;
    else if (doc_.MidiFileName.empty())
        request.ProposedName = folder + "*" + kArrExt;
    else if (!target.empty())
        request.ProposedName = target;
    else
        request.ProposedName = ChangeFileExt(doc_.MidiFileName, kArrExt);
    dialogShown_ = true;
    std::optional<ArrDialogResult> chosen = host_.DialogsHost().SaveArrDialog(request);
    if (!chosen || chosen->FileName.empty()) return false;
    // The document's flag is set at once because Run reads it right after the dialog to decide
    // whether the MIDI data must be written anew.
    doc_.ArrHasMidiData = storeMidi_ = chosen->MidiData;
    // The extension is appended only to a name without one, so a chosen ".tvarr" name stays and is
    // converted later in Run.
    target_ = AbsoluteFileName(LowCaseFileExt(chosen->FileName).empty() ? chosen->FileName + kArrExt
                                                                        : chosen->FileName);
    return true;
}

bool ArrangementSave::Run() {
    SongGlobals& song = Song();
    const bool live = doc_.LiveInputArrangement;
    // Without a MIDI file name, only live-input arrangements can be saved.
    if (song.NumTracks <= 0 ||
        (doc_.MidiFileName.empty() && !live && sender_ != SaveSender::SaveForMidiInputMode))
        return true;
    // Step 2: new or deleted tracks need the MIDI file too.
    if (doc_.TrackSetChanged && doc_.MidiChanged && !doc_.ArrHasMidiData &&
        !doc_.SaveWithMidiData && !Options().SaveMidiInArrFile) {
        if (MessageDlg("The MIDI file has changed and MUST also be saved. If you save the "
                       "arrangement now then the MIDI file will also be saved now.",
                       DlgType::Confirmation, mbOK | mbCancel) != mrOk)
            return false;
        // Only noted here. Finish saves the MIDI file after the arrangement is written, and skips
        // it if the data went into the arrangement after all.
        saveMidiAtEnd_ = true;
    }
    // Older files are converted only on an explicit save.
    if (sender_ == SaveSender::None && LowCaseFileExt(doc_.ArrFileName) == ".tvarr") return true;
    storeMidi_ = !live && (doc_.SaveWithMidiData || Options().SaveMidiInArrFile);
    // The MIDI data has lived in the arrangement file and is now to live outside it, so it has to
    // reach a MIDI file before the arrangement drops it.
    if (!storeMidi_ && doc_.ArrHasMidiData) {
        const std::string text = "The MIDI data %s be saved in a separate MIDI file. Be sure not "
                                 "to overwrite any original MIDI file.";
        if (!FileExists(doc_.MidiFileName)) {
            if (MessageDlg(Format(text.c_str(), "MUST"), DlgType::Warning, mbOK | mbCancel) !=
                mrOk) {
                // Declining keeps the data in the arrangement: with this flag set, the next save
                // of a song that is not live input sets storeMidi_ and passes this block by.
                doc_.SaveWithMidiData = true;
                return false;
            }
        } else {
            // The MIDI file exists, so this is advice with a single button and its answer is not
            // used.
            MessageDlg(Format(text.c_str(), "should"), DlgType::Warning, mbOK);
        }
        doc_.ArrHasMidiData = false;
        io_.NewUnsavedFile = true;
        host_.DialogsHost().SaveMidiFile(doc_, sender_);
        io_.FromArrangement = false;
    }
    const bool changed = doc_.ArrChanged || host_.PluginsHost().VSTHasChanged();
    if (sender_ == SaveSender::None) {
        // An automatic save goes on only if the option asks for it and the arrangement or a
        // plug-in has changed.
        if (!Options().AskSaveArrOnExit || !changed) return true;
        if (!doc_.HasArrangement) {
            const int answer = AskCreateArrangement();
            if (answer == mrCancel) {
                host_.SectionsHost().SaveDefaultOptions();
                return false;
            }
            // No goes on without saving and returns true, unlike Cancel.
            if (answer != mrYes) return true;
            newFile_ = true;
        }
    }
    // Step 8: the target.
    if (doc_.HasArrangement) {
        target_ = AbsoluteFileName(doc_.ArrFileName);
    } else {
        // With no arrangement folder set, "/m/Song.mid" gives "/m/Song.t2arr". Without a MIDI file
        // name the target stays empty and has to come from the dialog.
        target_ = doc_.MidiFileName.empty() ? std::string()
                                            : NewArrangementFolder(doc_.MidiFileName) +
                                                  BaseName(doc_.MidiFileName) + kArrExt;
        if (!target_.empty() && !FolderWritable(ExtractFilePath(target_))) {
            // Never a silent other place: the user is told and chooses where it goes.
            if (MessageDlg("The folder " + ExtractFilePath(target_) +
                               " cannot be written to. Choose where to save the arrangement.",
                           DlgType::Warning, mbOK | mbCancel) != mrOk ||
                !ChooseFile(OtherPlace(target_)))
                return false;
        } else if (target_.empty() || FileExists(target_)) {
            // Yes keeps the target, No opens the dialog to pick another, Cancel ends the save.
            // Save-as senders go straight to the dialog.
            if (!IsSaveAs(sender_)) {
                const int answer = MessageDlg("Arrangement already exists. Overwrite?",
                                              DlgType::Confirmation, mbYes | mbNo | mbCancel);
                if (answer == mrCancel) return false;
                if (answer == mrNo && !ChooseFile(target_)) return false;
            } else if (!ChooseFile(target_)) {
                return false;
            }
        }
    }
    host_.SoundsHost().UpdatePool();
    // Step 10: the dialog or the question.
    if (newFile_ || sender_ != SaveSender::None) {
        if (IsSaveAs(sender_)) {
            // The dialog may already have been shown while the target was being settled;
            // dialogShown_ keeps it from appearing twice.
            if (!dialogShown_ && !ChooseFile(target_)) return false;
            // Marks the MIDI data as changed so that WriteMidiData stores it afresh instead of
            // keeping what the target file holds.
            if (doc_.ArrHasMidiData) doc_.MidiChanged = true;
        } else if (sender_ == SaveSender::RewriteBackup && doc_.ArrHasMidiData) {
            doc_.MidiChanged = true;
        }
    } else {
        // Reached only by an automatic save of an existing arrangement; explicit saves and a
        // freshly agreed new file skip this question.
        std::string question = "Save arrangement " + target_ + "?";
        if (doc_.ArrHasMidiData && doc_.MidiChanged)
            question += " MIDI data is stored in the Arrangement file and has changed.";
        const int answer = MessageDlg(question, DlgType::Confirmation, mbYes | mbNo | mbCancel);
        if (answer == mrCancel) return false;
        if (answer != mrYes) return true;
    }
    if (LowCaseFileExt(target_) == ".tvarr") {
        if (MessageDlg("The Arrangement file will be saved in Tonvale2 format with the extension "
                       ".t2arr",
                       DlgType::Information, mbOK | mbCancel) != mrOk)
            return false;
        // Changed before the existence check, the probe and the load, so all of them work on the
        // new name. The ".tvarr" file itself is not touched.
        target_ = ChangeFileExt(target_, kArrExt);
        if (doc_.ArrHasMidiData) doc_.MidiChanged = true;
    }
    // Step 12: lock probe and load.
    forMidiInput_ = live || sender_ == SaveSender::SaveForMidiInputMode;
    midiInputOfSong_ = sender_ == SaveSender::SaveForMidiInputMode && !live;
    if (forMidiInput_) storeMidi_ = false;
    // Must be read before the probe below, because a successful write leaves a file there and a
    // new target would then look like an old one.
    newFile_ = !FileExists(target_);
    // Tries a real write to the disk file before anything is prepared. The key is one that
    // WriteHead sets again to the same value.
    if (!DirectIniFile(target_).WriteString("File", "Version2", DottedVersion())) {
        MessageDlg("File is locked by another application and cannot be written to.",
                   DlgType::Error, mbOK);
        return true;
    }
    MemIniFile arr(target_);
    // A save to another file carries the song's whole arrangement, not only what is rewritten.
    if (doc_.ArrAsRead && !forMidiInput_ && doc_.ArrAsRead->FileName() != target_) {
        // The copy brings its old file name along, so the name has to be set again or UpdateFile
        // would write to the previous arrangement. Live-input saves skip this and start from what
        // the target holds.
        arr = *doc_.ArrAsRead;
        arr.SetFileName(target_);
    }
    if (!arr.Loaded()) {
        MessageDlg("Cannot open Arrangement file for writing!", DlgType::Error, mbOK);
        ods(std::string("Cannot open Arrangement file for writing!") + ": " + std::strerror(errno));
        return true;
    }
    // Step 13: content.
    if (sender_ == SaveSender::SaveNewAuto) {
        // The two automation senders replace just their own list; the other stored keys stay as
        // loaded, apart from the channel reverbs and equalizers written below for every sender.
        WriteVolumeAutomation(arr, s_);
        volAutoWritten_ = true;
    } else if (sender_ == SaveSender::SaveNewAutoB) {
        WriteTempoAutomation(arr, s_);
        tempoAutoWritten_ = true;
    } else {
        WriteFull(arr);
    }
    host_.SectionsHost().SaveChannelReverbs(arr);
    host_.SectionsHost().SaveEqualizers(arr);
    // Until now the new content exists only in arr. A failed write returns before Finish, so
    // ArrChanged and the automation flags stay set and a later save still sees the changes.
    if (!arr.UpdateFile()) {
        MessageDlg("Could not write to file. Please try again later!", DlgType::Error, mbOK);
        ods(std::string("Could not write to file. Please try again later!") + ": " +
            std::strerror(errno));
        return true;
    }
    Finish(arr);
    return true;
}

// Writes the version stamps, track counts, play flags, track order and bus table. As arr starts
// from stored content, keys that no longer apply must be deleted rather than just left unwritten.
void ArrangementSave::WriteHead(MemIniFile& arr) {
    SongGlobals& song = Song();
    const int numTracks = std::clamp(song.NumTracks, 0, 255);
    arr.WriteString("File", "Version", VersionDigits(DottedVersion()));
    arr.WriteString("File", "Version2", DottedVersion());
    if (forMidiInput_) {
        arr.WriteBool("File", "For live input only", true);
        arr.WriteInteger("File", "Start immediately", 0);
    } else {
        // Without this, a file once saved for live input would keep that mark after a normal save.
        arr.DeleteKey("File", "For live input only");
    }
    if (io_.DoSplitTracks == 14) arr.WriteInteger("File", "Split tracks", 10);

    int audio = 0, layers = 0;
    // Tracks count from 1. An audio track that also has a parent is counted in both totals.
    for (int t = 1; t <= numTracks; ++t) {
        const TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
        if (ti.AudioData) ++audio;
        if (ti.ParentTrack != 0) ++layers;
    }
    // A live-input save leaves this count and the MIDI file name below as the file has them.
    if (!forMidiInput_) arr.WriteInteger("Arrangement", "Num Audio Tracks", audio);
    arr.WriteInteger("Arrangement", "Num Layer Tracks", layers);
    if (!forMidiInput_ && !doc_.MidiFileName.empty())
        arr.WriteString("Arrangement", "Midi file", doc_.MidiFileName);
    arr.WriteString("Arrangement", "Play Tracks", PlayFlagsText(false));
    arr.WriteString("Arrangement", "Active Tracks", PlayFlagsText(true));
    arr.WriteString("Arrangement", "Tracks order", TracksOrderText());
    DeleteObsoleteBusKeys(arr, 0, 63);
    // The table is passed by non-const reference: entries of channels no track plays on are reset
    // in the document too, not just in the text.
    arr.WriteString("Arrangement", "MidiChnl to VSTBus",
                    MidiChnlToVSTBusText(doc_.MidiChnlToVSTBus));
}

// Has three outcomes: the data is marked as absent, the stored data is kept, or it is written
// anew. It only records the outcome in midiStored_ or midiDropped_; Finish applies it to the
// document.
void ArrangementSave::WriteMidiData(MemIniFile& arr) {
    if (!storeMidi_) {
        arr.WriteBool("File", "Has midi data", false);
        midiDropped_ = true;
        return;
    }
    // Unchanged data already in arr needs no rewriting. This is why Run sets MidiChanged whenever
    // the target may hold other data or none.
    if (!doc_.MidiChanged && arr.ReadBool("File", "Has midi data", false)) {
        midiStored_ = true;
        return;
    }
    // Sections of a longer track list written before would outlive the new data.
    const int old = arr.ReadInteger("Midi data", "Num tracks", 0);
    // Runs to the stored count, not the current one: going from 12 tracks to 8 would otherwise
    // leave "Midi track 9" to "Midi track 12" behind.
    for (int t = 1; t <= std::clamp(old, 0, 255); ++t)
        arr.EraseSection("Midi track " + std::to_string(t));
    io_.SaveMidiInArr(arr);
    midiStored_ = true;
}

// Writes the complete arrangement into arr, still in memory. Keys that none of these steps touch
// keep their loaded values.
void ArrangementSave::WriteFull(MemIniFile& arr) {
    SongGlobals& song = Song();
    WriteHead(arr);
    for (int t = 1; t <= std::clamp(song.NumTracks, 0, 255); ++t)
        WriteTrackKeys(arr, t, host_);
    // Rebuilt from the song's current markers before WriteMixerAndRegion gets the settings, so
    // that it does not work from an outdated list. Only markers of type mrtUser are taken.
    s_.UserMarkers.clear();
    for (const auto& m : song.Markers)
        if (m->TypeOf == mrtUser) s_.UserMarkers.push_back({m->Txt, m->When});
    WriteMixerAndRegion(arr, s_);
    host_.SectionsHost().SaveSongOptions(arr);
    SaveVSTConfig(arr, s_,
                  [&](const EffectEntry& e) { host_.PluginsHost().SaveEffectPrograms(arr, e); });
    WriteVoiceLimitAndFactor(arr, s_);
    // Written only when there is new automation; otherwise the lists already in arr stay as they
    // are.
    if (s_.NewVolAuto) {
        WriteVolumeAutomation(arr, s_);
        volAutoWritten_ = true;
    }
    if (s_.NewBPMAuto) {
        WriteTempoAutomation(arr, s_);
        tempoAutoWritten_ = true;
    }
    // With no track selected, an earlier stored number stays.
    if (s_.SelectedTrack > 0) arr.WriteInteger("Arrangement", "Selected track", s_.SelectedTrack);
    if (forMidiInput_) arr.WriteInteger("File", "Num tracks", song.NumTracks);
    WriteMidiData(arr);
    host_.SectionsHost().SaveTuning(arr);
    // Without the owner of the main reverb the stored keys stay as they are.
    if (const std::optional<MainReverbSettings> reverb = host_.SectionsHost().MainReverb()) {
        // The section name is part of the file format and has to stay exactly as spelled here.
        arr.WriteInteger("Reveerb", "Main amount", reverb->Amount);
        arr.WriteInteger("Reveerb", "Main room width", reverb->RoomWidth);
        arr.WriteInteger("Reveerb", "Main room size", reverb->RoomSize);
        arr.WriteBool("Reveerb", "Main enabled", reverb->Enabled);
        arr.WriteInteger("Reveerb", "Model", reverb->Model);
    }
    WriteAlternativesAndOverride(arr, s_);
}

// Applies the results of a successful write. written is the content now on disk.
void ArrangementSave::Finish(const MemIniFile& written) {
    if (volAutoWritten_) {
        // Cleared so that the next full save leaves the stored list alone until there is new
        // automation.
        s_.NewVolAuto = false;
        host_.ViewsHost().AutomationSaved(true);
    }
    if (tempoAutoWritten_) {
        s_.NewBPMAuto = false;
        host_.ViewsHost().AutomationSaved(false);
    }
    // A MIDI-input arrangement saved from a normal song leaves the song's own state alone.
    if (!midiInputOfSong_) {
        // After an automation-only save neither flag is set, so the document's MIDI state stays as
        // it was.
        if (midiStored_) {
            doc_.ArrHasMidiData = true;
            doc_.MidiChanged = false;
            io_.FromArrangement = true;
        } else if (midiDropped_) {
            doc_.ArrHasMidiData = false;
            io_.FromArrangement = false;
        }
        doc_.ArrChanged = false;
        doc_.HasArrangement = true;
        host_.ViewsHost().EnableAddAlternative(true);
        doc_.ArrFileName = target_;
        // Keeps a snapshot of the saved content, which a later save under another name starts
        // from.
        doc_.ArrAsRead = std::make_shared<const MemIniFile>(written);
        host_.ViewsHost().RefreshCaption();
    }
    // As an open does: the first arrangement's folder becomes the arrangement folder.
    if (Common().ArrFolder.empty()) Common().ArrFolder = ExtractFilePath(target_);
    if (newFile_) host_.ViewsHost().NewArrangementFile(target_);
    host_.ViewsHost().AddRecentFile(target_);
    host_.ViewsHost().EnableReloadWithoutArr(doc_.HasArrangement && !doc_.ArrHasMidiData);
    doc_.TrackSetChanged = false;
    // The MIDI save agreed to at the start of Run. It comes last, when the document already refers
    // to the new arrangement, and is dropped if the dialog chose to store the data inside.
    if (saveMidiAtEnd_ && !doc_.ArrHasMidiData) host_.DialogsHost().SaveMidiFile(doc_, sender_);
    ods("SaveArr <<");
}

} // namespace

bool SaveArr(SaveSender sender, SongDocument& doc, SongSettings& settings,
             const DocumentHost& host) {
    // The constructor dereferences MidiIO, so this check has to come first.
    if (!Song().MidiIO) return true;
    return ArrangementSave(sender, doc, settings, host).Run();
}

// The result is absolute and ends with a slash, so a file name can be appended directly. The
// arrangement folder takes precedence over the MIDI file's own folder.
std::string NewArrangementFolder(const std::string& midiFileName) {
    if (!Common().ArrFolder.empty()) return WithFolderSlash(AbsoluteFileName(Common().ArrFolder));
    return WithFolderSlash(ExtractFilePath(AbsoluteFileName(midiFileName)));
}

// The hooks capture doc, settings and host by reference, so these must outlive the installed
// hooks.
void InstallArrangementHooks(SongDocument& doc, SongSettings& settings, const DocumentHost& host) {
    Hooks().Document.SaveArrangementForNewOrder = [&doc, &settings, &host] {
        if (doc.ArrHasChanged(true)) host.ViewsHost().RefreshCaption();
        // Other counts as an explicit sender, so the save runs without the "Save arrangement"
        // question of an automatic save.
        if (doc.HasArrangement) SaveArr(SaveSender::Other, doc, settings, host);
    };
    // The arrangement as it is on disk belongs to the MIDI file before the save: it goes
    // beside the backup copy, referring to it.
    Hooks().Document.SaveArrangementBackup =
        [&doc](const std::string& folder, const std::string& stamp, const std::string& midiCopy) {
            if (!doc.HasArrangement || !FileExists(doc.ArrFileName)) return;
            MemIniFile arr(doc.ArrFileName);
            if (!arr.Loaded()) return;
            // Changes the copy in memory only. The new name is set before UpdateFile, so the
            // original file keeps its own MIDI reference.
            arr.WriteString("Arrangement", "Midi file", midiCopy);
            const std::string ext = LowCaseFileExt(doc.ArrFileName);
            // For folder "/b", arrangement "/a/Song.t2arr" and stamp "_1" the copy becomes
            // "/b/Song_1.t2arr".
            arr.SetFileName(WithFolderSlash(folder) + BaseName(doc.ArrFileName) + stamp + ext);
            // A failed backup is only logged; the caller gets no result.
            if (!arr.UpdateFile()) ods("SaveArr backup: could not write " + arr.FileName());
        };
}

} // namespace tv
