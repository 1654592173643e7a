#pragma once

#include <optional>
#include <string>

// The open file from where it stands to its end; nothing, with the reason in error, when a
// read fails.
std::optional<std::string> ReadWholeFile(int fd, std::string& error);

// The whole file at path; nothing, with "path: reason" in error, when it cannot be opened (a
// missing file among them) or read.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error);
