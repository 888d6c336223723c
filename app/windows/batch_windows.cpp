/*
 * Lets the advanced play list dialog open songs, change track settings and render variations
 * through the running program. One object serves as the dialog's host and as both of its
 * renderers: Render plays a variation to a file in this process, while RenderAll hands the list to
 * a pool of worker processes. Both block their caller but run an event loop meanwhile, so the user
 * can still press Stop. RememberSong comes before a run and RestoreSong after it, because
 * rendering in this process changes the open song and its tracks. The output settings that Render
 * writes are the main window's own.
 */
#include "app/windows/batch_windows.h"

#include "app/hosts/batch_worker_pool.h"
#include "app/hosts/dialog_service.h"
#include "app/main_window.h"
#include "app/startup/system_probes.h"
#include "app/synth_rack/play_controls_window.h"
#include "browser/ui/batch_playlist_form.h"
#include "core/arrangement_writer.h"
#include "core/common.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "player/ui/track_list.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

namespace tv {
namespace {

// Processes the program's events for ms milliseconds: the render's reports, Stop and the
// rest of the program stay live while a variation renders.
void WaitWithEvents(int ms) {
    // The timer ends this local loop, so the call returns after about ms milliseconds. Other
    // handlers run in between and can change the program's state, so callers must test their
    // conditions again afterwards.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The dialog's view of the program: songs open through the main window, the variations
// render through its normal render to a file, one at a time.
class MainWindowBatch : public QObject,
                        public browser::BatchPlaylistHost,
                        public browser::VariationRenderer,
                        public browser::ParallelVariationRenderer {
public:
    explicit MainWindowBatch(TMainForm& main) : main_(main) {
        // The end reason arrives by signal while Render waits, and is kept here for Render to
        // judge the result.
        connect(&main.Ws.Transport, &SongTransport::playEnded, this,
                [this](engine::PlayEndReason reason) { lastEnd_ = reason; });
    }

    browser::BatchJobContext JobContext() override {
        browser::BatchJobContext c;
        c.openSong = main_.Doc.MidiFileName;
        c.outputFolder = main_.Ws.Output.OutputFolder;
        c.have = FormatsFound(main_.Ws.Startup);
        return c;
    }
    void SetOutputFolder(const std::string& folder) override {
        main_.Ws.Output.OutputFolder = folder;
    }
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& start) override {
        return Dialogs().ChooseFolder(title, start);
    }
    std::optional<browser::BatchSongTracks> OpenSong(const std::string& path) override {
        // A song that is already open is not loaded again, so successive variations of one song
        // cost a single load. The name is put in the document first because OpenFile is not given
        // a path; a nonzero result means failure.
        if (path != main_.Doc.MidiFileName) {
            main_.Doc.MidiFileName = path;
            if (main_.OpenFile(true, false) != 0) return std::nullopt;
        }
        browser::BatchSongTracks tracks;
        const SongGlobals& song = Song();
        // Song tracks count from 1 but the lists from 0, so track 1 lands at index 0. Render and
        // WorkItems reverse this shift.
        for (int t = 1; t <= song.NumTracks; ++t) {
            const TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
            tracks.numNotes.push_back(ti.NumNotes);
            tracks.newVol.push_back(ti.NewVol);
            tracks.play.push_back(ti.Play ? 1 : 0);
        }
        return tracks;
    }
    // False means a save did not go through; nothing is remembered then, and values from an
    // earlier call stay as they were.
    bool RememberSong() override {
        // The run opens other songs: changes to this one are offered for saving first.
        if (!main_.SaveMidiFileIfChanged() ||
            !SaveArr(SaveSender::None, main_.Doc, main_.Settings, main_.DocHost))
            return false;
        song_ = main_.Doc.MidiFileName;
        // Cleared so that a second run does not append its tracks behind those of the first.
        tracks_.clear();
        const SongGlobals& song = Song();
        for (int t = 1; t <= song.NumTracks; ++t)
            tracks_.emplace_back(song.TrackInfo[static_cast<size_t>(t)].NewVol,
                                 song.TrackInfo[static_cast<size_t>(t)].Play);
        return true;
    }
    // With another song open, the remembered one is loaded again and the stored track values are
    // not applied. With the same song still open, only the volumes and play flags are put back,
    // and the grid is rebuilt to show them.
    void RestoreSong() override {
        if (song_.empty()) return;
        if (main_.Doc.MidiFileName != song_) {
            main_.Doc.MidiFileName = song_;
            main_.OpenFile(true, false);
            return;
        }
        SongGlobals& song = Song();
        for (size_t i = 0; i < tracks_.size() && int(i) < song.NumTracks; ++i) {
            song.TrackInfo[i + 1].NewVol = tracks_[i].first;
            song.TrackInfo[i + 1].Play = tracks_[i].second;
        }
        main_.TrackInfoGrid->Rebuild();
    }
    bool PlayControlsShown() override { return main_.Ws.Options.ShowPlayControls; }
    void ShowPlayControls(bool shown) override {
        main_.Ws.Options.ShowPlayControls = shown;
        Playcontrols1Click(main_, false);
    }
    browser::VariationRenderer& Renderer() override { return *this; }
    browser::ParallelVariationRenderer* ParallelRenderer() override { return this; }

    std::string Refusal(int variations) override {
        return BatchParallelRefusal(PoolSetup(), variations).toStdString();
    }

    // The variations in worker processes; the dialog's events follow the pool's signals, and
    // the dialog's Stop reaches the pool from the wait below.
    void RenderAll(const std::vector<browser::BatchVariation>& variations,
                   const browser::ParallelRenderEvents& events,
                   const std::atomic<bool>& stop) override {
        // The pool and the loop are local, so this call must not return while workers run. That
        // also keeps the events reference valid for the lambdas below.
        BatchWorkerPool pool;
        QEventLoop loop;
        connect(&pool, &BatchWorkerPool::variationStarted, this, events.started);
        connect(&pool, &BatchWorkerPool::progressChanged, this, events.progress);
        connect(&pool, &BatchWorkerPool::variationFinished, this,
                [&](int i, const QString& error) { events.finished(i, error.toStdString()); });
        connect(&pool, &BatchWorkerPool::variationNeedsOneAtATime, this,
                [&](int i, const QString& why) { events.oneAtATime(i, why.toStdString()); });
        connect(&pool, &BatchWorkerPool::finished, &loop, &QEventLoop::quit);
        // If the pool does not start, the function returns at once, without waiting for a finished
        // signal.
        if (!pool.Start(PoolSetup(), WorkItems(variations))) return;
        QTimer stopWatch;
        // The stop flag is a plain atomic that sends no signal, so it is polled every 100 ms. The
        // timer stops itself first, so the pool is asked to stop only once.
        connect(&stopWatch, &QTimer::timeout, &pool, [&] {
            if (!stop) return;
            stopWatch.stop();
            pool.Stop();
        });
        stopWatch.start(kStopPollMs);
        // If the pool has already finished, its signal has been sent and the quit is spent;
        // entering the loop now would wait forever.
        if (pool.Running()) loop.exec();
    }

    // Opens the song, applies the variation's tracks and output settings, starts the normal render
    // and polls it to its end. True means a finished file; otherwise a partial file is removed.
    bool Render(const browser::BatchVariation& v, std::function<void(double)> progress,
                const std::atomic<bool>& stop) override {
        if (!OpenSong(v.songPath)) return false;
        SongGlobals& song = Song();
        // Extra entries beyond the song's tracks are ignored. The volume list must be at least as
        // long as the play list, as only the latter's size is tested.
        for (size_t i = 0; i < v.play.size() && int(i) < song.NumTracks; ++i) {
            song.TrackInfo[i + 1].Play = v.play[i] != 0;
            song.TrackInfo[i + 1].NewVol = static_cast<uint16_t>(v.newVol[i]);
        }
        AudioOutputChoice& out = main_.Ws.Output;
        out.OutputFormat = v.output.format;
        out.VBRPreset = v.output.vbr;
        out.BitRate = v.output.bitRate;
        // Only on or off is passed on: 0 turns normalising off, while 90 and 100 both turn it on.
        out.NormalizeMaxPeak = v.output.normalisePercent != 0;
        out.AudioFileName = v.outputPath;
        // The destination must be a file before PlayStart.
        main_.Ws.Play.PlayDestination = pdFile;
        main_.Ws.Play.FileSource = 0;
        // Reset before starting, so that the previous variation's end is not taken for this one's.
        // A render that never starts leaves this value and counts as unfinished.
        lastEnd_ = engine::PlayEndReason::NotStarted;
        main_.PlayStart();
        // Gives the render a first 200 ms before its state is asked. One that has already ended
        // skips the loop, and its end reason decides.
        WaitWithEvents(kWaitMs);
        while (!stop && main_.RenderRunning()) {
            // The length test avoids dividing by zero. At 45 seconds of a 180 second song the
            // progress is 0.25; a position of 190 seconds, past the song's end, is held at 1.
            if (main_.Ws.Render && song.SongLengthSec > 0)
                progress(
                    std::min(1.0, double(main_.Ws.Render->PositionSeconds()) / song.SongLengthSec));
            WaitWithEvents(kWaitMs);
        }
        // Still running here means that the loop ended through the stop flag, so the render has to
        // be stopped before its file can be removed.
        if (main_.RenderRunning()) main_.PlayStop();
        // The render's end report comes behind the main window's.
        QCoreApplication::processEvents();
        // The engine reports its song end as a stop too; a stop from the dialog or the play
        // buttons is known here, and a render that failed or never started says so.
        const bool finished = !stop && !main_.Ws.Play.StopRequested &&
                              (lastEnd_ == engine::PlayEndReason::SongEnd ||
                               lastEnd_ == engine::PlayEndReason::Stopped);
        if (!finished && FileExists(v.outputPath)) {
            // A stopped or failed render's partial file is never taken for a finished one.
            std::remove(v.outputPath.c_str());
            ods("Advanced playlist: removed the unfinished " + v.outputPath);
        }
        // The last poll may have reported less than the full length, so completion is reported
        // separately.
        if (finished) progress(1);
        return finished;
    }

private:
    // Built anew for each use, so Refusal and RenderAll both work with the free memory and bank
    // sizes of that moment.
    BatchPoolSetup PoolSetup() const {
        BatchPoolSetup s;
        s.WorkerProgram = QString::fromStdString(main_.Ws.Program.ProgramFolder + kBatchWorkerName);
        s.SettingsFile = QString::fromStdString(Common().IniFileName);
        s.DefSf2File = QString::fromStdString(main_.Ws.Program.DefSf2FileName);
        // The count found at start-up is preferred; zero or less means it is not known, and the
        // CPU is asked instead.
        const int cores =
            main_.Ws.Startup.NumCpuCores > 0 ? main_.Ws.Startup.NumCpuCores : CPU_Count();
        s.Machine = {cores, MemAvailableBytes(), SongBankBytes(), main_.Ws.Options.UseMultiCores};
        return s;
    }

    // The open song's banks on disk, each counted once: what every worker reads.
    static uint64_t SongBankBytes() {
        // The set drops repeated names: two tracks playing from the same 500 MB bank add 500 MB,
        // not 1000.
        std::set<std::string> files;
        const SongGlobals& song = Song();
        for (int t = 1; t <= std::min(song.NumTracks, 255); ++t)
            for (const TProgsRec& p : song.TrackInfo[size_t(t)].Progs)
                if (!p.Sf2Orig.empty()) files.insert(p.Sf2Orig);
        uint64_t bytes = 0;
        for (const std::string& f : files) {
            // The form with an error code does not throw, so a bank that is missing on disk simply
            // adds nothing.
            std::error_code error;
            const uintmax_t size = std::filesystem::file_size(f, error);
            if (!error) bytes += size;
        }
        return bytes;
    }

    std::vector<BatchWorkItem> WorkItems(const std::vector<browser::BatchVariation>& variations) {
        std::vector<BatchWorkItem> items;
        for (const browser::BatchVariation& v : variations) {
            BatchWorkItem item;
            // The program's output choice is copied first and the variation's own values are
            // written over it; the other order would lose them.
            TakeOutputChoice(item, main_.Ws.Output);
            item.SongPath = v.songPath;
            item.ArrPath = v.arrPath;
            item.OutputPath = v.outputPath;
            item.OutputFormat = v.output.format;
            item.VBRPreset = v.output.vbr;
            item.BitRate = v.output.bitRate;
            item.NormalizeMaxPeak = v.output.normalisePercent != 0;
            // Stops at the shorter list. Play flags 1, 0 with volumes 100, 80 become track 1 on at
            // 100 and track 2 off at 80.
            for (size_t i = 0; i < v.play.size() && i < v.newVol.size(); ++i)
                item.Tracks.push_back({int(i) + 1, v.play[i] != 0, v.newVol[i]});
            items.push_back(std::move(item));
        }
        // Runs after the list is complete, since the counter advances by the number of items.
        NumberIsrcCodes(items);
        return items;
    }

    // The files get their codes in job order, as one at a time; the counter moves past them.
    void NumberIsrcCodes(std::vector<BatchWorkItem>& items) const {
        if (!main_.Ws.Output.AddISRC) return;
        DirectIniFile ini(Common().IniFileName);
        // Counting starts at 1 when nothing is stored. With 5 stored and three items, the files
        // get 5, 6 and 7, and 8 is written back. This happens before the workers start, so a
        // stopped run has still used up its numbers.
        const int64_t next = ini.ReadInteger("ISRC", "Next", 1);
        for (size_t i = 0; i < items.size(); ++i)
            items[i].IsrcNumber = int(next + int64_t(i));
        ini.WriteInteger("ISRC", "Next", next + int64_t(items.size()));
    }

    static constexpr int kStopPollMs = 100;
    static constexpr int kWaitMs = 200;
    TMainForm& main_;
    // Empty until RememberSong succeeds, which makes RestoreSong do nothing.
    std::string song_;
    // Volume and play flag of each track, with track 1 at index 0.
    std::vector<std::pair<uint16_t, bool>> tracks_;
    engine::PlayEndReason lastEnd_ = engine::PlayEndReason::NotStarted;
};

// Ends with a slash so that a file name can be appended directly; empty when Qt knows no documents
// location.
std::string DocumentsFolder() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? std::string() : docs.toStdString() + "/";
}

} // namespace

void InstallBatchWindows(TMainForm& main) {
    main.Windows.Register<browser::TBatchPlaylistForm>(
        "TBatchPlaylistForm", [](Workspace&, TMainForm& m) {
            // The host comes first because the dialog is constructed with a reference to it, and
            // can become the dialog's child only once that exists.
            auto* host = new MainWindowBatch(m);
            auto* form = new browser::TBatchPlaylistForm(*host, Common().IniFileName,
                                                         ExecutableFolder(), DocumentsFolder(), &m);
            host->setParent(form); // lives as long as the dialog that uses it
            return form;
        });
}

browser::TBatchPlaylistForm* AdvancedPlaylistForm(TMainForm& main) {
    return main.Windows.Get<browser::TBatchPlaylistForm>();
}

void ShowAdvancedPlaylist(TMainForm& main) {
    // Blocks until the dialog is closed, and does nothing when there is no dialog.
    if (browser::TBatchPlaylistForm* form = AdvancedPlaylistForm(main)) form->exec();
}

} // namespace tv
