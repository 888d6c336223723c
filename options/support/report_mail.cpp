/*
 * Reads the mail settings, then writes, packs and mails an error report. SendErrorReport drives
 * the work: it creates a folder, writes the text, has ZipFile pack it, hands the archive to
 * SendReportMail and clears up. ParseSmtpSettings runs earlier and yields only settings with a
 * host, both addresses and a usable port. SendReportMail and ZipFile report failure by their
 * result, and the details text goes into the attachment, while the mail's body comes from the
 * caller.
 */
#include "options/support/report_mail.h"

#include "options/support/https_fetch.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/log.h"

#include <curl/curl.h>
#include <minizip/zip.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

namespace tv {
namespace {

bool HasLineBreak(const std::string& value) {
    return value.find_first_of("\r\n") != std::string::npos;
}

// Without a name the address stands alone in angle brackets; with one the result looks like "Name"
// <address>.
std::string Mailbox(const std::string& name, const std::string& address) {
    return name.empty() ? "<" + address + ">" : "\"" + name + "\" <" + address + ">";
}

} // namespace

std::optional<SmtpSettings> ParseSmtpSettings(const std::string& text) {
    if (text.empty() || text.size() > (16u << 10)) return std::nullopt;
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t eq = line.find('=');
        // The first line with a key wins. The split is at the first equals sign, so later ones
        // stay in the value: "PW=a=b" gives "a=b". Section lines without one are ignored.
        if (eq != std::string::npos && !values.count(line.substr(0, eq)))
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    SmtpSettings s;
    // A key that was not in the text reads as an empty string here.
    s.ToName = values["ToName"], s.ToAddress = values["ToAddress"];
    s.FromName = values["FromName"], s.FromAddress = values["FromAddress"];
    s.Host = values["Host"], s.UserName = values["UN"], s.Password = values["PW"];
    const std::string& port = values["Port"];
    // At most five digits get past this test, so stoi can neither throw nor overflow; "70000"
    // passes here and fails the range test below.
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    s.Port = std::stoi(port);
    if (s.Port < 1 || s.Port > 65535 || s.Host.empty() || s.ToAddress.empty() ||
        s.FromAddress.empty())
        return std::nullopt;
    return s;
}

bool SendReportMail(const SmtpSettings& s, const ReportMail& mail, const std::string& caFile,
                    std::string& error) {
    // A line break inside one of these would start another header line or command of the mail, so
    // they are checked before any connection is made.
    for (const std::string* value : {&s.ToName, &s.ToAddress, &s.FromName, &s.FromAddress, &s.Host,
                                     &mail.Subject, &s.UserName}) {
        if (HasLineBreak(*value)) {
            error = "a header value holds a line break";
            return false;
        }
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = "no transfer handle";
        return false;
    }
    ApplySecureTransport(curl, caFile);
    const std::string url =
        Format("%s://%s:%d", s.Port == 465 ? "smtps" : "smtp", s.Host.c_str(), s.Port);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // With this setting the transfer fails when the server offers no TLS, instead of going on
    // unencrypted.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    if (!s.UserName.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, s.UserName.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, s.Password.c_str());
    }
    const std::string from = "<" + s.FromAddress + ">";
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    // libcurl keeps only the pointer to this list and to the header list, so both are freed after
    // the transfer.
    curl_slist* recipients = curl_slist_append(nullptr, ("<" + s.ToAddress + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    // These headers are what the reader sees; delivery follows the sender and recipient set above.
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, ("To: " + Mailbox(s.ToName, s.ToAddress)).c_str());
    headers = curl_slist_append(headers, ("From: " + Mailbox(s.FromName, s.FromAddress)).c_str());
    headers = curl_slist_append(headers, ("Subject: " + mail.Subject).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_mime* mime = curl_mime_init(curl);
    curl_mimepart* body = curl_mime_addpart(mime);
    curl_mime_data(body, mail.Body.c_str(), CURL_ZERO_TERMINATED);
    curl_mime_type(body, "text/plain; charset=utf-8");
    curl_mimepart* attachment = curl_mime_addpart(mime);
    // The file is read during the transfer, so the archive must stay in place until
    // curl_easy_perform returns. The attachment takes the path's last part as its name.
    curl_mime_filedata(attachment, mail.Attachment.c_str());
    curl_mime_type(attachment, "application/zip");
    // Mail servers may accept only text lines, so the binary archive is encoded.
    curl_mime_encoder(attachment, "base64");
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);

    const CURLcode code = curl_easy_perform(curl);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) error = curl_easy_strerror(code);
    return code == CURLE_OK;
}

bool ZipFile(const std::string& file, const std::string& archive) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::string data{std::istreambuf_iterator<char>(in), {}};
    zipFile zip = zipOpen(archive.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    // Only the last part of the path becomes the entry's name. Without a slash find_last_of gives
    // npos, which plus 1 is 0, so the whole name is kept.
    const std::string name = file.substr(file.find_last_of('/') + 1);
    zip_fileinfo info{};
    bool ok = zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, data.data(), unsigned(data.size())) == ZIP_OK;
    // The close call stands before "&& ok" so that it runs even after a failed step; zipClose
    // likewise, or the archive would stay open.
    ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    // An incomplete archive is not left behind.
    if (!ok) std::remove(archive.c_str());
    return ok;
}

bool SendErrorReport(const std::string& details, const std::string& fileName, const std::tm& now,
                     const SmtpSettings& settings, ReportMail mail, const std::string& caFile) {
    std::string folder = SystemTempFolder();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    folder += "tonvale-report-XXXXXX";
    // mkdtemp writes the generated name into folder, so the paths below are built after it.
    if (!::mkdtemp(folder.data())) return false; // mode 0700: the report is the user's
    const std::string text = folder + "/" + fileName;
    // Expects a file name ending in four characters such as ".txt": "a.txt" gives "a.zip".
    const std::string zip = text.substr(0, text.size() - 4) + ".zip";
    {
        // The block closes the stream, which flushes the text to disk before ZipFile reads it.
        std::ofstream out(text, std::ios::binary);
        char stamp[64];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &now);
        out << stamp << "\n" << details;
    }
    bool sent = false;
    if (ZipFile(text, zip)) {
        mail.Attachment = zip;
        std::string error;
        sent = SendReportMail(settings, mail, caFile, error);
        // The reason goes only to the log; the caller just learns that nothing was sent.
        if (!sent) ods("The error report was not sent: " + error);
    }
    // Both files go before the folder, since rmdir removes only an empty one. Removing an archive
    // that was not made does nothing.
    std::remove(text.c_str());
    std::remove(zip.c_str());
    ::rmdir(folder.c_str());
    return sent;
}

} // namespace tv
