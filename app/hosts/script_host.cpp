/*
 * Carries out script requests on the main window and its workspace; the only state is the
 * reference to that window, which must outlive this object. Audio settings and tags written here
 * land in the workspace's output choice, which StartFileRender also fills before it calls
 * PlayStart. A file render is then followed with RenderRunning and WaitRound until it ends. Sound
 * assignments take two steps: assign the banks, then call AssignmentDone for the repaint and the
 * change flag.
 */
#include "app/hosts/script_host.h"

#include "app/hosts/dialog_service.h"
#include "app/main_window.h"
#include "app/main_window_saving.h"
#include "app/startup/play_request.h"
#include "app/startup/startup_state.h"
#include "app/windows/event_list_windows.h"
#include "banks/override_table.h"
#include "banks/sound_file_manager.h"
#include "platform/ui_host.h"
#include "player/ui/track_list.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QThread>

namespace tv {

int AppScriptHost::SelectedTrack() {
    return main_.GetSelectedTrack();
}

bool AppScriptHost::MayEditEvents() {
    return main_.Ws.MidiEdit.MayEdit();
}

void AppScriptHost::EventsEdited(int track) {
    main_.Ws.MidiEdit.EventsChangedElsewhere(track);
}

void AppScriptHost::MainTrackChanged(int track) {
    main_.MidiHasChanged(true);
    main_.TrackInfoGrid->update(); // default volumes and pans
    ShowInEventList(main_, track);
}

void AppScriptHost::ClearEventIndex() {
    // The qualifier is needed: inside the class the bare name finds this member, which takes no
    // argument.
    tv::ClearEventIndex(main_);
}

int AppScriptHost::OpenMidiFile(const std::string& fileName) {
    // OpenFile gets no name as an argument, so the document must carry the new one before the
    // call, with the previous arrangement's name gone.
    main_.Doc.MidiFileName = fileName;
    main_.Doc.ArrFileName.clear();
    return main_.OpenFile(true, true);
}

bool AppScriptHost::SaveMainMidiFile() {
    return SaveMIDIfile1Click(main_, MidiSaveCommand::SaveMidiFile);
}

std::optional<std::string> AppScriptHost::AskText(const std::string& caption,
                                                  const std::string& prompt,
                                                  const std::string& text) {
    std::string value = text;
    if (!Ui().InputQuery(caption, prompt, value)) return std::nullopt;
    return value;
}

std::optional<std::string> AppScriptHost::BrowseForFolder(const std::string& start) {
    return Dialogs().ChooseFolder("Browse for folder", start);
}

void AppScriptHost::Warning(const std::string& text) {
    MessageDlg(text, DlgType::Warning, mbOK);
}

std::string AppScriptHost::DocumentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

std::string AppScriptHost::MidiPath() {
    return main_.Ws.Program.MidiPath;
}

// Success is judged by whether a render runs right after PlayStart. On failure the destination
// goes back to idle and the file name is emptied, but the format, bit rate and VBR preset keep the
// request's values.
bool AppScriptHost::StartFileRender(const ScriptRenderRequest& request) {
    Workspace& ws = main_.Ws;
    ws.Output.OutputFormat = request.OutputFormat;
    ws.Output.BitRate = request.BitRate;
    ws.Output.VBRPreset = request.VBRPreset;
    ws.Output.AudioFileName = request.AudioFileName;
    ws.Play.FileSource = 0;
    ws.Play.PlayDestination = pdFile;
    main_.PlayStart();
    if (main_.RenderRunning()) return true;
    ws.Play.PlayDestination = pdIdle;
    ws.Output.AudioFileName.clear();
    return false;
}

bool AppScriptHost::RenderRunning() {
    return main_.RenderRunning();
}

void AppScriptHost::WaitRound(int ms) {
    // The render's reports are queued to the window thread, so a script waiting there must let
    // events through between its checks or it would not see the end. The sleep comes on top of the
    // time the events take.
    QCoreApplication::processEvents();
    QThread::msleep(static_cast<unsigned long>(ms));
}

bool AppScriptHost::HaveEncoder(int format) {
    return FormatsFound(main_.Ws.Startup).Has(format);
}

// Returning a reference lets the getter and the setter share one mapping. SaveSylt leaves the
// switch by break, so the last return serves it and gives every path a result.
bool& AppScriptHost::Setting(ScriptAudioSetting which) {
    AudioOutputChoice& out = main_.Ws.Output;
    switch (which) {
    case ScriptAudioSetting::NoVoiceLimit:
        return out.NoVoiceLimit;
    case ScriptAudioSetting::NormalizeMaxPeak:
        return out.NormalizeMaxPeak;
    case ScriptAudioSetting::SaveSylt:
        break;
    }
    return out.SaveSylt;
}

bool AppScriptHost::AudioSetting(ScriptAudioSetting which) {
    return Setting(which);
}

void AppScriptHost::SetAudioSetting(ScriptAudioSetting which, bool on) {
    Setting(which) = on;
}

// Same pattern as Setting: Producer is the case that falls out to the last return.
std::string& AppScriptHost::Tag(ScriptAudioTag which) {
    engine::TXXXTags& tags = main_.Ws.Output.FileTags;
    switch (which) {
    case ScriptAudioTag::Artist:
        return tags.TagArtist;
    case ScriptAudioTag::Album:
        return tags.TagAlbum;
    case ScriptAudioTag::Track:
        return tags.TagTrack;
    case ScriptAudioTag::Copyright:
        return tags.TagCopyright;
    case ScriptAudioTag::Genre:
        return tags.TagGenre;
    case ScriptAudioTag::Producer:
        break;
    }
    return tags.TagProducer;
}

std::string AppScriptHost::AudioTag(ScriptAudioTag which) {
    return Tag(which);
}

void AppScriptHost::SetAudioTag(ScriptAudioTag which, const std::string& text) {
    Tag(which) = text;
}

std::string AppScriptHost::DefaultSoundFont() {
    return main_.Ws.Program.DefSf2FileName;
}

std::optional<std::string> AppScriptHost::SearchSoundFile(const std::string& fileName) {
    std::string name = fileName;
    const TOverrideTable& overrides = Overrides();
    // The manager, if there is one, is asked first; the table's own search runs only when that
    // finds nothing. The result is the local name as the search left it.
    if ((overrides.Manager && overrides.Manager->SearchForFile(name)) ||
        overrides.SearchForFile(name))
        return name;
    return std::nullopt;
}

void AppScriptHost::AssignBankToChannel(int channel, const std::string& file) {
    main_.Assignment.AssignSf2FileAll(file, channel, false, {0});
}

void AppScriptHost::AssignBankToProgram(int track, int program, const std::string& file, int preset,
                                        int bank) {
    // A preset of -1 means the bank is assigned without choosing a preset, and the caller's bank
    // number is ignored: preset -1 with bank 8 passes 0 and -1, while preset 5 with bank 8 passes
    // 5 and 8.
    if (preset == -1)
        main_.Assignment.Assign_Preset(track, program, file, false, {0}, 0, -1);
    else
        main_.Assignment.Assign_Preset(track, program, file, false, {1}, preset, bank);
}

void AppScriptHost::AssignmentDone() {
    main_.TrackInfoGrid->update();
    main_.ArrHasChanged(true);
}

} // namespace tv
