#include "engine/tuning/scala_scale.h"

#include "platform/log.h"
#include "platform/text_codec.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace tv::engine {
namespace {

// The pitch field of a line: its first word (the format lets a remark follow it).
std::string_view FirstWord(std::string_view line) {
    const size_t end = line.find_first_of(" \t");
    return end == std::string_view::npos ? line : line.substr(0, end);
}

std::optional<double> WholeText(std::string_view text, bool allowSign) {
    if (text.empty()) return std::nullopt;
    if (text.front() == '+' && allowSign) text.remove_prefix(1);
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!allowSign && value < 0) return std::nullopt;
    return double(value);
}

// A decimal value with "." as separator, the whole text; retried with "," read as the point.
std::optional<double> CentsText(std::string_view text) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string s(text);
        if (attempt == 1) {
            if (s.find(',') == std::string::npos) break;
            for (char& c : s)
                if (c == ',') c = '.';
        }
        if (s.empty() || s.front() == '+') s.erase(0, s.empty() ? 0 : 1);
        double value = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        if (ec == std::errc() && end == s.data() + s.size() && std::isfinite(value)) return value;
    }
    return std::nullopt;
}

// n/d of two whole numbers in cents; nothing for a ratio that is not positive.
std::optional<double> RatioCents(std::string_view text, bool& octave) {
    const size_t slash = text.find('/');
    const auto n = WholeText(TrimControls(text.substr(0, slash)), false);
    const auto d = WholeText(TrimControls(text.substr(slash + 1)), false);
    if (!n || !d || *n <= 0 || *d <= 0) return std::nullopt;
    if (*n == 2 * *d) octave = true;
    return 1200.0 * std::log(*n / *d) / std::log(2.0);
}

} // namespace

void ClearScala(TScalaRec& scala) {
    scala.FileName.clear();
    scala.Desc.clear();
    scala.NumNotes = 0;
    scala.Cents.clear();
    scala.UseScalaFile = scala.mapChanged = scala.hasKeyMap = false;
    scala.Octave = false;
    for (int i = 0; i < 12; ++i)
        scala.KeyMap[size_t(i)] = int8_t(-i);
}

ScalaScaleText ReadScalaScale(std::string_view text) {
    ScalaScaleText result;
    enum { Description, Count, Pitches } stage = Description;
    int announced = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        // Lines end with LF, CR LF or CR alone.
        const size_t eol = text.find_first_of("\r\n", pos);
        const std::string_view raw =
            text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        pos = eol == std::string_view::npos   ? text.size() + 1
              : text.substr(eol, 2) == "\r\n" ? eol + 2
                                              : eol + 1;
        if (!raw.empty() && raw.front() == '!') continue;
        const std::string_view line = TrimControls(raw);
        if (stage == Description) {
            // The description line may be empty; it is still the description.
            result.Desc = std::string(line);
            stage = Count;
            continue;
        }
        if (stage == Count) {
            const auto count = WholeText(FirstWord(line), true);
            announced = count ? int(std::min(*count, double(kMaxScalaPitches))) : 0;
            if (announced <= 0) break;
            stage = Pitches;
            continue;
        }
        const std::string_view field = FirstWord(line);
        std::optional<double> cents;
        if (field.find('/') != std::string_view::npos)
            cents = RatioCents(field, result.Octave);
        else if (field.find('.') != std::string_view::npos ||
                 field.find(',') != std::string_view::npos)
            cents = CentsText(field);
        else
            continue; // neither cents nor a ratio
        // A pitch that is no finite float, or larger than a stored tuning holds, is unusable.
        if (cents && !(std::isfinite(float(*cents)) && std::fabs(*cents) < kMaxTuningCents))
            cents.reset();
        if (!cents) ++result.BadItems;
        const double value = cents.value_or(0);
        if (value == 1200.0) result.Octave = true;
        ods("%.4f", value);
        result.Pitches.push_back(float(value));
        if (int(result.Pitches.size()) >= announced) break;
    }
    return result;
}

} // namespace tv::engine
