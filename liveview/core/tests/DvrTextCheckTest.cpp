/*
 * Tests the entry-dialog checks. CheckDvrTexts names the first typed text that is empty or that
 * the store can not hold. UnfitTextMessage builds the message shown for such a text. UpperCaseUser
 * raises user names to upper case and keeps their length in bytes. Each table case pairs typed
 * settings and a flag for checking the show name with the verdict it must give.
 */
#include "liveview/core/dialogs/DvrTextCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Joins `times` copies of text; the tests use it to build multi-byte names with a chosen number of
// characters.
std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// Fills only the five checked texts; every other field keeps its default.
_DVR_SETTINGS_ Typed(std::string address, std::string port, std::string user, std::string password,
                     std::string show_name) {
    _DVR_SETTINGS_ settings;
    settings.address = std::move(address);
    settings.port_text = std::move(port);
    settings.user = std::move(user);
    settings.password = std::move(password);
    settings.show_name = std::move(show_name);
    return settings;
}

}  // namespace

// The cases show that an empty text is reported before any text that is too long, and that the
// show name is checked, for emptiness or for fit, only when with_show_name is set.
TEST(DvrTextCheck, EmptyTextsComeFirstThenTextsTheStoreCanNotHold) {
    // 49 bytes is the most the 50-byte address field holds beside its terminator, so adding "b"
    // makes it one byte too long.
    const std::string address49(49, 'a');
    struct Case {
        _DVR_SETTINGS_ typed;
        bool with_show_name;
        DvrTextVerdict verdict;
    };
    const Case cases[] = {
        {Typed("10.0.0.1:6802", "6802", "USER01", "pw", ""), false, {}},
        {Typed("10.0.0.1:6802", "6802", "USER01", "pw", ""),
         true,
         {DvrTextProblem::kEmpty, UssField::kShowName}},
        {Typed("10.0.0.1:6802", "6802", "USER01", "", "x"),
         false,
         {DvrTextProblem::kEmpty, UssField::kPassword}},
        // An empty field is named even when an earlier one is too long.
        {Typed(address49 + "b", "6802", "", "pw", "x"),
         false,
         {DvrTextProblem::kEmpty, UssField::kUser}},
        {Typed(address49, "123456789", "ABCDEFGHI", "123456789", std::string(49, 'n')), true, {}},
        {Typed(address49 + "b", "6802", "U", "pw", "x"),
         false,
         {DvrTextProblem::kUnfit, UssField::kAddress}},
        {Typed("h:1", "1234567890", "U", "pw", "x"),
         false,
         {DvrTextProblem::kUnfit, UssField::kPortText}},
        {Typed("h:1", "1", "ABCDEFGHIJ", "pw", "x"),
         false,
         {DvrTextProblem::kUnfit, UssField::kUser}},
        {Typed("h:1", "1", "U", "pass\tword", "x"),
         false,
         {DvrTextProblem::kUnfit, UssField::kPassword}},
        // Three-byte characters: 4 of them are 12 bytes, more than the password's 9.
        {Typed("h:1", "1", "U", "\u5bc6\u7801\u5bc6\u7801", "x"),
         false,
         {DvrTextProblem::kUnfit, UssField::kPassword}},
        {Typed("h:1", "1", "U", "p", std::string(50, 'n')),
         true,
         {DvrTextProblem::kUnfit, UssField::kShowName}},
        {Typed("h:1", "1", "U", "p", std::string(50, 'n')), false, {}},
        // Show names count as the code page keeps them: 24 Chinese characters fit (48 bytes
        // there, 72 in UTF-8), 25 do not; nor does one with a character outside the code page.
        {Typed("h:1", "1", "U", "p", Repeated("\u524d", 24)), true, {}},
        {Typed("h:1", "1", "U", "p", "Lane " + Repeated("\u524d", 22)), true, {}},
        {Typed("h:1", "1", "U", "p", Repeated("\u524d", 25)),
         true,
         {DvrTextProblem::kUnfit, UssField::kShowName}},
        {Typed("h:1", "1", "U", "p", Repeated("\u524d", 16) + "\U0001F4F7"),
         true,
         {DvrTextProblem::kUnfit, UssField::kShowName}},
    };
    // The streamed address, password and show name identify which case failed.
    for (const Case& c : cases) {
        EXPECT_EQ(CheckDvrTexts(c.typed, c.with_show_name), c.verdict)
            << c.typed.address << " / " << c.typed.password << " / " << c.typed.show_name;
    }
}

TEST(DvrTextCheck, MessagesSayWhatIsWrongWithTheText) {
    EXPECT_EQ(UnfitTextMessage(UssField::kAddress, std::string(60, 'a')),
              "The server address is too long: it can hold at most 49 bytes, and 60 were typed.");
    // 25 of these characters take 50 bytes in the code page, one over the 49 allowed, so the
    // message counts code-page bytes and not the 75 bytes of UTF-8.
    EXPECT_EQ(UnfitTextMessage(UssField::kShowName, Repeated("\u524d", 25)),
              "The display name is too long: it can hold at most 49 bytes, and 50 were typed.");
    // A byte of 6..10 in a scrambled field gets its own message instead of a length message; here
    // the byte is \b (8).
    EXPECT_EQ(UnfitTextMessage(UssField::kUser, "A\bB"),
              "The user name holds a control character that can not be stored. Type it again "
              "without it.");
}

TEST(DvrTextCheck, UserNamesAreUpperCasedByteForByte) {
    EXPECT_EQ(UpperCaseUser("user01"), "USER01");
    EXPECT_EQ(UpperCaseUser("Ab-z_9"), "AB-Z_9");
    // Letters outside ASCII keep their bytes, so the length in bytes holds.
    EXPECT_EQ(UpperCaseUser("\u00e9t\u00e9"), "\u00e9T\u00e9");
}
