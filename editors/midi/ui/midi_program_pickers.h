// The program pickers: "Choose Midi Program" with the 128 GM programs and "Choose Midi Program
// (Percussion)" with the 16 drum kits. Stay-on-top tool windows kept for the run; a click on a
// button chooses it, any other click or a key closes unchanged.
#pragma once
#include <QDialog>

#include <optional>
#include <vector>

class QPushButton;

namespace tv {

class ProgramPicker : public QDialog {
    Q_OBJECT
public:
    // The button to preselect before showing; after it, the button clicked.
    int btnIndex = 0;
    // Shows the picker modally with captions for the channel-number option; the clicked button
    // or nothing.
    std::optional<int> Pick(int index, bool channelNumbers);
    int ButtonCount() const { return int(buttons_.size()); }
    QPushButton* Button(int index) const { return buttons_.at(size_t(index)); }

protected:
    ProgramPicker(QWidget* parent, const char* caption, int count, int columns);
    // The caption of button i with the option's numbering.
    virtual QString Caption(int i, bool channelNumbers) const = 0;
    virtual bool FitWidth() const = 0;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BuildCaptions(bool channelNumbers);

    std::vector<QPushButton*> buttons_;
    std::optional<bool> baseOne_; // the option as the captions were built
    bool clicked_ = false;
};

class TfMidiProgs : public ProgramPicker {
    Q_OBJECT
public:
    explicit TfMidiProgs(QWidget* parent = nullptr);

protected:
    QString Caption(int i, bool channelNumbers) const override;
    bool FitWidth() const override { return true; }
};

class TfMidiPercs : public ProgramPicker {
    Q_OBJECT
public:
    explicit TfMidiPercs(QWidget* parent = nullptr);

protected:
    QString Caption(int i, bool channelNumbers) const override;
    bool FitWidth() const override { return false; }
};

// The GM program picker of the window (kept under it) opened on the program; the program
// chosen, nothing when closed unchanged.
std::optional<int> ChooseMidiProgram(QWidget* parent, int program, bool channelNumbers);
// The drum-kit picker opened on the kit of the program (the first kit when none is); the kit's
// program number, nothing when closed unchanged.
std::optional<int> ChooseMidiPercussion(QWidget* parent, int program, bool channelNumbers);

} // namespace tv
