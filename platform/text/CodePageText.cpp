#include "platform/text/CodePageText.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace {

constexpr char kCodePage[] = "GBK";
constexpr char kUtf8[] = "UTF-8";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct IconvCloser {
    void operator()(iconv_t* cd) const {
        iconv_close(*cd);
        delete cd;
    }
};
using Converter = std::unique_ptr<iconv_t, IconvCloser>;

Converter Open(const char* to, const char* from) {
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
    return Converter(new iconv_t(cd));
}

// Converts all of in; on_bad is called at a byte that cannot be converted and says whether
// to go on past it (one byte on) or give up.
template <class OnBad>
bool Convert(iconv_t cd, std::string_view in, std::string& out, OnBad on_bad) {
    char* source = const_cast<char*>(in.data());
    std::size_t source_left = in.size();
    char buffer[256];
    while (source_left > 0) {
        char* target = buffer;
        std::size_t target_left = sizeof(buffer);
        const std::size_t done = iconv(cd, &source, &source_left, &target, &target_left);
        out.append(buffer, static_cast<std::size_t>(target - buffer));
        if (done != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (cut short at the end): the byte at source is no character.
        if (!on_bad(out)) return false;
        ++source;
        --source_left;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return true;
}

}  // namespace

std::optional<std::string> ToCodePage(std::string_view utf8) {
    const Converter cd = Open(kCodePage, kUtf8);
    if (!cd) return std::nullopt;
    std::string out;
    if (!Convert(*cd, utf8, out, [](std::string&) { return false; })) return std::nullopt;
    return out;
}

std::string FromCodePage(std::string_view code_page) {
    const Converter cd = Open(kUtf8, kCodePage);
    if (!cd) return std::string(kReplacement);
    std::string out;
    Convert(*cd, code_page, out, [](std::string& text) {
        text.append(kReplacement);
        return true;
    });
    return out;
}
