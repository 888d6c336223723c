// TPluginRegistry's assignment of the instrument of the selected row to tracks, with its
// instance rules.
#include "vst/registry/plugin_registry.h"

#include "core/song.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui_host.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <algorithm>
#include <memory>

namespace tv {
namespace {

constexpr const char* kSharedInstanceNotice =
    "This VST instrument instance is used by other tracks as well.\n\n"
    "Note that you cannot use different VST effects busses\n"
    "on these tracks or write them to separate files.\n\n"
    "These tracks will be treated as one single track.";

// t is the index itself, and the loops here count tracks from 1.
TrackInfoRec& Track(int t) {
    return Song().TrackInfo[static_cast<std::size_t>(t)];
}

} // namespace

// InstrumentRow must be a valid row, which GetVSTi checks first. It is not adjusted here, so after
// the erase it points at the entry that followed, if there is one.
void TPluginRegistry::FailVSTi(const std::string& text) {
    MessageDlg(text, DlgType::Error, mbOK);
    VstInsts.erase(VstInsts.begin() + InstrumentRow);
    ListsChanged();
}

// request: < 0 a new instance, 0 a free one else a new one, k > 0 instance k (a new one when
// k is not open). It ends as the instance number the object got.
TVSTPlugin* TPluginRegistry::GetVSTi(int& request) {
    if (VstInsts.empty()) {
        MessageDlg("There are no VST instruments listed! Add some at first.", DlgType::Error, mbOK);
        return nullptr;
    }
    if (InstrumentRow < 0) {
        MessageDlg("Select the VST instrument from the list at first.", DlgType::Error, mbOK);
        return nullptr;
    }
    if (InstrumentRow >= NumVSTInst()) {
        MessageDlg("VST instrument not found.", DlgType::Error, mbOK);
        return nullptr;
    }
    const std::string path = VstInsts[static_cast<std::size_t>(InstrumentRow)]->FilePath;
    TVSTPlugin* taken = nullptr;
    {
        VstIdlePause pause(hooks);
        int highest = 0;
        for (std::size_t i = 0; i < VSTPlugins().Count(); ++i) {
            TVSTPlugin* p = VSTPlugins().At(i);
            if (!p || p->FVSTFileName != path) continue;
            // Runs for each open instance of this library, even after one is taken, because a new
            // instance is numbered from the highest.
            highest = std::max<int>(highest, p->Instance);
            if (taken) continue;
            // A reused free instance writes its own number back into request.
            if (request == 0 && !p->inUse) {
                taken = p;
                request = p->Instance;
            } else if (request > 0 && p->Instance == request) {
                taken = p;
            }
        }
        if (!taken) {
            // Gaps are not filled and a wanted number is not kept: with instances 1 and 3 open, a
            // request for 7 gives instance 4.
            request = highest + 1;
            // Until Add takes it over, the new plug-in belongs to this pointer, so both failing
            // returns destroy it and it never enters the list.
            auto fresh = std::make_unique<TVSTPlugin>();
            if (!fresh->Open(path, TINVALID, true) || !fresh->PVSTEffect) {
                FailVSTi(std::string("Cannot initialize the VST plugin ") + " " + path);
                return nullptr;
            }
            if (!fresh->isSynth) {
                FailVSTi(Format("The VST plugin %s is not a valid Instrument", path.c_str()));
                return nullptr;
            }
            ProbeChunks(*fresh);
            taken = VSTPlugins().Add(std::move(fresh));
        }
        taken->Instance = static_cast<std::uint16_t>(request);
        taken->Bus = 1;
        // From now on a request of 0 passes this instance over, which is how several tracks get
        // separate ones.
        taken->inUse = true;
    }
    SetOutputRate(*taken);
    return taken;
}

int TPluginRegistry::CheckUsage(const TVSTPlugin* plugin) const {
    // Compares objects, not paths, so two instances of the same library are counted separately.
    int count = 0;
    for (int t = 1; t <= Song().NumTracks; ++t)
        if (Track(t).VSTInstrument == plugin) ++count;
    return count;
}

void TPluginRegistry::AssignVSTInstr(const AssignSender& sender) {
    AssignVSTI = false;
    if (hooks.CloseInstrumentChooser) hooks.CloseInstrumentChooser();
    const int numTracks = std::min(Song().NumTracks, 255);
    if (numTracks <= 0) return;

    const bool bySender = sender.from != AssignSender::From::Program;
    // Instance 1 is the default: with none open, the first track opens it and the other selected
    // tracks share it.
    int request = 1;
    int first = 1, last = numTracks;
    bool individual = false;
    if (bySender) {
        if (hooks.ArrHasChanged) hooks.ArrHasChanged();
        if (sender.from == AssignSender::From::InstanceMenu) request = sender.menuTag;
        int selected = 0;
        for (int t = 1; t <= numTracks; ++t)
            selected += Track(t).Selected ? 1 : 0;
        if (selected == 0) return;
        // The choice is offered only for several selected tracks; a single one uses request as it
        // is.
        if (selected > 1 && hooks.ChooseInstanceMode)
            individual = hooks.ChooseInstanceMode() == InstanceMode::Individual;
    } else {
        if (sender.track < 1 || sender.track > numTracks) return;
        first = last = sender.track;
    }

    BusyCursor busy;
    bool noticeShown = false;
    for (int t = first; t <= last; ++t) {
        TrackInfoRec& ti = Track(t);
        if (bySender && !ti.Selected) continue;
        if (ti.AudioData) break;
        // A copy for each track, because GetVSTi overwrites it. Individual mode passes 0 every
        // time, so three tracks with nothing open get instances 1, 2 and 3; a call from the
        // program uses the number kept in the track.
        int instance = !bySender ? ti.VSTIInstance : individual ? 0 : request;
        TVSTPlugin* plugin = GetVSTi(instance);
        // GetVSTi has already shown its message. After a failed open it has also removed the row,
        // so going on could assign a different instrument to the remaining tracks.
        if (!plugin) break;
        // The old instrument is dropped only once the new one is there, so a failure leaves the
        // track as it was.
        if (ti.VSTInstrument) DropInstrument(t);
        ti.VSTIInstance = plugin->Instance;
        ti.VSTILockedProg = false;
        ti.VSTIMustBeChnlZero = false;
        // Has to come before CheckUsage, which then counts this track as well; more than 1 means
        // that another track uses the instance too.
        ti.VSTInstrument = plugin;
        // Asked once per assignment, not once per further track of a shared instance.
        if (bySender && !sharedNoticeOff_ && !noticeShown && CheckUsage(plugin) > 1) {
            noticeShown = true;
            if (MessageDlg(kSharedInstanceNotice, DlgType::Information, mbOK | mbYesToAll) ==
                mrYesToAll)
                sharedNoticeOff_ = true;
        }
    }
    // Also reached when the loop stopped early, since tracks before that point may have changed.
    if (hooks.TracksChanged) hooks.TracksChanged();
}

} // namespace tv
