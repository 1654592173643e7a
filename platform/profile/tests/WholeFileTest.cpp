#include "platform/profile/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/TestFolder.h"

namespace {

// Every reader of a whole file goes through here: what it gives, and what the error says when
// it gives nothing.
TEST(WholeFile, GivesEveryByteOrNamesThePathAndTheReason) {
    TestFolder folder;
    // A zero byte, line ends and a BOM come back as they are, past one read's worth.
    const std::string bytes = std::string("a\0b\r\n", 5) + "\xEF\xBB\xBF" + std::string(40000, 'x');
    std::ofstream(folder.Path() / "big.bin", std::ios::binary) << bytes;
    std::ofstream(folder.Path() / "empty.txt", std::ios::binary);
    struct Case {
        const char* name;
        std::optional<std::string> content;  // nothing: an error
        const char* reason;
    };
    const Case cases[] = {
        {"big.bin", bytes, ""},
        {"empty.txt", std::string(), ""},
        {"missing.txt", std::nullopt, "No such file or directory"},
        {".", std::nullopt, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder.Path() / c.name).string();
        std::string error;
        const auto content = ReadWholeFile(path, error);
        EXPECT_EQ(content, c.content);
        EXPECT_EQ(error, c.content ? "" : path + ": " + c.reason);
    }
}

}  // namespace
