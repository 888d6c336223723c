/*
 * Stores a program's bytes as numbered blocks in an INI section and puts them together again. The
 * "Blocks" list ties both directions together: the writer records the size of each block in order,
 * and the reader takes the number of blocks and their expected lengths from it. Entries beyond the
 * list are not read.
 */
#include "vst/program_blocks.h"

#include "platform/ini_file.h"

#include <charconv>

namespace tv {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends the bytes of exactly `size` hexadecimal pairs; false for anything else.
bool DecodeHex(std::string_view text, std::size_t size, std::vector<std::uint8_t>& out) {
    if (text.size() != size * 2) return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        out.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return true;
}

// The listed block sizes; false for a list that is not plain decimal numbers or whose sum
// passes kMaxProgData.
bool ParseBlockSizes(std::string_view text, std::vector<std::size_t>& sizes, std::size_t& total) {
    total = 0;
    while (true) {
        std::size_t comma = text.find(',');
        std::string_view field = text.substr(0, comma);
        while (!field.empty() && field.front() == ' ')
            field.remove_prefix(1);
        while (!field.empty() && field.back() == ' ')
            field.remove_suffix(1);
        std::size_t value = 0;
        auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        // Refuses empty fields, so "5," fails, as well as signs and trailing characters; "100,
        // 200" passes because the spaces were trimmed.
        if (field.empty() || ec != std::errc() || end != field.data() + field.size()) return false;
        // value is tested alone first, so that the sum of two numbers within the limit cannot wrap
        // around.
        if (value > kMaxProgData || total + value > kMaxProgData) return false;
        total += value;
        sizes.push_back(value);
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

} // namespace

std::vector<std::size_t> ProgBlockSizes(std::size_t size) {
    // Without this, count would be 0 and the division below would divide by zero.
    if (size == 0) return {};
    // Rounds up: 10000 bytes give 14094 / 4095 = 3 blocks, two of 3333 and a last one of 10000 -
    // 6666 = 3334.
    std::size_t count = (size + kMaxProgBlock - 1) / kMaxProgBlock;
    std::vector<std::size_t> sizes(count, size / count);
    sizes.back() = size - (count - 1) * (size / count);
    return sizes;
}

void WriteProgSection(MemIniFile& ini, std::string_view section, std::string_view name,
                      const std::vector<std::uint8_t>& data) {
    ini.WriteString(section, "Name", name);
    std::string list;
    std::size_t offset = 0, k = 0;
    // k and offset advance with the sizes, so the blocks are consecutive slices of data; 10000
    // bytes end up listed as "3333,3333,3334".
    for (std::size_t size : ProgBlockSizes(data.size())) {
        ini.WriteBytes(section, "Block" + std::to_string(k++), data.data() + offset, size);
        offset += size;
        if (!list.empty()) list += ',';
        list += std::to_string(size);
    }
    ini.WriteString(section, "Blocks", list);
}

ProgReadResult ReadProgSection(const MemIniFile& ini, std::string_view section,
                               StoredProgram& out) {
    // The name is filled in whatever the result, so a caller can show it even for a damaged
    // section.
    out.Name = ini.ReadString(section, "Name", "?");
    out.Data.clear();
    out.ListedSize = 0;
    if (!ini.ValueExists(section, "Blocks")) return ProgReadResult::NoData;
    std::vector<std::size_t> sizes;
    std::size_t total = 0;
    if (!ParseBlockSizes(ini.ReadString(section, "Blocks"), sizes, total))
        return ProgReadResult::Failed;
    // Set before the blocks are decoded, so the listed size is also known when one of them fails.
    out.ListedSize = total;
    if (total == 0) return ProgReadResult::NoData;
    out.Data.reserve(total);
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        std::string text = ini.ReadString(section, "Block" + std::to_string(k));
        // A failure here leaves the earlier blocks in out.Data, so the data may be used just when
        // the result is Ok.
        if (!DecodeHex(text, sizes[k], out.Data)) return ProgReadResult::Failed;
    }
    return ProgReadResult::Ok;
}

} // namespace tv
