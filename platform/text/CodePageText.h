#pragma once

#include <optional>
#include <string>
#include <string_view>

// Texts in the double-byte code page the original system wrote its files in (936, GBK): one
// byte for an ASCII character, two for a Chinese one, as CodePageLength counts. For fixed
// fields too narrow for a text's UTF-8.

// The text in the code page; nothing when one of its characters has no place there or it is
// not UTF-8.
std::optional<std::string> ToCodePage(std::string_view utf8);

// The code page's text as UTF-8; a byte that starts no character of the code page becomes
// U+FFFD, so whatever lies in a file reads as text.
std::string FromCodePage(std::string_view code_page);
