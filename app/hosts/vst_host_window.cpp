#include "app/hosts/vst_host_window.h"

#include "platform/crash/guarded_thread.h"

#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "app/window_registry.h"
#include "banks/ogg_extract.h"
#include "banks/sfark.h"
#include "bridge/host/bridge_host_channel.h"
#include "bridge/services/bridged_outputs.h"
#include "engine/output/render_output_host.h"
#include "engine/render/play_notes.h"
#include "platform/crash/guarded_thread.h"
#include "platform/log.h"
#include "platform/ui_host.h"
#include "vst/vst_host.h"

#include <QTimer>

namespace tv {

namespace {

// How often the bridge's notifications are handled while nothing else waits on it.
constexpr int kPumpIntervalMs = 200;

} // namespace

TfVSTHostWindow::TfVSTHostWindow(Workspace& ws, QWidget* parent) : QWidget(parent), ws_(ws) {
    setWindowTitle("fVSTHost");
    hide();
    fVSTHost().FormCreate();
    // Plug-ins opened before the first render start at the output's rate and block size.
    fVSTHost().SetSampleRate(ws_.Options.SamplesPerSec);
    fVSTHost().SetBlockSize(engine::kBufferSize);
    link_ = HostEncoderLink(fVSTHost());
    auto* pump = new QTimer(this);
    connect(pump, &QTimer::timeout, this, [] {
        if (BridgeHostChannel* channel = fVSTHost().Channel()) channel->ProcessMessages(0);
    });
    pump->start(kPumpIntervalMs);
    QTimer::singleShot(0, this, [this] { ProbeCodecs(); });
}

TfVSTHostWindow::~TfVSTHostWindow() {
    if (probe_.joinable()) probe_.join();
    engine::OutputOptions().Encoders = {};
    SetOggExtractor(nullptr);
    SetSfArkDecoder(nullptr);
    fVSTHost().FormDestroy();
}

void TfVSTHostWindow::UseBridge() {
    engine::OutputOptions().Encoders = BridgedEncoders(*link_);
    // The bank readers' Ogg samples and sfArk archives are decoded in the bridge as well.
    SetOggExtractor([](const std::string& ogg) { return fVSTHost().OggToWav(ogg); });
    SetSfArkDecoder([](const std::string& archive, const std::string& folder,
                       const std::function<void(int)>& progress) {
        return fVSTHost().SfArkDecompress(archive, folder, progress);
    });
}

void TfVSTHostWindow::ProbeCodecs() {
    probe_ = std::thread([this] { RunGuarded("bridge probe", [this] { ProbeBridge(); }); });
}

// On the probe thread: what the bridge can do, handed to the window thread.
void TfVSTHostWindow::ProbeBridge() {
    const BridgeCodecs have = ProbeBridgeCodecs(*link_);
    QMetaObject::invokeMethod(
        this,
        [this, have] {
            // Without a bridge (none installed, or this system cannot run it) the program
            // keeps its own encoders and decoders and what start-up found of them. A bridge
            // that cannot run is named in the status line, without stopping the start; the
            // first plug-in that needs it shows the box.
            if (!have.Bridge) {
                if (const std::string why = fVSTHost().BridgeCannotRunText(); !why.empty()) {
                    ods(why);
                    StatusText(why.substr(0, why.find('\n')));
                }
                return;
            }
            UseBridge();
            StartupState& s = ws_.Startup;
            s.HaveLameDll = have.Mp3;
            s.HaveOggDlls = have.Ogg;
            s.HaveFlacDll = have.Flac;
            s.HaveMacDll = have.Ape;
            s.HaveFaacDll = have.M4a;
            s.HaveWmaCodec = have.Wma;
            s.WmaProbed = true;
        },
        Qt::QueuedConnection);
}

void RegisterVstHostWindow(LongLivedWindows& windows) {
    windows.Register<TfVSTHostWindow>(
        "TfVSTHost", [](Workspace& ws, TMainForm& main) { return new TfVSTHostWindow(ws, &main); });
}

} // namespace tv
