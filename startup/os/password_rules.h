// The rules every platform shares for the sign-in password setting (plain C++, no Qt): which
// new passwords can be stored, and the text of the administrator's setting file.
#pragma once

#include "base/expected.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace password_os {

// A password the sign-in box can take: at most this many characters (Unicode code points),
// so at most four times as many bytes of UTF-8.
inline constexpr std::size_t kMaxPasswordCharacters = 1024;
inline constexpr std::size_t kMaxPasswordBytes = 4 * kMaxPasswordCharacters;

// A setting file larger than this is damaged; the hash line takes about 120 bytes.
inline constexpr std::size_t kMaxSettingFileBytes = std::size_t {64} * 1024;

enum class PasswordProblem {
    None,
    Empty,
    InvalidUtf8, // not UTF-8, an overlong form or a surrogate
    ControlCharacter, // U+0000-U+001F, U+007F-U+009F: nothing the sign-in box can type
    InvisibleCharacter, // a format character or a line or paragraph separator (U+00AD, U+200B,
                        // U+200E, U+2028, U+FEFF...): nothing a user could see to type
    TooLong, // more than kMaxPasswordCharacters
};

// A count as text with thousands separated: 1024 as "1,024".
std::string withThousands(std::size_t n);

// Checks a new password given as bytes, meant to be UTF-8.
PasswordProblem checkNewPassword(std::string_view utf8);

// Why the password is refused, as a sentence ("" for None).
std::string describe(PasswordProblem problem);

// Why the password (bytes, meant to be UTF-8) is refused, as a sentence that names the
// character and where it is for a control or an invisible character; "" when it can be stored.
std::string explainNewPassword(std::string_view utf8);

// The administrator's setting file: INI text that must hold one [login] section key
// passwordHash (exact letter case), unquoted or in double quotes. Blank lines, comments (';' or
// '#') and other sections and keys may surround it; anything else damages the file: bytes that
// are not UTF-8, a control character, a line that is neither a section, a key nor a comment,
// a second passwordHash, or a file larger than kMaxSettingFileBytes. Gives the value, not yet
// checked as a hash, or why the text is damaged, in a few words.
vilkotti::Expected<std::string, std::string> parseSettingFile(std::string_view contents);

// The file text that parseSettingFile reads back as `hash` (which holds no quote, backslash,
// control character or line end).
std::string formatSettingFile(std::string_view hash);

} // namespace password_os
