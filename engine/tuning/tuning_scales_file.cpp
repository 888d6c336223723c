/*
 * Looks up named tunings in an ini document held in memory, and makes each change in both of its
 * sections before saving it. The constructor picks the copy to read but directs saves to the data
 * folder, so the first save there carries the program folder's tunings along and later objects
 * read that copy instead.
 */
#include "engine/tuning/tuning_scales_file.h"

#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/number_text.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace tv::engine {
namespace {

constexpr const char* kFileName = "Tuning scales.txt";
constexpr const char* kScales = "Scales";
constexpr const char* kScales2 = "Scales2";

std::vector<double> SplitNumbers(const std::string& text) {
    std::vector<double> values;
    size_t start = 0;
    // The <= lets an empty last item count, so "5," gives two values and an empty text gives one.
    // After the last item start lies beyond the size and the loop ends.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        values.push_back(GetFloatVal(std::string_view(text).substr(start, end - start)));
        start = end + 1;
    }
    return values;
}

} // namespace

TuningScalesFile::TuningScalesFile(const std::string& dataFolder, const std::string& appFolder)
    : savePath_(dataFolder + kFileName) {
    std::string source = savePath_;
    if (!FileExists(source)) source = appFolder + kFileName;
    exists_ = FileExists(source);
    if (exists_) ini_ = MemIniFile(source);
    ini_.SetFileName(savePath_);
}

std::vector<std::string> TuningScalesFile::Names() const {
    std::vector<std::string> names = ini_.ReadSection(kScales);
    for (const std::string& name : ini_.ReadSection(kScales2))
        if (!ini_.ValueExists(kScales, name)) names.push_back(name);
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

std::optional<std::vector<double>> TuningScalesFile::Values(const std::string& name) const {
    std::string text = ini_.ReadString(kScales2, name);
    if (text.empty()) text = ini_.ReadString(kScales, name);
    if (text.empty()) return std::nullopt;
    return SplitNumbers(text);
}

bool TuningScalesFile::Write(const std::string& name, const std::array<double, 12>& values) {
    std::string whole, exact;
    for (size_t i = 0; i < values.size(); ++i) {
        // A deviation of -13.7 goes out as -14 here and as -13.7 in the exact line. Halves round
        // to the even number in the default rounding mode, so 2.5 becomes 2.
        whole += Format(i ? ",%d" : "%d", int(std::nearbyint(values[i])));
        exact += Format(i ? ",%.15g" : "%.15g", values[i]);
    }
    ini_.WriteString(kScales, name, whole);
    ini_.WriteString(kScales2, name, exact);
    return ini_.UpdateFile();
}

bool TuningScalesFile::Delete(const std::string& name) {
    ini_.DeleteKey(kScales, name);
    ini_.DeleteKey(kScales2, name);
    return ini_.UpdateFile();
}

} // namespace tv::engine
