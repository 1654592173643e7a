#include "platform/text/CodePageText.h"

#include <gtest/gtest.h>

#include "platform/text/CodePageLength.h"

TEST(CodePageText, ChineseTakesTwoBytesAndComesBackWhole) {
    const std::string cases[] = {"Gate 1", "前门", "东区停车场北门一号摄像机录像机主机",
                                 "Lane 北 3"};
    for (const std::string& text : cases) {
        const std::optional<std::string> stored = ToCodePage(text);
        ASSERT_TRUE(stored.has_value()) << text;
        EXPECT_EQ(stored->size(), CodePageLength(text)) << text;
        EXPECT_EQ(FromCodePage(*stored), text);
    }
    EXPECT_EQ(ToCodePage("前"), std::string("\xC7\xB0"));
}

TEST(CodePageText, WhatTheCodePageCannotHoldIsRefusedAndBadBytesReadAsReplacements) {
    // An emoji has no place in the code page; a cut UTF-8 character is no text.
    EXPECT_FALSE(ToCodePage("Gate \xF0\x9F\x93\xB7").has_value());
    EXPECT_FALSE(ToCodePage("\xE5\x89").has_value());
    // A lead byte without its trail, and a byte no character starts with.
    EXPECT_EQ(FromCodePage("A\xC7"), "A\xEF\xBF\xBD");
    EXPECT_EQ(FromCodePage("\xFF"
                           "B"),
              "\xEF\xBF\xBD"
              "B");
}
