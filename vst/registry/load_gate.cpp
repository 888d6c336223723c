#include "platform/log.h"
#include "platform/ui_host.h"
#include "vst/registry/library_probe.h"
#include "vst/registry/plugin_registry.h"
#include "vst/vst_host.h"

namespace tv {

bool TPluginRegistry::SafeToLoad(const std::string& path) {
    if (Listed(path) || passedProbe_.contains(path)) return true;
    // Libraries of the other bitness run in the bridge, which survives them.
    if (TfVSTHost::GetDLLType(path) != kOwnDLLType) return true;
    if (!BadLibraries.Unchanged(path)) {
        const TfVSTHost& host = fVSTHost();
        const ProbeVerdict verdict = ProbeLibrary(
            host.OwnBridgePath(), path, {host.SampleRate, host.BlockSize, ProbeDeadline, nullptr},
            [] { Ui().ProcessMessages(); });
        // Without a probe program, or for a library that is no plug-in, the open decides.
        if (verdict.kind != ProbeVerdict::Kind::Bad) {
            passedProbe_.insert(path);
            return true;
        }
        if (!BadLibraries.Remember(path, verdict.Reason))
            ods("Could not remember the bad library " + path);
    }
    const std::string text =
        "VST library " + path + " " + BadLibraries.All().at(path).Reason + "; it is not loaded";
    Info(text);
    MessageDlg(text, DlgType::Error, mbOK);
    return false;
}

} // namespace tv
