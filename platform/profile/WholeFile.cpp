/*
 * Reads a whole file into a string, 16 KiB at a time, retrying any read a signal interrupts. The
 * path overload opens the file, reads it through the descriptor overload, closes it and puts the
 * path before any error.
 */
#include "platform/profile/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::optional<std::string> ReadWholeFile(int fd, std::string& error) {
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::strerror(errno);
            return std::nullopt;
        }
        // End of file: an empty file gives an empty string, not nothing.
        if (got == 0) return content;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    auto content = ReadWholeFile(fd, error);
    ::close(fd);
    if (!content) error = path + ": " + error;
    return content;
}
