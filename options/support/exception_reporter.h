// The exception dialog's state for the run and its decision on each exception: set up before
// any window, it keeps the version and start time, the throw sites already reported and the
// mail settings once fetched, and builds the report of an exception worth showing.
#pragma once
#include "options/support/error_report.h"
#include "options/support/report_mail.h"

#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tv {

// The class and message of an exception (the message empty when it has none).
struct ExceptionText {
    std::string Class, Message;
};
ExceptionText DescribeException(std::exception_ptr exception);

class ExceptionReporter {
public:
    // InitializeHandler: the version and start time, and the debug log's line.
    void Initialize(std::string version, int cpuCount);

    // ShowException's filters and report: nothing for an exception never shown; else its
    // report facts. thread is empty for the window thread, whose throw sites are reported once.
    std::optional<ReportFacts> Prepare(std::exception_ptr exception,
                                       const std::vector<uintptr_t>& trace,
                                       const std::string& thread, const std::tm& now);

    // The mail settings, fetched from the maker's server the first time a report is shown;
    // nothing when that failed.
    const std::optional<SmtpSettings>& MailSettings();

    // The last failed SoundFont write's code for the report, 0 when none.
    std::function<int()> WriteError = [] { return 0; };
    bool InHandler = false; // a report is open: a further exception gets a plain box
    std::string ReportVersion;
    std::tm StartedAt{};

private:
    int cpuCount_ = 0;
    std::set<uintptr_t> reported_;
    std::optional<SmtpSettings> settings_;
};

} // namespace tv
