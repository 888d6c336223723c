// Sending the error report: the mail settings the maker's server gives ("/SMTP.ini"), the
// report written and zipped in a private folder, and one mail over SMTP with TLS required
// (SMTPS on port 465, else STARTTLS; also on loopback).
#pragma once
#include <ctime>
#include <optional>
#include <string>

namespace tv {

struct SmtpSettings {
    std::string ToName, ToAddress, FromName, FromAddress, Host;
    int Port = 0;
    std::string UserName; // "UN": empty sends without logging in
    std::string Password; // "PW" as delivered; never logged, shown or written into the report
};

// Nothing for an empty text, one over 16 KB, a missing host or address, or a "Port" that is
// no number from 1 to 65535.
std::optional<SmtpSettings> ParseSmtpSettings(const std::string& text);

struct ReportMail {
    std::string Subject; // "TV2 " + version
    std::string Body;    // the program path, a line feed, the user
    std::string Attachment;
};

// One mail; false with error on any failure. Header values holding CR or LF are refused.
bool SendReportMail(const SmtpSettings& settings, const ReportMail& mail, const std::string& caFile,
                    std::string& error);

// Adds file, deflated, as the only entry of a new zip archive.
bool ZipFile(const std::string& file, const std::string& archive);

// btnSendClick's work: the report (a time-stamp line and details) as fileName in a private
// folder of its own, zipped to the same name with ".zip", mailed, and both files removed
// whatever happened. True when the mail was sent.
bool SendErrorReport(const std::string& details, const std::string& fileName, const std::tm& now,
                     const SmtpSettings& settings, ReportMail mail, const std::string& caFile);

} // namespace tv
