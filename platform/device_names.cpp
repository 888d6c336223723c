/*
 * Lists MIDI and audio devices through RtMidi and RtAudio, each compiled in only when its macro is
 * set. Library errors end in an empty or shorter list, never in an exception to the caller. The
 * JACK functions share one numbering: a driver number is a place in the list of JACK output
 * devices, which is read afresh on each call.
 */
#include "platform/device_names.h"

#include "platform/log.h"

#include <cctype>
#include <memory>

#ifdef TONVALE_RTMIDI
#include <RtMidi.h>
#endif
#ifdef TONVALE_RTAUDIO
#include <rtaudio/RtAudio.h>
#endif

namespace tv {
namespace {

// The range excludes to, and an empty range is no number, so a bare ":" is not taken for a
// "client:port" pair.
bool AllDigits(const std::string& s, size_t from, size_t to) {
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

#ifdef TONVALE_RTAUDIO
// The devices of an API with the given direction; empty when its server is not there.
std::vector<AudioDeviceName> AudioDevices(RtAudio::Api api, bool output) {
    std::vector<AudioDeviceName> devices;
    try {
        RtAudio audio(api);
        audio.showWarnings(false);
        const unsigned count = audio.getDeviceCount();
        for (unsigned id = 0; id < count; ++id) {
            const RtAudio::DeviceInfo info = audio.getDeviceInfo(id);
            // The id is the device's index in the library, not its place in this list: when device
            // 0 only records, the first output listed has Id 1.
            if (info.probed && (output ? info.outputChannels : info.inputChannels) > 0)
                devices.push_back({CleanDeviceName(info.name), int(id)});
        }
    } catch (const RtAudioError& e) {
        ods("RtAudio devices: %s", e.what());
    }
    return devices;
}
#endif

} // namespace

std::string CleanDeviceName(const std::string& name) {
    const size_t blank = name.rfind(' ');
    if (blank == std::string::npos) return name;
    const size_t colon = name.find(':', blank);
    // Only a last word of digits, colon, digits is cut. "Port 1 128:0" becomes "Port 1", while
    // "Port 1" and "Hub 3:a" stay whole.
    if (colon == std::string::npos || !AllDigits(name, blank + 1, colon) ||
        !AllDigits(name, colon + 1, name.size()))
        return name;
    return name.substr(0, blank);
}

std::vector<std::string> SystemMidiInNames() {
    std::vector<std::string> names;
#ifdef TONVALE_RTMIDI
    for (RtMidi::Api api : {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK}) {
        if (api == RtMidi::UNIX_JACK && !JackServerRunning()) break;
        try {
            RtMidiIn in(api, "Tonvale");
            // With a callback set, RtMidi passes errors to it instead of printing or throwing
            // them; the constructor's own errors come earlier and are caught below.
            in.setErrorCallback([](RtMidiError::Type, const std::string&, void*) {});
            const unsigned count = in.getPortCount();
            for (unsigned i = 0; i < count; ++i)
                names.push_back(CleanDeviceName(in.getPortName(i)));
        } catch (const RtMidiError&) {
            continue;
        }
        // JACK is asked only when ALSA gave no names.
        if (!names.empty()) break;
    }
#endif
    return names;
}

std::vector<AudioDeviceName> SystemAudioOutputs() {
#ifdef TONVALE_RTAUDIO
    return AudioDevices(RtAudio::UNSPECIFIED, true);
#else
    return {};
#endif
}

std::vector<AudioDeviceName> SystemAudioInputs() {
#ifdef TONVALE_RTAUDIO
    return AudioDevices(RtAudio::UNSPECIFIED, false);
#else
    return {};
#endif
}

bool JackServerRunning() {
#ifdef TONVALE_RTAUDIO
    try {
        RtAudio audio(RtAudio::UNIX_JACK);
        audio.showWarnings(false);
        return audio.getDeviceCount() > 0;
    } catch (const RtAudioError&) {
        return false;
    }
#else
    // Without RtAudio no server can be detected, so SystemMidiInNames does not ask JACK even when
    // RtMidi is built in.
    return false;
#endif
}

std::vector<std::string> JackDriverNames() {
    std::vector<std::string> names;
#ifdef TONVALE_RTAUDIO
    for (const AudioDeviceName& d : AudioDevices(RtAudio::UNIX_JACK, true))
        names.push_back(d.Name);
#endif
    return names;
}

JackChannels JackOutputChannels(int driver) {
    JackChannels channels;
#ifdef TONVALE_RTAUDIO
    const std::vector<AudioDeviceName> drivers = AudioDevices(RtAudio::UNIX_JACK, true);
    // The number may come from an earlier listing, and the server's devices can have changed
    // since.
    if (driver < 0 || size_t(driver) >= drivers.size()) return channels;
    try {
        RtAudio audio(RtAudio::UNIX_JACK);
        audio.showWarnings(false);
        const RtAudio::DeviceInfo info = audio.getDeviceInfo(unsigned(drivers[size_t(driver)].Id));
        for (unsigned c = 0; c < info.outputChannels; ++c)
            channels.Names.push_back("Out " + std::to_string(c + 1));
        // JACK ports carry 32-bit float samples.
        channels.SampleType = "Float32";
    } catch (const RtAudioError& e) {
        ods("RtAudio JACK channels: %s", e.what());
    }
#else
    (void)driver;
#endif
    return channels;
}

} // namespace tv
