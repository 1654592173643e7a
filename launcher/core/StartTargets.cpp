#include "launcher/core/StartTargets.h"

#include "common/settings/LanguageSelect.h"

namespace {

constexpr const char* kClientFolder = "ClientSoftware";

const char* ProgramFile(StartProgram program) {
    switch (program) {
        case StartProgram::kPlayBack:
            return "PlayBack";
        case StartProgram::kOculan:
            return "Oculan";
        case StartProgram::kRewinda:
            return "Rewinda";
        case StartProgram::kFirmora:
            return "Firmora";
    }
    return "";
}

}  // namespace

std::string StartProgramPath(const std::string& launcher_folder, StartProgram program) {
    return launcher_folder + "/" + kClientFolder + "/" + ProgramFile(program);
}

const char* StartProgramNameKey(StartProgram program) {
    switch (program) {
        case StartProgram::kPlayBack:
            return "Start_Word1";
        case StartProgram::kOculan:
            return "Start_Word2";
        case StartProgram::kRewinda:
            return "Start_Word3";
        case StartProgram::kFirmora:
            return "Start_Word4";
    }
    return "";
}

std::string StartLanguageFile(const std::string& language) {
    return std::string(kClientFolder) + "/" + LanguageFileFor(language);
}
