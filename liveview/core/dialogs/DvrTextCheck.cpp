/*
 * Checks a device's text settings before they are stored and words the message shown when one
 * cannot be. CheckDvrTexts reads each field through DvrTextOf, tests all of them for emptiness and
 * then for fit through FitsUssField, and reports the first failing field. UnfitTextMessage turns
 * an unfit field into a sentence whose subject comes from FieldName. UpperCaseUser is a separate
 * helper that upper-cases ASCII letters only.
 */
#include "liveview/core/dialogs/DvrTextCheck.h"

#include <array>

#include "platform/text/CodePageLength.h"

namespace {

const char* FieldName(UssField field) {
    switch (field) {
        case UssField::kNone:
            break;
        case UssField::kAddress:
            return "The server address";
        case UssField::kPortText:
            return "The port";
        case UssField::kUser:
            return "The user name";
        case UssField::kPassword:
            return "The password";
        case UssField::kShowName:
            return "The display name";
        case UssField::kRecordDirectory:
            return "The save directory";
        case UssField::kAdminPassword:
            return "The admin password";
        case UssField::kUserPassword:
            return "The user password";
    }
    // kNone and any value outside the listed enumerators get this generic subject.
    return "The text";
}

}  // namespace

const std::string& DvrTextOf(const _DVR_SETTINGS_& settings, UssField field) {
    // Static, so the returned reference stays valid after the call; the store-wide fields and
    // kNone have no member in the settings and read as empty.
    static const std::string kNone;
    switch (field) {
        case UssField::kAddress:
            return settings.address;
        case UssField::kPortText:
            return settings.port_text;
        case UssField::kUser:
            return settings.user;
        case UssField::kPassword:
            return settings.password;
        case UssField::kShowName:
            return settings.show_name;
        default:
            return kNone;
    }
}

DvrTextVerdict CheckDvrTexts(const _DVR_SETTINGS_& settings, bool with_show_name) {
    constexpr std::array<UssField, 5> kFields = {UssField::kAddress, UssField::kPortText,
                                                 UssField::kUser, UssField::kPassword,
                                                 UssField::kShowName};
    // The show name is last in kFields, so a count of 4 leaves it out of both passes.
    const std::size_t count = with_show_name ? 5 : 4;
    // Every field is tested for emptiness before any is tested for fit, so an empty password is
    // reported ahead of an over-long address.
    for (std::size_t i = 0; i < count; ++i) {
        if (DvrTextOf(settings, kFields[i]).empty()) return {DvrTextProblem::kEmpty, kFields[i]};
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!FitsUssField(kFields[i], DvrTextOf(settings, kFields[i])))
            return {DvrTextProblem::kUnfit, kFields[i]};
    }
    // A default-constructed verdict means every checked field is non-empty and fits.
    return {};
}

std::string UnfitTextMessage(UssField field, std::string_view text) {
    const std::size_t limit = UssFieldLimitBytes(field);
    // A show name is counted as the code page keeps it: a Chinese character takes two.
    const bool code_page = field == UssField::kShowName;
    const std::size_t typed = code_page ? CodePageLength(text) : text.size();
    // With a limit of 15 and 18 bytes counted, the message reads "... at most 15 bytes, and 18
    // were typed."
    if (typed > limit) {
        return std::string(FieldName(field)) + " is too long: it can hold at most " +
               std::to_string(limit) + " bytes, and " + std::to_string(typed) + " were typed.";
    }
    // The count fits but the text still failed: for a show name with no zero byte, that means its
    // UTF-8 form is over the limit and no code-page form fit.
    if (code_page && text.find('\0') == std::string_view::npos) {
        return std::string(FieldName(field)) +
               " is too long for the characters it holds: those outside the Chinese and "
               "Latin letters take more room. Make it shorter.";
    }
    // What is left is a zero byte, or a byte from 6 to 10 in a scrambled field.
    return std::string(FieldName(field)) +
           " holds a control character that can not be stored. Type it again without it.";
}

std::string UpperCaseUser(std::string_view user) {
    std::string upper(user);
    for (char& c : upper) {
        // Only a to z change; the bytes of multi-byte UTF-8 characters lie outside that range and
        // pass through.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}
