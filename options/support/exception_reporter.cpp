/*
 * Decides whether a caught exception deserves a report and collects the facts for it. Initialize
 * has to run first, because each report copies the version, start time and processor count it
 * stores. Prepare filters by message, trace and throw site before it does the costlier reading of
 * machine facts and resolving of the trace. MailSettings is separate and goes to the network only
 * when asked.
 */
#include "options/support/exception_reporter.h"

#include "options/support/https_fetch.h"
#include "options/support/support_config.h"
#include "platform/log.h"

#include <cxxabi.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <typeinfo>

namespace tv {
namespace {

std::string ProgramFile() {
    char path[PATH_MAX];
    // readlink adds no closing zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

} // namespace

ExceptionText DescribeException(std::exception_ptr exception) {
    ExceptionText text;
    try {
        // The pointer must not be null: rethrowing a null exception_ptr is undefined.
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        text.Class = Demangle(typeid(e).name());
        text.Message = e.what();
    } catch (...) {
        // Reached for thrown values not derived from std::exception: throwing 5 gives the class
        // "int" and an empty message.
        const std::type_info* type = abi::__cxa_current_exception_type();
        text.Class = type ? Demangle(type->name()) : "unknown";
    }
    return text;
}

void ExceptionReporter::Initialize(std::string version, int cpuCount) {
    ReportVersion = std::move(version);
    cpuCount_ = cpuCount;
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &StartedAt);
    ods("ExceptDlg initialization");
}

std::optional<ReportFacts> ExceptionReporter::Prepare(std::exception_ptr exception,
                                                      const std::vector<uintptr_t>& trace,
                                                      const std::string& thread,
                                                      const std::tm& now) {
    const ExceptionText text = DescribeException(exception);
    if (!IsReportable(text.Message, !trace.empty())) return std::nullopt;
    const uintptr_t site = trace.front();
    // The order of the test matters: for a named thread the insert is not run, so its throw sites
    // are neither checked nor recorded.
    if (thread.empty() && !reported_.insert(site).second) return std::nullopt;
    ReportFacts f;
    f.ApplicationFile = ProgramFile();
    f.Version = ReportVersion;
    f.ExceptionTime = now;
    f.StartedAt = StartedAt;
    f.Machine = ReadMachineFacts();
    f.CpuCount = cpuCount_;
    f.ExceptionClass = text.Class;
    f.Message = text.Message;
    f.ThreadDescription = thread;
    f.ExceptionAddress = site;
    f.WriteError = WriteError();
    f.Stack = ResolveTrace(trace);
    return f;
}

const std::optional<SmtpSettings>& ExceptionReporter::MailSettings() {
    if (!settings_) {
        const FetchResult r =
            FetchText(Support().ServerBase + "/SMTP.ini", kMailSettingsLimits, Support().CaFile);
        // A failed fetch or an unusable text leaves the settings empty, so the next call tries
        // again; once set they are kept for the run.
        if (r.Ok) settings_ = ParseSmtpSettings(r.Body);
    }
    return settings_;
}

} // namespace tv
