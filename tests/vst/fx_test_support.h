// Helpers of the program-file tests: files in the test's temporary folder, big-endian fields,
// parameter values and the tvt_fx back-channel.
#pragma once
#include "tests/support/temp_files.h"
#include "tests/vst/plugins/tvt_fx_report.h"
#include "tests/vst/vst_fixture.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tv::test {

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Truncating drops any longer previous content, and the file is closed when the function
    // returns, so it can be read back at once.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::int32_t BigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // The first byte is made unsigned before the shift by 24, which could overflow a signed int;
    // at() throws if fewer than four bytes remain.
    return static_cast<std::int32_t>(std::uint32_t(bytes.at(at)) << 24 | bytes.at(at + 1) << 16 |
                                     bytes.at(at + 2) << 8 | bytes.at(at + 3));
}

inline void PutBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
    // Writes the highest byte first: 100000 is 0x000186A0 and becomes 00 01 86 A0. The four bytes
    // must already exist, as at() never extends the vector.
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
}

inline void AppendFloat(std::vector<std::uint8_t>& bytes, float value) {
    // Room is made first because PutBigEndian only overwrites; 1.0f is then stored as 3F 80 00 00.
    bytes.resize(bytes.size() + 4);
    PutBigEndian(bytes, bytes.size() - 4, std::bit_cast<std::int32_t>(value));
}

inline void SetValues(TVSTPlugin& plugin, const std::vector<float>& values) {
    // Parameters beyond the end of the list keep their values.
    for (std::size_t i = 0; i < values.size(); ++i)
        plugin.SetParameter(static_cast<std::int32_t>(i), values[i]);
}

inline std::vector<float> Values(TVSTPlugin& plugin) {
    std::vector<float> values;
    for (std::int32_t i = 0; i < plugin.FnumParams; ++i)
        values.push_back(plugin.GetParameter(i));
    return values;
}

inline void ClearFxReport(TVSTPlugin& plugin) {
    plugin.VendorSpecific(tvt::kTvtIndex, tvt::kTvtFxClear, nullptr, 0);
}

inline tvt::FxReport ReadFxReport(TVSTPlugin& plugin) {
    // Zeroed first, so a call that fills in nothing leaves zero counts rather than garbage.
    tvt::FxReport report{};
    EXPECT_EQ(plugin.VendorSpecific(tvt::kTvtIndex, tvt::kTvtReport, &report, 0), 1);
    return report;
}

// The indices of the setParameter calls, in order.
inline std::vector<int> SetIndices(const tvt::FxReport& report) {
    return std::vector<int>(report.setParamIndex, report.setParamIndex + report.setParamCount);
}

class FxTest : public VstHostTest {
protected:
    static std::string Temp(const std::string& name) {
        // TMPDIR must be set, since a std::string cannot be built from a null pointer.
        return std::string(std::getenv("TMPDIR")) + "/" + name;
    }
};

} // namespace tv::test
