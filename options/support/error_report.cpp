/*
 * Turns an exception's facts into the text lines of a report and gathers the machine's facts from
 * the system. ReadMachineFacts fills one structure from the password database, uname, sysconf and
 * files under /proc and /etc, leaving defaults where a source gives nothing. BuildReportLines only
 * formats what it is handed, so the caller collects everything first. IsReportable is the filter
 * to ask before any of that work.
 */
#include "options/support/error_report.h"

#include "platform/format.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

namespace tv {
namespace {

const std::string kSeparator(78, '-');

// tm_year counts from 1900 and tm_mon from 0, so the values 124 and 0 print as 2024-01.
std::string DateTime(const char* label, const std::tm& t) {
    return Format("%s : %d-%.2d-%.2d %.2d:%.2d:%.2d", label, t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

std::string FrameLine(const TraceFrame& f) {
    std::string line = Format("[%016llx] %s + 0x%llx", static_cast<unsigned long long>(f.Address),
                              f.Module.c_str(), static_cast<unsigned long long>(f.ModuleOffset));
    // A frame without a known function name still shows its module and offset, which is enough to
    // look it up later.
    if (!f.Function.empty())
        line += Format(" (%s + 0x%llx)", f.Function.c_str(),
                       static_cast<unsigned long long>(f.FunctionOffset));
    return line;
}

// "key : value" lines of a /proc file, the value of the first line with key.
std::string ProcValue(const char* file, const std::string& key) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        // /proc/cpuinfo pads its keys with tabs before the colon, so the name is trimmed before it
        // is compared.
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        if (name != key) continue;
        size_t start = colon + 1;
        while (start < line.size() && line[start] == ' ')
            ++start;
        return line.substr(start);
    }
    return {};
}

std::string OsReleaseName() {
    std::ifstream in("/etc/os-release");
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("PRETTY_NAME=")) continue;
        std::string value = line.substr(12);
        // The value is usually quoted, so NAME="X 1" style text loses one quote at each end; the
        // size test keeps a lone quote from matching as both.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return "Linux";
}

} // namespace

std::vector<std::string> BuildReportLines(const ReportFacts& f) {
    const MachineFacts& m = f.Machine;
    std::string message = f.Message;
    // The message line ends with a full stop, added only when missing; an empty message becomes
    // just ".".
    if (message.empty() || message.back() != '.') message += '.';
    std::vector<std::string> lines = {
        kSeparator,
        "Application file: " + f.ApplicationFile,
        "Version = " + f.Version,
        DateTime("Exception date", f.ExceptionTime),
        DateTime("Started at", f.StartedAt),
        "User = " + m.UserName,
        Format("Windows version = %s, %d.%d", m.OsName.c_str(), m.KernelMajor, m.KernelMinor),
        Format("Memory loaded = %d", m.MemoryLoad),
        Format("CPU Info 1: %s, CPU cores=%d", m.CpuName.c_str(), f.CpuCount),
        Format("CPU Info 2: %s, %d, %d, %d", m.ProcessorsVariable.c_str(), f.CpuCount,
               m.PhysicalCores, m.LogicalCores),
        kSeparator,
        "Exception class: " + f.ExceptionClass,
        "Exception message: " + message,
        f.ThreadDescription.empty()
            ? Format("Exception address: %p", reinterpret_cast<void*>(f.ExceptionAddress))
            : "Thread: " + f.ThreadDescription,
    };
    if (f.WriteError > 0) lines.push_back(Format("WriteError = %d", f.WriteError));
    lines.push_back(kSeparator);
    lines.push_back("Exception stack");
    for (const TraceFrame& frame : f.Stack)
        lines.push_back(FrameLine(frame));
    lines.push_back(kSeparator);
    return lines;
}

// The ending has four characters, which SendErrorReport cuts off to name the archive.
std::string ReportFileName(const std::string& computer, const std::tm& t) {
    return Format("%s_%d-%.2d-%.2d_%.2d;%.2d;%.2d.txt", computer.c_str(), t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

// A true result implies a trace with at least one address; Prepare relies on this when it takes
// the first one.
bool IsReportable(const std::string& message, bool hasStack) {
    return hasStack && message.find("usp10.dll") == std::string::npos &&
           !message.starts_with("Cannot change Visible in OnShow");
}

MachineFacts ReadMachineFacts() {
    MachineFacts m;
    // getpwuid gives null when the user has no entry, and the name then stays empty.
    if (const passwd* pw = ::getpwuid(::getuid())) m.UserName = pw->pw_name;
    char host[256] = {};
    // Passing one byte less than the buffer keeps the last zero in place, so a truncated name is
    // still terminated.
    if (::gethostname(host, sizeof host - 1) == 0) m.ComputerName = host;
    m.OsName = OsReleaseName();
    utsname u{};
    // Reading stops after the second number: "6.8.0-45-generic" gives 6 and 8.
    if (::uname(&u) == 0) std::sscanf(u.release, "%d.%d", &m.KernelMajor, &m.KernelMinor);
    const long long total = std::atoll(ProcValue("/proc/meminfo", "MemTotal").c_str());
    const long long available = std::atoll(ProcValue("/proc/meminfo", "MemAvailable").c_str());
    // atoll stops at the unit after the number and gives 0 for a missing line, so the test also
    // prevents a division by zero. With 16000000 in total and 4000000 available the result is 100
    // - 25 = 75.
    if (total > 0) m.MemoryLoad = int(100 - available * 100 / total);
    m.CpuName = ProcValue("/proc/cpuinfo", "model name");
    if (const char* n = std::getenv("NUMBER_OF_PROCESSORS")) m.ProcessorsVariable = n;
    m.LogicalCores = int(::sysconf(_SC_NPROCESSORS_ONLN));
    // Physical cores: distinct (physical id, core id) pairs.
    std::ifstream in("/proc/cpuinfo");
    // The file has one block per logical processor, ended by an empty line. Core ids repeat
    // between packages, so only the pair identifies a core, and the set merges the threads that
    // share it: eight blocks on four cores leave four entries.
    std::set<std::pair<std::string, std::string>> cores;
    std::string physical, core;
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(':');
        if (line.starts_with("physical id") && colon != std::string::npos)
            physical = line.substr(colon + 1);
        else if (line.starts_with("core id") && colon != std::string::npos)
            core = line.substr(colon + 1);
        else if (line.empty() && !core.empty())
            cores.insert({physical, core}), core.clear();
    }
    // Some processors list no core ids; the logical count then stands in.
    m.PhysicalCores = cores.empty() ? m.LogicalCores : int(cores.size());
    return m;
}

} // namespace tv
