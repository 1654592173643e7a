/*
 * Starts the recorder emulator as a child process that works in a fresh temporary folder, and
 * learns its ports from what it prints. The constructor writes the INI text into that folder, with
 * the folder's path put in for each placeholder, and starts the program on it. It then waits for
 * the line that ends the start-up report and reads every recorder port and the lookup port out of
 * that report. The destructor ends the process before it removes the folder.
 */
#include "tests/support/realwindow/EmulatorProgram.h"

#include <unistd.h>

#include <fstream>
#include <regex>

#include "tests/support/realwindow/ChildProcess.h"

namespace {

constexpr int kStartLimit_ms = 60000;  // the emulator encodes its loops before it listens

// Replaces every occurrence of `from`. The search resumes after the inserted text, so a `to` that
// itself contains `from` is not replaced again.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

EmulatorProgram::EmulatorProgram(const std::string& ini_text) {
    std::string pattern = (std::filesystem::temp_directory_path() / "emulator_XXXXXX").string();
    // If the folder cannot be made, the object has no folder and no process, and Ok() stays false.
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    const std::filesystem::path ini = folder_ / "emulator.ini";
    std::ofstream(ini) << Replaced(ini_text, "${FOLDER}", folder_.string());
    process_ = std::make_unique<ChildProcess>(SUITE_EMULATOR_PROGRAM,
                                              std::vector<std::string>{"--config", ini.string()});
    // The last line of its start-up report says it is ready.
    if (!process_->WaitForOutput(std::regex("uploads go below"), kStartLimit_ms)) return;
    const std::string report = process_->Output();
    const std::regex recorder_line(R"(recorder \d+: 127\.0\.0\.1:(\d+))");
    // Recorder ports are kept in the order the report lists them, so Port(0) is the first recorder
    // line.
    for (std::sregex_iterator it(report.begin(), report.end(), recorder_line), end; it != end;
         ++it) {
        ports_.push_back(std::stoi((*it)[1]));
    }
    std::smatch lookup;
    if (std::regex_search(report, lookup, std::regex(R"(lookup server: 127\.0\.0\.1:(\d+))"))) {
        lookup_port_ = std::stoi(lookup[1]);
    }
    // Only the recorders decide Ok(); a lookup line that is absent just leaves LookupPort() empty.
    ok_ = !ports_.empty();
}

EmulatorProgram::~EmulatorProgram() {
    process_.reset();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string EmulatorProgram::Output() const { return process_ ? process_->Output() : ""; }

void EmulatorProgram::Stop() {
    if (process_) process_->Terminate();
}
