// The bytes of a DBC file as UTF-8 text. Files come in UTF-8 or in the
// Windows code page of the tool that wrote them; bytes that are not valid
// UTF-8 are taken as Latin-1, with Windows-1252's printable characters in
// 0x80 to 0x9F (quotes, dashes, the euro sign), where Latin-1 has only
// control codes.
#pragma once

#include <string>
#include <string_view>

namespace dashvell::dbc {

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates
// or code points above U+10FFFF.
bool IsUtf8(std::string_view bytes);

// Every byte as the character Latin-1 (with Windows-1252 for 0x80 to 0x9F)
// gives it, in UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);

// `bytes` made UTF-8 text in place: left as they are when they already are
// UTF-8, converted when not; a leading byte order mark is dropped. Returns
// true when the bytes were converted.
bool MakeUtf8(std::string& bytes);

}  // namespace dashvell::dbc
