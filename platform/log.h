// The debug log: one line per call on stderr, only when TONVALE_DEBUG is set. Any thread
// may log. Tests can capture the lines instead.
#pragma once
#include <functional>
#include <string>

namespace tv {

void ods(const std::string& text);
void ods(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Warnings that readers turn into log lines; same channel as ods.
void Info(const std::string& text);
void Info(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Re-reads TONVALE_DEBUG (tests change it at run time).
void RefreshLogGate();
bool LogEnabled();

// While a capture is installed every line goes to it, whatever the gate says.
using LogSink = std::function<void(const std::string&)>;
void SetLogCapture(LogSink sink);

} // namespace tv
