// The registry as the song model's and the sound assignment's plug-in slices: a track's
// instrument as the arrangement stores it, instruments named by songs, override and group
// files (unlisted ones only once the user agreed), and dropping a track's instrument.
#pragma once
#include "banks/assignment_host.h"
#include "core/document_host.h"

#include <string>
#include <vector>

namespace tv {

class TPluginRegistry;

class RegistryPluginHost : public SongPluginHost, public AssignPluginHost {
public:
    explicit RegistryPluginHost(TPluginRegistry& registry) : registry_(registry) {}

    std::optional<VstiInfo> VstInstrument(int track) override;
    void DropVstInstrument(int track) override { DropVSTInstrument(track); }
    // The open plug-in of the entry stores its program through its editor window.
    void SaveEffectPrograms(MemIniFile& arr, const EffectEntry& effect) override;

    bool VstRegistered(const std::string& file) override;
    // The open object of the track's instance, else a new one; its program set.
    TVSTPlugin* AssignVstInstrument(int track, const std::string& file, int program) override;
    std::optional<OpenPluginInfo> FindOpenPlugin(const std::string& file, int instance) override;
    bool VstKnown(const TVSTPlugin* plugin) override;

    // A stored "VSTi" value split at ">" (path, instance, program, locked program, channel 0,
    // editor position); false when the instrument could not be loaded.
    bool AssignStoredVsti(int track, const std::vector<std::string>& fields);

private:
    TVSTPlugin* Instrument(const std::string& file, int instance);
    TPluginRegistry& registry_;
};

} // namespace tv
