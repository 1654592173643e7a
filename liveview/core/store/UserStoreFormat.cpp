/*
 * Converts between the in-memory store content and the fixed-layout store bytes: 64 device
 * records, then the record directory, the admin and user passwords, the password flag and the
 * window map. Text goes into terminated char arrays; user names and passwords are scrambled in
 * place after the cut. Reading sets a shared repaired flag whenever a stored value had to change
 * to be taken: an unterminated field, a dropped code-page byte or an in-use byte above 1.
 * DecodeUserStore reads the parts in file order and stops at the first one the bytes end before.
 */
#include "liveview/core/store/UserStoreFormat.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "liveview/core/store/Scramble.h"
#include "liveview/core/store/UssFields.h"
#include "liveview/core/store/UssLayout.h"
#include "platform/text/CodePageText.h"
#include "platform/text/Utf8Cut.h"

namespace {

template <std::size_t N>
void WriteText(char (&field)[N], const std::string& text) {
    // The cut must keep the text within N-1 bytes, so the terminator written at
    // field[fitting.size()] stays inside the array.
    const std::string_view fitting = Utf8Cut(text, N - 1);
    std::memcpy(field, fitting.data(), fitting.size());
    field[fitting.size()] = '\0';
}

// Cut before scrambling: the scramble reverses the text, and the field must keep its start.
template <std::size_t N>
void WriteScrambled(char (&field)[N], const std::string& text) {
    WriteText(field, text);
    // strlen gives the cut length, so only the text is scrambled, not the terminator or the zero
    // bytes after it.
    ScrambleString(field, static_cast<int>(std::strlen(field)));
}

template <std::size_t N>
std::string ReadText(const char (&field)[N], bool& repaired) {
    const std::size_t length = strnlen(field, N);
    // A terminator inside the field means the text is taken unchanged.
    if (length < N) return std::string(field, length);
    repaired = true;
    // A field with no terminator is cut to fit again on write; with N of 16, the 16 stored bytes
    // become at most 15.
    return std::string(Utf8Cut(std::string_view(field, N), N - 1));
}

template <std::size_t N>
std::string ReadScrambled(const char (&field)[N], bool& repaired) {
    const std::size_t length = strnlen(field, N);
    // The raw bytes are still scrambled, so an unterminated field is cut to N-1 bytes by count
    // rather than by character.
    std::string text(field, length < N ? length : N - 1);
    if (length == N) repaired = true;
    UnscrambleString(text.data(), static_cast<int>(text.size()));
    return text;
}

void WriteRecord(_USS_DVR_RECORD_& record, const _DVR_ENTRY_& entry) {
    const _DVR_SETTINGS_& settings = entry.settings;
    WriteText(record.szAddress, settings.address);
    WriteText(record.szPort, settings.port_text);
    WriteScrambled(record.szUser, settings.user);
    WriteScrambled(record.szPassword, settings.password);
    // A code-page form comes back only when the UTF-8 name is too long and the converted one fits;
    // otherwise the UTF-8 bytes are cut as usual and the flag stays 0 from the zeroed record.
    if (const std::optional<std::string> stored = ShowNameInCodePage(settings.show_name)) {
        WriteText(record.szShowName, *stored);
        record.bShowNameCodePage = 1;
    } else {
        WriteText(record.szShowName, settings.show_name);
    }
    // Any in-use value other than 1 is stored as 0.
    record.bInUse = settings.in_use == 1 ? 1 : 0;
    record.nChannelMask = settings.channel_mask;
    record.nFrameRateIndex = settings.frame_rate_index;
    record.nQualityIndex = settings.quality_index;
    record.nSendAudio = settings.send_audio;
    record.nAutoConnect = settings.auto_connect;
    std::memcpy(record.map_points, entry.map_points.data(), sizeof(record.map_points));
}

// Bytes that start no character of the code page are dropped, not shown as U+FFFD: the code
// page has no place for that, so the name could not be saved back as it was read.
std::string ShowNameFromCodePage(std::string_view stored, bool& repaired) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string name = FromCodePage(stored);
    // After an erase the search resumes at the same position, since the following text has moved
    // into it; "A" U+FFFD "B" becomes "AB".
    for (std::size_t at = name.find(kReplacement); at != std::string::npos;
         at = name.find(kReplacement, at)) {
        name.erase(at, kReplacement.size());
        repaired = true;
    }
    return name;
}

_DVR_ENTRY_ ReadRecord(const _USS_DVR_RECORD_& record, bool& repaired) {
    _DVR_ENTRY_ entry;
    _DVR_SETTINGS_& settings = entry.settings;
    settings.address = ReadText(record.szAddress, repaired);
    settings.port_text = ReadText(record.szPort, repaired);
    settings.user = ReadScrambled(record.szUser, repaired);
    settings.password = ReadScrambled(record.szPassword, repaired);
    // The stored bytes are read first; they are converted from the code page only when the
    // record's flag is 1.
    settings.show_name = ReadText(record.szShowName, repaired);
    if (record.bShowNameCodePage == 1)
        settings.show_name = ShowNameFromCodePage(settings.show_name, repaired);
    settings.in_use = record.bInUse == 1 ? 1 : 0;
    // An in-use byte above 1 is read as 0 and marks the load as repaired; 0 and 1 pass unchanged.
    if (record.bInUse > 1) repaired = true;
    // The numeric fields and map points are taken as stored, with no range check.
    settings.channel_mask = record.nChannelMask;
    settings.frame_rate_index = record.nFrameRateIndex;
    settings.quality_index = record.nQualityIndex;
    settings.send_audio = record.nSendAudio;
    settings.auto_connect = record.nAutoConnect;
    std::memcpy(entry.map_points.data(), record.map_points, sizeof(record.map_points));
    return entry;
}

}  // namespace

std::vector<uint8_t> EncodeUserStore(const UserStoreContent& content) {
    // Zeroed first, so the bytes after each terminator are zero rather than old text.
    auto file = std::make_unique<_USS_FILE_>();
    for (int slot = 0; slot < CDvrList::kMaxDvrs; ++slot) {
        // All 64 slots are written, including those from the count on, so records kept from a
        // loaded store are saved back.
        WriteRecord(file->records[slot], content.devices.Entry(slot));
    }
    WriteText(file->szRecordDirectory, content.record_directory);
    WriteScrambled(file->szAdminPassword, content.admin_password);
    WriteScrambled(file->szUserPassword, content.user_password);
    // Any password_on value other than 1 is stored as 0.
    file->bPasswordOn = content.password_on == 1 ? 1 : 0;
    std::memcpy(file->window_map, content.window_map.data(), sizeof(file->window_map));

    std::vector<uint8_t> bytes(kUssFileBytes);
    std::memcpy(bytes.data(), file.get(), kUssFileBytes);
    return bytes;
}

UssLoadStatus DecodeUserStore(std::span<const uint8_t> bytes, UserStoreContent& out) {
    auto file = std::make_unique<_USS_FILE_>();
    // At most kUssFileBytes are copied into the zeroed layout; for short input the rest stays
    // zero.
    std::memcpy(file.get(), bytes.data(), std::min(bytes.size(), kUssFileBytes));
    // The parts are taken in the order they lie; a part cut short ends the load, and what came
    // before it stays taken. Each part ends where the next begins.
    const auto cut_before = [&](std::size_t end) { return bytes.size() < end; };
    bool repaired = false;
    // Records are all or nothing: if the bytes end before the record directory, out.devices is
    // left untouched.
    if (cut_before(offsetof(_USS_FILE_, szRecordDirectory))) return UssLoadStatus::kShortFile;
    std::array<_DVR_ENTRY_, CDvrList::kMaxDvrs> entries;
    for (int slot = 0; slot < CDvrList::kMaxDvrs; ++slot)
        entries[slot] = ReadRecord(file->records[slot], repaired);
    out.devices = CDvrList::FromStore(entries);
    if (cut_before(offsetof(_USS_FILE_, szAdminPassword))) return UssLoadStatus::kShortFile;
    out.record_directory = ReadText(file->szRecordDirectory, repaired);
    if (cut_before(offsetof(_USS_FILE_, szUserPassword))) return UssLoadStatus::kShortFile;
    out.admin_password = ReadScrambled(file->szAdminPassword, repaired);
    if (cut_before(offsetof(_USS_FILE_, bPasswordOn))) return UssLoadStatus::kShortFile;
    out.user_password = ReadScrambled(file->szUserPassword, repaired);
    if (cut_before(offsetof(_USS_FILE_, window_map))) return UssLoadStatus::kShortFile;
    out.password_on = file->bPasswordOn == 1 ? 1 : 0;
    // A short file is reported as kShortFile even when the parts already read were also repaired.
    if (cut_before(kUssFileBytes)) return UssLoadStatus::kShortFile;
    std::memcpy(out.window_map.data(), file->window_map, sizeof(file->window_map));
    return repaired ? UssLoadStatus::kRepaired : UssLoadStatus::kLoaded;
}
