/*
 * Reads a whole file into a byte vector and writes a byte buffer to a file. Either call reports
 * failure through the caller's error string, which must not be null; WriteFileBytes uses the path
 * followed by the C library's text for errno.
 */
#include "update/core/FileBytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/profile/WholeFile.h"

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Must be called right after the failing call, while errno still belongs to it.
std::string Reason(const std::string& path) { return path + ": " + std::strerror(errno); }

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path,
                                                       std::string* error) {
    const std::optional<std::string> content = ReadWholeFile(path, *error);
    if (!content) return std::nullopt;
    return std::vector<std::uint8_t>(content->begin(), content->end());
}

bool WriteFileBytes(const std::string& path, const void* data, std::size_t size_bytes,
                    std::string* error) {
    // Mode "wb" truncates an existing file; the unique_ptr closes the file on every return.
    File file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        *error = Reason(path);
        return false;
    }
    // The flush makes buffered write errors show up here rather than at close.
    if (std::fwrite(data, 1, size_bytes, file.get()) != size_bytes ||
        std::fflush(file.get()) != 0) {
        *error = Reason(path);
        return false;
    }
    return true;
}
