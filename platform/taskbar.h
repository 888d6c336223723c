// The task-bar button's progress and its four thumbnail buttons ("Prev song", "Play", "Stop",
// "Next song"). This platform has no such buttons: the object keeps the state it was given,
// which the tray menu and the tests read.
#pragma once
#include <array>
#include <cstddef>

namespace tv {

enum class TaskbarProgress { None, Normal, Paused, Error, Indeterminate };

struct TaskbarButton {
    bool Enabled = false;
    bool DismissOnClick = false;
};

class Taskbar {
public:
    void SetProgressState(TaskbarProgress state) { state_ = state; }
    void SetProgressValue(int value) { value_ = value; }
    void SetButton(int index, bool enabled, bool dismissOnClick = false) {
        if (index >= 0 && index < 4)
            buttons_[static_cast<size_t>(index)] = {enabled, dismissOnClick};
    }

    TaskbarProgress ProgressState() const { return state_; }
    int ProgressValue() const { return value_; }
    const TaskbarButton& Button(int index) const { return buttons_.at(static_cast<size_t>(index)); }

private:
    TaskbarProgress state_ = TaskbarProgress::None;
    int value_ = 0;
    std::array<TaskbarButton, 4> buttons_{};
};

// The program's one task-bar object.
Taskbar& TheTaskbar();

} // namespace tv
