// The error report of the exception dialog: its lines from the facts of one exception and the
// machine, the file name it is sent under, and which exceptions are never reported.
#pragma once
#include "platform/crash/throw_trace.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace tv {

struct MachineFacts {
    std::string UserName, ComputerName;
    std::string OsName; // the release file's name of the system
    int KernelMajor = 0, KernelMinor = 0;
    int MemoryLoad = 0; // per cent in use
    std::string CpuName;
    std::string ProcessorsVariable; // "NUMBER_OF_PROCESSORS" as set, often empty
    int PhysicalCores = 0, LogicalCores = 0;
};

struct ReportFacts {
    std::string ApplicationFile, Version;
    std::tm ExceptionTime{}, StartedAt{};
    MachineFacts Machine;
    int CpuCount = 0; // the count the program found at start-up
    std::string ExceptionClass, Message;
    std::string ThreadDescription; // empty for the window thread
    uintptr_t ExceptionAddress = 0;
    int WriteError = 0;
    std::vector<TraceFrame> Stack;
};

// The report's lines in order; the details memo shows them and the sent file holds them.
std::vector<std::string> BuildReportLines(const ReportFacts& facts);

// "<computer>_<yyyy>-<mm>-<dd>_<hh>;<nn>;<ss>.txt"
std::string ReportFileName(const std::string& computer, const std::tm& time);

// False for exceptions that are never shown: the filtered messages and those without a trace.
bool IsReportable(const std::string& message, bool hasStack);

// The facts of this machine now.
MachineFacts ReadMachineFacts();

} // namespace tv
