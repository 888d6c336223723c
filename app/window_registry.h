// The long-lived windows: each subsystem registers a factory under its window's name, and the
// entry creates them after the main window in the design's order. A window whose subsystem
// has not registered is skipped; the main window reaches the others through FindWindow,
// which answers null for a missing one.
#pragma once
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace tv {

class TMainForm;

using WindowFactory = std::function<QWidget*(TMainForm& main)>;

// The creation order after TMainForm (the 64-bit edition's order).
const std::vector<std::string>& LongLivedWindowOrder();

// Registers (or replaces) the factory of a window named in the order.
void RegisterWindowFactory(const std::string& name, WindowFactory factory);
// Creates every registered window in order; returns how many were created.
int CreateLongLivedWindows(TMainForm& main);
// A created window, or null.
QWidget* FindWindow(const std::string& name);
// Forgets the created windows (their owner frees them).
void ForgetLongLivedWindows();

} // namespace tv
