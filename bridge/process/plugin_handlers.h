// The bridge's plug-in messages: opening plug-ins under ids 0, 1, 2 ... (never reused, refused
// at 65534), dispatcher calls with texts, records and state through the control block, audio
// blocks and MIDI events through each plug-in's sections, host settings and time information.
// Every request comes from a peer: counts, sizes and lengths are checked before use.
#pragma once
#include "bridge/process/bridge_plugin.h"
#include "platform/frame_codec.h"
#include "vst/abi/vst2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tv {

class TBridgePlugins {
public:
    // The most events handed to a plug-in in one call.
    static constexpr std::size_t kMaxBridgeEvents = 1000;

    // firstId: the first id handed out (0 in a bridge run).
    explicit TBridgePlugins(std::uint32_t firstId = 0);
    ~TBridgePlugins();
    TBridgePlugins(const TBridgePlugins&) = delete;
    TBridgePlugins& operator=(const TBridgePlugins&) = delete;

    static bool Handles(std::uint32_t message);
    // The answer to one plug-in message. suffix: the client number every section name ends
    // with; block: the control block (nullptr when there is none).
    std::int64_t Dispatch(const Frame& request, const std::string& suffix, std::uint8_t* block);
    // Frees every plug-in and its sections.
    void CloseAll();
    // Gives an opened plug-in the next id and its sections; nullptr when the ids are used up.
    TBridgePlugin* AddPlugin(std::unique_ptr<TBridgePlugin> plugin, const std::string& suffix);
    std::uint32_t IdsHandedOut() const { return nextId_; }

private:
    TBridgePlugin* Find(std::uint16_t id) const;
    std::int64_t OpenVST(std::uint8_t* block, const std::string& suffix);
    std::int64_t DispatchSpecial(TBridgePlugin& plugin, std::uint16_t subCode, const Frame& request,
                                 std::uint8_t* block, const std::string& suffix);
    std::int64_t TextCall(TBridgePlugin& plugin, std::int32_t opcode, std::int32_t index,
                          std::uint8_t* block);
    std::int64_t StateSize(TBridgePlugin& plugin);
    std::int64_t GetState(TBridgePlugin& plugin, const std::string& suffix);
    std::int64_t SetState(TBridgePlugin& plugin, std::uint64_t size, const std::string& suffix);
    std::int64_t DispatchGeneric(std::uint8_t* block);
    std::int64_t ProcessEffect(TBridgePlugin& plugin, std::uint64_t mix);
    std::int64_t ProcessInst(TBridgePlugin& plugin);
    std::int64_t ProcessEvents(TBridgePlugin& plugin, std::uint64_t count);
    std::int64_t TimeMessage(const Frame& request);
    void SetBlockSize(std::uint64_t size);
    // The block's 64 channels: left and right in the plug-in's audio section, channels 2 to
    // 63 zeroed scratch buffers, alternating. False when the plug-in has no audio section.
    bool BlockChannels(TBridgePlugin& plugin, float** channels);

    std::uint32_t nextId_ = 0;
    std::vector<float> scratch_[2];
    std::vector<float> wet_[2];
    std::vector<std::uint8_t> genericScratch_;
    std::vector<vst2::VstMidiEvent> midiEvents_;
    std::unique_ptr<vst2::VstEventsBlock<kMaxBridgeEvents>> eventBlock_;
};

} // namespace tv
