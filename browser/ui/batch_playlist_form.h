// TBatchPlaylistForm, "Advanced playlist": opens a job file, shows its text, and processes it
// into audio files, one variation after the other, with the run's log in place of the text.
// The program's songs, options and render are reached through BatchPlaylistHost.
#pragma once
#include "browser/batch_job.h"

#include <QDialog>

#include <atomic>
#include <optional>
#include <string>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace tv::browser {

class BatchPlaylistHost {
public:
    virtual ~BatchPlaylistHost() = default;
    // The open song, the output folder in force and the encoders found.
    virtual BatchJobContext JobContext() = 0;
    // The job's [Output] folder becomes the program's output folder.
    virtual void SetOutputFolder(const std::string& folder) = 0;
    // The folder chooser; nothing on Cancel.
    virtual std::optional<std::string> ChooseFolder(const std::string& title,
                                                    const std::string& start) = 0;
    // Opens the song (when it is not the open one) and gives its tracks.
    virtual std::optional<BatchSongTracks> OpenSong(const std::string& path) = 0;
    // The song open before a run, with its tracks' volumes and Play flags, and their return.
    // False when its unsaved changes were neither saved nor given up: no run then.
    virtual bool RememberSong() = 0;
    virtual void RestoreSong() = 0;
    // The options' "Show floating Play Controls mini window".
    virtual bool PlayControlsShown() = 0;
    virtual void ShowPlayControls(bool shown) = 0;
    virtual VariationRenderer& Renderer() = 0;
    // Several variations at once, when the program can; null renders one at a time.
    virtual ParallelVariationRenderer* ParallelRenderer() { return nullptr; }
};

class TBatchPlaylistForm : public QDialog {
    Q_OBJECT
public:
    // iniFileName: the settings file with the [Advanced playlist] history; programFolder: where
    // the example job lies; batchFolder: where "Open file" starts.
    TBatchPlaylistForm(BatchPlaylistHost& host, std::string iniFileName,
                       const std::string& programFolder, std::string batchFolder,
                       QWidget* parent = nullptr);

    // withSender: asked by the button or a history item, so the prompt shows.
    void btnReadFileClick(bool withSender);
    void btnProcessClick();
    void btnStopClick();
    void HistoryItemClick(const std::string& path);

    bool Stopped() const { return stopped_; }
    const std::string& Playlist() const { return playlist_; }
    const std::string& BatchFolder() const { return batchFolder_; }
    const BatchJob& Job() const { return job_; }

    QPlainTextEdit* Memo1;
    QToolButton* btnReadFile;
    QMenu* pmBatchHistory;
    QPushButton* btnWriteFile;
    QPushButton* btnProcess;
    QPushButton* btnStop;
    QPushButton* btnClose;
    QLabel* stFiles;
    QProgressBar* ProgBarFile;
    QProgressBar* ProgBarList;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void BuildControls();
    void ReadHistory(const std::string& programFolder);
    void AddToHistory(const std::string& path);
    std::optional<std::string> AskOutputFolder(const std::string& missing);
    // The plan's entries in order until a stop; false when nothing was to be rendered.
    bool RenderPlan(const BatchPlan& plan);
    // The plan's renders several at once; false when they go one at a time.
    bool RenderInParallel(const BatchPlan& plan);
    // One variation through the one-at-a-time renderer, with the file bar and the list step.
    void RenderOne(const BatchVariation& variation);
    void Log(const std::string& line);

    BatchPlaylistHost& host_;
    std::string iniFileName_;
    std::string batchFolder_;
    std::string playlist_;
    BatchJob job_;
    bool stopped_ = true;
    std::atomic<bool> stop_{false}; // what the running render watches
    bool activated_ = false;
};

} // namespace tv::browser
