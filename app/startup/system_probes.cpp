/*
 * Asks the encoders, sysfs, the serial devices and meminfo what this machine offers. Failures come
 * back as plain values (false, -1, 0 or a shorter list), so start-up can go on without the item.
 * SerialPortNames produces the "COMn" names that GetComPorts parses back into numbers and pairs
 * with stored baud rates. The folder and file paths are parameters, so the readers can run on any
 * directory tree of the same layout.
 */
#include "app/startup/system_probes.h"

#include "engine/output/encoder_outputs.h"
#include "engine/output/render_files.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/serial_port.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

namespace tv {

namespace {

bool ReadNumberFile(const std::filesystem::path& path, long& value) {
    std::string text;
    if (!ReadWholeFile(path.string(), text)) return false;
    // The kernel ends these files with a newline, which would fail the whole-text test below.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Accepts "cpu0" and "cpu12" but not "cpufreq", "cpuidle" or a bare "cpu", which are neighbours in
// the same folder.
bool IsCpuFolderName(const std::string& name) {
    return name.size() > 3 && name.compare(0, 3, "cpu") == 0 &&
           std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void ProbeEncoderLibraries(StartupState& s) {
    // What the encoders' own binding loads, so that a format offered is a format that works.
    s.HaveLameDll = engine::EncoderAvailable(engine::ofMp3);
    s.HaveOggDlls = engine::EncoderAvailable(engine::ofOgg);
    s.HaveFlacDll = engine::EncoderAvailable(engine::ofFlac);
    s.HaveMacDll = engine::EncoderAvailable(engine::ofApe);
    s.HaveFaacDll = engine::EncoderAvailable(engine::ofM4a);
}

bool ProbeWmaEncoder() {
    return engine::EncoderAvailable(engine::ofWma);
}

int CPU_Count(const std::string& sysCpuFolder) {
    // Hardware threads of one core share a pair, so the set counts them once: 8 logical CPUs on 4
    // cores give 4. The package belongs in the pair because core ids can repeat from one package
    // to the next.
    std::set<std::pair<long, long>> cores;
    std::error_code ec;
    // With ec passed, a folder that cannot be opened gives an empty loop instead of an exception,
    // and the test after the loop turns it into -1.
    for (const auto& entry : std::filesystem::directory_iterator(sysCpuFolder, ec)) {
        if (!IsCpuFolderName(entry.path().filename().string())) continue;
        long package = 0, core = 0;
        const auto topology = entry.path() / "topology";
        if (!ReadNumberFile(topology / "physical_package_id", package) ||
            !ReadNumberFile(topology / "core_id", core))
            continue; // an offline CPU has no topology
        cores.emplace(package, core);
    }
    if (ec || cores.empty()) return -1;
    return static_cast<int>(cores.size());
}

std::vector<std::string> SerialPortNames(const std::string& sysTtyFolder) {
    std::vector<int> numbers;
    for (const std::string& device : SerialDeviceNames(sysTtyFolder))
        if (const int com = ComNumberOfDevice(device); com > 0) numbers.push_back(com);
    // Sorted as numbers, because sorting the finished names would put COM10 before COM2.
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::string> names;
    for (int com : numbers)
        names.push_back("COM" + std::to_string(com));
    return names;
}

std::vector<TComPortData> GetComPorts(const std::vector<std::string>& portNames,
                                      const MemIniFile& ini) {
    std::vector<TComPortData> ports;
    for (const std::string& name : portNames) {
        // Break, not continue: "COM1", "COMx", "COM4" gives port 1 alone. The first three
        // characters themselves are not compared with "COM".
        if (name.size() <= 3) break;
        const std::string rest = name.substr(3);
        int32_t number = 0;
        auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        if (ec != std::errc() || ptr != rest.data() + rest.size()) break;
        ports.push_back({number, ini.ReadInteger("COM Baud Rates", std::to_string(number), 9600)});
    }
    return ports;
}

uint64_t MemAvailableBytes(const std::string& meminfoFile) {
    std::ifstream in(meminfoFile);
    std::string key;
    uint64_t kib = 0;
    std::string unit;
    // A line whose key is not followed by a number ends the loop, and the result is then 0 unless
    // the wanted key came earlier.
    while (in >> key >> kib) {
        // Takes the "kB" at the end of the line; left in the stream, it would be read as the next
        // key. A value of 2048 kB returns 2097152 bytes.
        std::getline(in, unit);
        if (key == "MemAvailable:") return kib * 1024;
    }
    return 0;
}

} // namespace tv
