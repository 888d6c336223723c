// The RtMidi endpoint (RtMidiIn or RtMidiOut) of the first API that offers ports: the ALSA
// sequencer, then JACK when its server answers. Built only where RtMidi is linked.
#pragma once
#include "platform/device_names.h"

#include <RtMidi.h>

#include <memory>

namespace tv {

template <class Endpoint> std::unique_ptr<Endpoint> FirstRtMidiApiWithPorts() {
    for (RtMidi::Api api : {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK}) {
        if (api == RtMidi::UNIX_JACK && !JackServerRunning()) break;
        try {
            auto endpoint = std::make_unique<Endpoint>(api, "Tonvale");
            // Errors come back as results, never as text on stderr.
            endpoint->setErrorCallback([](RtMidiError::Type, const std::string&, void*) {});
            if (endpoint->getPortCount() > 0) return endpoint;
        } catch (const RtMidiError&) {
            // The API's server is not there.
        }
    }
    return nullptr;
}

} // namespace tv
