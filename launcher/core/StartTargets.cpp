/*
 * Maps each StartProgram to its file in the ClientSoftware folder and to its language key, and
 * places the launcher's language file in that same folder.
 */
#include "launcher/core/StartTargets.h"

#include "common/settings/LanguageSelect.h"

namespace {

constexpr const char* kClientFolder = "ClientSoftware";

struct ProgramEntry {
    const char* file;      // in the client folder
    const char* name_key;  // its name in the launcher's language table
};

// In StartProgram's order.
constexpr ProgramEntry kPrograms[] = {
    {"PlayBack", "Start_Word1"},
    {"Oculan", "Start_Word2"},
    {"Rewinda", "Start_Word3"},
    {"Firmora", "Start_Word4"},
};

// Indexes the table by the enum's value, so kPrograms must keep StartProgram's order.
const ProgramEntry& Entry(StartProgram program) { return kPrograms[static_cast<int>(program)]; }

}  // namespace

std::string StartProgramPath(const std::string& launcher_folder, StartProgram program) {
    // For the folder "/opt/l" and kOculan this gives "/opt/l/ClientSoftware/Oculan".
    return launcher_folder + "/" + kClientFolder + "/" + Entry(program).file;
}

const char* StartProgramNameKey(StartProgram program) { return Entry(program).name_key; }

std::string StartLanguageFile(const std::string& language) {
    return std::string(kClientFolder) + "/" + LanguageFileFor(language);
}
