// The plug-in host's hidden window ("fVSTHost"): it creates the host state at its place among
// the long-lived windows and frees it (plug-ins, bridge) when the program closes. It handles
// the bridge's notifications between requests and asks the bridge once after start-up which
// codecs it can load. When the bridge answers, the render's encoded files go to its encoders
// and the bank readers' Ogg samples and sfArk archives to its decoders; without a bridge the
// program keeps its own.
#pragma once
#include "bridge/services/encoder_link.h"

#include <QWidget>

#include <memory>
#include <thread>

namespace tv {

class LongLivedWindows;
class Workspace;

class TfVSTHostWindow : public QWidget {
    Q_OBJECT
public:
    TfVSTHostWindow(Workspace& ws, QWidget* parent);
    ~TfVSTHostWindow() override;

private:
    // Off the window thread; the answer sets the start-up flags on the window thread.
    void ProbeCodecs();
    void ProbeBridge();
    // Routes the render's encoded files and the bank readers' decoding through the bridge.
    void UseBridge();

    Workspace& ws_;
    std::unique_ptr<EncoderLink> link_;
    std::thread probe_;
};

void RegisterVstHostWindow(LongLivedWindows& windows);

} // namespace tv
