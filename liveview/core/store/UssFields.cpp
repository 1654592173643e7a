/*
 * Gives each stored text field its byte limit, taken from the store layout's array size less one
 * byte for the terminator, and decides whether a text can be stored and read back unchanged.
 * FitsUssField checks for zero bytes, for the length limit and, in the fields that are scrambled,
 * for bytes the scramble does not keep. An over-long show name can still fit when its code-page
 * form is within the limit; ShowNameInCodePage decides that, and the store encoder uses the same
 * function to choose the stored form. FindUnfitDvrText applies the check to a device's fields in a
 * fixed order.
 */
#include "liveview/core/store/UssFields.h"

#include <algorithm>

#include "liveview/core/store/UssLayout.h"
#include "platform/text/CodePageText.h"

namespace {

// These are the fields that pass through the scramble when stored.
bool IsScrambled(UssField field) {
    return field == UssField::kUser || field == UssField::kPassword ||
           field == UssField::kAdminPassword || field == UssField::kUserPassword;
}

bool IsLostByScramble(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes 6 through 10 are the ones treated as not surviving the scramble.
    return byte >= 6 && byte <= 10;
}

}  // namespace

std::size_t UssFieldLimitBytes(UssField field) {
    switch (field) {
        case UssField::kNone:
            return 0;
        case UssField::kAddress:
            return sizeof(_USS_DVR_RECORD_::szAddress) - 1;
        case UssField::kPortText:
            return sizeof(_USS_DVR_RECORD_::szPort) - 1;
        case UssField::kUser:
            return sizeof(_USS_DVR_RECORD_::szUser) - 1;
        case UssField::kPassword:
            return sizeof(_USS_DVR_RECORD_::szPassword) - 1;
        case UssField::kShowName:
            return sizeof(_USS_DVR_RECORD_::szShowName) - 1;
        case UssField::kRecordDirectory:
            return sizeof(_USS_FILE_::szRecordDirectory) - 1;
        case UssField::kAdminPassword:
            return sizeof(_USS_FILE_::szAdminPassword) - 1;
        case UssField::kUserPassword:
            return sizeof(_USS_FILE_::szUserPassword) - 1;
    }
    return 0;
}

std::optional<std::string> ShowNameInCodePage(std::string_view show_name) {
    // A name that fits as UTF-8 is stored as UTF-8, so no code-page form is returned.
    if (show_name.size() <= UssFieldLimitBytes(UssField::kShowName)) return std::nullopt;
    std::optional<std::string> stored = ToCodePage(show_name);
    // A failed conversion or a converted form still over the limit both give nullopt.
    if (stored && stored->size() > UssFieldLimitBytes(UssField::kShowName)) return std::nullopt;
    return stored;
}

bool FitsUssField(UssField field, std::string_view text) {
    // A zero byte would end the text early in the file.
    if (text.find('\0') != std::string_view::npos) return false;
    // Over the limit only a show name with a code-page form that fits is accepted; every other
    // field fails.
    if (text.size() > UssFieldLimitBytes(field)) {
        return field == UssField::kShowName && ShowNameInCodePage(text).has_value();
    }
    // Within the limit, an unscrambled field fits, and a scrambled one fits when it has no byte
    // from 6 to 10.
    return !IsScrambled(field) || std::none_of(text.begin(), text.end(), IsLostByScramble);
}

// Returns the first unfit field in the order address, port, user, password, show name; empty texts
// fit here.
UssField FindUnfitDvrText(const _DVR_SETTINGS_& settings) {
    if (!FitsUssField(UssField::kAddress, settings.address)) return UssField::kAddress;
    if (!FitsUssField(UssField::kPortText, settings.port_text)) return UssField::kPortText;
    if (!FitsUssField(UssField::kUser, settings.user)) return UssField::kUser;
    if (!FitsUssField(UssField::kPassword, settings.password)) return UssField::kPassword;
    if (!FitsUssField(UssField::kShowName, settings.show_name)) return UssField::kShowName;
    return UssField::kNone;
}
