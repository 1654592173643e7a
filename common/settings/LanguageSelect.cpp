/*
 * Builds each program's table of texts as a subset of the shared key list. The constructor picks,
 * in list order, which positions of kLanguageKeys a LanguageTable holds and stores them in keys_,
 * so a member number is a position in that subset. Load fills texts_ from a language file's
 * StringInfo section, UseDefaults fills them with the English texts, and Text, KeyAt and MemberOf
 * map between member numbers and keys. LanguageFileFor chooses a file from a language name, and
 * FillText puts values into %1..%9 placeholders.
 */
#include "common/settings/LanguageSelect.h"

#include "common/settings/LanguageKeys.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/ProgramFolder.h"

#include <algorithm>

namespace {

// The launcher holds the first 179 keys of the list plus its own keys from kUpdateLanguageKeyEnd
// on: 179 + 1 = 180 members.
constexpr int kLauncherCount = 179;

// Among the shared keys, the update tool leaves out four named keys, NetUserEdit_Word4..20 (17
// keys) and Start_Word1..9 (9 keys). That leaves 182 - 30 = 152 shared keys, plus its own 4, for
// 156.
bool UpdateToolHasKey(std::string_view key) {
    if (key == "frame_lowest" || key == "Valid_Time" || key == "DleInfo" || key == "Rec") {
        return false;
    }
    // A key matches only if the stem is followed by one or two decimal digits whose value lies in
    // range. Start_Word10 is kept, while Start_Word01 reads as 1 and is left out.
    auto numbered = [&](std::string_view stem, int first, int last) {
        if (!key.starts_with(stem)) return false;
        const std::string_view digits = key.substr(stem.size());
        if (digits.empty() || digits.size() > 2) return false;
        int n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c - '0');
        }
        return n >= first && n <= last;
    };
    return !numbered("NetUserEdit_Word", 4, 20) && !numbered("Start_Word", 1, 9);
}

}  // namespace

LanguageSelect::LanguageSelect(LanguageTable table) {
    for (int i = 0; i < static_cast<int>(kLanguageKeyCount); ++i) {
        const bool shared = i < static_cast<int>(kSharedLanguageKeyCount);
        const bool update_own = i >= static_cast<int>(kClientLanguageKeyEnd) &&
                                i < static_cast<int>(kUpdateLanguageKeyEnd);
        const bool launcher_own = i >= static_cast<int>(kUpdateLanguageKeyEnd);
        const bool present =
            (table == LanguageTable::kClient && i < static_cast<int>(kClientLanguageKeyEnd)) ||
            (table == LanguageTable::kLauncher && (i < kLauncherCount || launcher_own)) ||
            (table == LanguageTable::kUpdateTool &&
             (update_own ||
              (shared && UpdateToolHasKey(kLanguageKeys[static_cast<std::size_t>(i)].key))));
        if (present) keys_.push_back(i);
    }
    // Until Load or UseDefaults runs, every member's text is empty.
    texts_.resize(keys_.size());
}

void LanguageSelect::Load(const std::string& file) { Load(ProgramFolder(), file); }

void LanguageSelect::Load(const std::string& program_folder, const std::string& file) {
    // Read once for the whole table: a load costs one pass over the file, whatever its size.
    const PrivateProfileSection strings("StringInfo", program_folder + "/" + file);
    for (std::size_t m = 0; m < keys_.size(); ++m) {
        const LanguageKey& key = kLanguageKeys[static_cast<std::size_t>(keys_[m])];
        // The key's English text is the fallback for a key absent from the file; values longer
        // than the buffer are cut (the tests show 259 bytes kept).
        texts_[m] = strings.GetString(key.key, key.english, kValueBuffer);
    }
}

void LanguageSelect::UseDefaults() {
    for (std::size_t m = 0; m < keys_.size(); ++m) {
        texts_[m] = kLanguageKeys[static_cast<std::size_t>(keys_[m])].english;
    }
}

const std::string& LanguageSelect::Text(int member) const {
    static const std::string kEmpty;
    // Out-of-range members get a static empty string, so the returned reference never dangles.
    if (member < 0 || member >= Count()) return kEmpty;
    return texts_[static_cast<std::size_t>(member)];
}

int LanguageSelect::MemberOf(std::string_view key) const {
    const auto it = std::find_if(keys_.begin(), keys_.end(), [&](int i) {
        return key == kLanguageKeys[static_cast<std::size_t>(i)].key;
    });
    // The search is linear over the table; -1 means the table does not hold the key.
    return it == keys_.end() ? -1 : static_cast<int>(it - keys_.begin());
}

const char* LanguageSelect::KeyAt(int member) const {
    if (member < 0 || member >= Count()) return "";
    return kLanguageKeys[static_cast<std::size_t>(keys_[static_cast<std::size_t>(member)])].key;
}

std::string LanguageFileFor(const std::string& language) {
    return language == "chinese" ? "language/chinese.txt" : "language/english.txt";
}

std::string FillText(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string filled;
    filled.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // n is used only after next has been checked to be a digit 1..9.
        const std::size_t n = static_cast<std::size_t>(next - '1');
        if (text[i] == '%' && next >= '1' && next <= '9' && n < values.size()) {
            filled += values.begin()[n];
            // The digit is skipped, and the inserted value is not scanned again, so a "%2" inside
            // a value stays as it is.
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}
