// The password limits and the setting file's text, shared by every platform.
#include "startup/os/password_rules.h"

#include "base/blank_trim.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>

namespace password_os {
namespace {

// The code point starting at `text[i]`, advancing `i` past it; nothing for bytes that are not
// the shortest UTF-8 form of a Unicode scalar value.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& i)
{
    // The cast matters where char is signed: a byte such as 0xE2 would come out negative and pass
    // the one-byte test below. The caller must keep i below the text's size, as the lead byte is
    // read without a check.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t value = 0;
    // The least value that needs this many bytes; a smaller result is an overlong form. E0 80 80,
    // for instance, decodes to 0, below 0x800.
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return std::nullopt; // a continuation byte, C0, C1 or F5-FF
    }
    // Subtracting cannot wrap, as i is inside the text. A sequence cut off by the end of the text
    // is refused before its bytes are read.
    if (text.size() - i < length)
        return std::nullopt;
    // Each continuation byte adds six bits. E2 80 8B starts as 0x02, becomes 0x80 and then 0x200B,
    // the zero-width space that isInvisible lists.
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        value = value << 6 | (next & 0x3F);
    }
    // The lead byte alone cannot rule these out: F4 90 80 80 gives 0x110000, and ED A0 80 gives
    // the surrogate 0xD800.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    // The index moves only on success. After a failure it still points at the bad sequence, so a
    // loop over the text has to stop there or it would never end.
    i += length;
    return value;
}

bool isControl(char32_t c)
{
    // This tests code points, not bytes: U+0080 to U+009F take two bytes in UTF-8, and the same
    // values as single bytes are ordinary continuation bytes.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// What no key shows: the format characters (general category Cf) and the line and paragraph
// separators, of Unicode 15. The zero-width non-joiner and joiner stay: keyboards for Persian
// and Indic scripts type them.
bool isInvisible(char32_t c)
{
    struct Range
    {
        char32_t first, last;
    };
    // Both ends of a range belong to it, so a lone character is written twice. The gap between
    // 0x200B and 0x200E is what lets the two joiners through.
    static constexpr Range kInvisible[] = {{0x00AD, 0x00AD}, {0x0600, 0x0605}, {0x061C, 0x061C},
        {0x06DD, 0x06DD}, {0x070F, 0x070F}, {0x0890, 0x0891}, {0x08E2, 0x08E2}, {0x180E, 0x180E},
        {0x200B, 0x200B}, {0x200E, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x2064}, {0x2066, 0x206F},
        {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
        {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F}};
    return std::any_of(std::begin(kInvisible), std::end(kInvisible),
        [c](const Range& range) { return c >= range.first && c <= range.last; });
}

// The first control or invisible character and its place (counted from 1), if any.
struct Found
{
    // Problems that concern no single character leave the other two fields at 0; place is
    // meaningful only for a control or invisible character.
    PasswordProblem problem = PasswordProblem::None;
    char32_t character = 0;
    std::size_t place = 0;
};

std::string codePointName(char32_t c)
{
    // Room for the prefix, up to eight hex digits and the terminating NUL. Short values are padded
    // to four digits: a tab gives U+0009, while 0xE0001 gives U+E0001.
    char text[16];
    (void)std::snprintf(text, sizeof text, "U+%04X", unsigned(c));
    return text;
}

// Both names are compared exactly, and formatSettingFile spells them out again in its text, so a
// change here has to be made there too.
constexpr std::string_view kSection = "login";
constexpr std::string_view kKey = "passwordHash";

vilkotti::Unexpected<std::string> damaged(std::string problem)
{
    return vilkotti::Unexpected {std::move(problem)};
}

} // namespace

std::string withThousands(std::size_t n)
{
    std::string digits = std::to_string(n);
    // Works from the right, so earlier insertions do not shift later positions: 1234567 becomes
    // 1234,567 and then 1,234,567. Stopping at 3 keeps 123 from getting a leading comma.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

namespace {

// The first problem of a new password, with the character it concerns.
Found examine(std::string_view utf8)
{
    if (utf8.empty())
        return {PasswordProblem::Empty};
    std::size_t characters = 0;
    Found first;
    // The scan goes on after the first bad character, because invalid UTF-8 anywhere outranks it.
    // A control or invisible character in turn outranks excess length.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = nextCodePoint(utf8, i);
        if (!c)
            return {PasswordProblem::InvalidUtf8};
        ++characters;
        // Only the first offender is kept. Its place counts code points, not bytes: a tab after
        // one two-byte letter is at character 2.
        if (first.problem == PasswordProblem::None && (isControl(*c) || isInvisible(*c)))
            first = {isControl(*c) ? PasswordProblem::ControlCharacter
                                   : PasswordProblem::InvisibleCharacter,
                *c, characters};
    }
    if (first.problem != PasswordProblem::None)
        return first;
    // Exactly kMaxPasswordCharacters is still accepted.
    if (characters > kMaxPasswordCharacters)
        return {PasswordProblem::TooLong};
    return {};
}

} // namespace

PasswordProblem checkNewPassword(std::string_view utf8)
{
    return examine(utf8).problem;
}

std::string explainNewPassword(std::string_view utf8)
{
    const Found found = examine(utf8);
    // Only these two problems have a character to name; the rest, None included, use the general
    // sentence.
    if (found.problem != PasswordProblem::ControlCharacter
        && found.problem != PasswordProblem::InvisibleCharacter)
        return describe(found.problem);
    const std::string which
        = codePointName(found.character) + " at character " + withThousands(found.place);
    if (found.problem == PasswordProblem::ControlCharacter)
        return "The password holds a control character (" + which
            + "; such as a tab, an escape or a NUL byte), which the sign-in box cannot type.";
    return "The password holds an invisible character (" + which
        + "; a format mark, a zero-width space or a line separator), which nobody could see to "
          "type in the sign-in box.";
}

std::string describe(PasswordProblem problem)
{
    switch (problem) {
    case PasswordProblem::None:
        return {};
    case PasswordProblem::Empty:
        return "The password is empty.";
    case PasswordProblem::InvalidUtf8:
        return "The password is not valid UTF-8 text, so the sign-in box could not type it.";
    case PasswordProblem::ControlCharacter:
        return "The password holds a control character (such as a tab, an escape or a NUL byte), "
               "which the sign-in box cannot type.";
    case PasswordProblem::InvisibleCharacter:
        return "The password holds an invisible character (a format mark, a zero-width space or "
               "a line separator), which nobody could see to type in the sign-in box.";
    case PasswordProblem::TooLong:
        return "The password is longer than " + withThousands(kMaxPasswordCharacters)
            + " characters, the most the setting takes.";
    }
    return {};
}

namespace {

// The whole file: small enough, UTF-8, and no control characters but line ends and tabs.
vilkotti::Expected<void, std::string> checkText(std::string_view contents)
{
    // Checked before decoding, which bounds the work on a huge file. A file of exactly the limit
    // passes.
    if (contents.size() > kMaxSettingFileBytes)
        return damaged("larger than " + std::to_string(kMaxSettingFileBytes / 1024) + " KiB");
    for (std::size_t i = 0; i < contents.size();) {
        const auto c = nextCodePoint(contents, i);
        if (!c)
            return damaged("not UTF-8 text");
        // Invisible characters are not refused here, unlike in a new password.
        if (isControl(*c) && *c != '\n' && *c != '\r' && *c != '\t')
            return damaged("holds a control character");
    }
    return {};
}

// The value of the one [login] passwordHash, as written; every line must be a section, a key
// or a comment.
vilkotti::Expected<std::string_view, std::string> findHashValue(std::string_view contents)
{
    // These views point into the caller's contents, as does the returned value, so that buffer
    // must outlive them; hashOf makes the copy.
    std::string_view section;
    bool inSection = false;
    std::optional<std::string_view> value;
    std::size_t lineNumber = 0;
    while (!contents.empty()) {
        ++lineNumber;
        const std::size_t end = contents.find('\n');
        std::string_view line = contents.substr(0, end);
        // The last line may lack a line feed. Without the npos case, end + 1 would wrap to 0,
        // nothing would be removed and the loop would not end.
        contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        line = vilkotti::trimmedBlanks(line);
        const std::string where = "line " + std::to_string(lineNumber);
        // Skipping empty lines here is also what makes the later front() and back() calls valid.
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.find('\r') != std::string_view::npos)
            return damaged(where + " holds a carriage return");
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 3)
                return damaged(where + " is not a section");
            section = vilkotti::trimmedBlanks(line.substr(1, line.size() - 2));
            inSection = true;
            continue;
        }
        // Only the first equals sign splits the line, so those inside an encoded Argon2 hash stay
        // in the value.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos
            || vilkotti::trimmedBlanks(line.substr(0, equals)).empty())
            return damaged(where + " is neither a section, a key nor a comment");
        // Foreign keys are skipped only after their line has passed the form check, so a malformed
        // line damages the file in any section.
        if (!inSection || section != kSection
            || vilkotti::trimmedBlanks(line.substr(0, equals)) != kKey)
            continue;
        // Tests whether a value was seen, not whether it has text, so an empty first entry still
        // makes a second one a duplicate. A repeated [login] section counts as the same section.
        if (value)
            return damaged("more than one [login] passwordHash");
        value = vilkotti::trimmedBlanks(line.substr(equals + 1));
    }
    if (!value)
        return damaged("no [login] passwordHash");
    return *value;
}

// The hash in a value, which may stand in double quotes.
vilkotti::Expected<std::string, std::string> hashOf(std::string_view value)
{
    std::string_view hash = value;
    if (hash.starts_with('"')) {
        // The size test catches a lone quote, which would otherwise serve as both opening and
        // closing one. Text after the closing quote, such as a trailing comment, fails here too.
        if (hash.size() < 2 || !hash.ends_with('"'))
            return damaged("the passwordHash quote is not closed");
        hash = hash.substr(1, hash.size() - 2);
    }
    // Runs after the outer quotes are gone, so it sees only inner ones or a stray one at the end
    // of an unquoted value. No escapes are interpreted.
    if (hash.find_first_of("\"\\") != std::string_view::npos)
        return damaged("the passwordHash holds a quote or a backslash");
    if (hash.empty())
        return damaged("the passwordHash is empty");
    return std::string(hash);
}

} // namespace

vilkotti::Expected<std::string, std::string> parseSettingFile(std::string_view contents)
{
    // Must come first: findHashValue relies on it for the size limit and for refusing control
    // characters.
    if (const auto text = checkText(contents); !text)
        return damaged(text.error());
    const auto value = findHashValue(contents);
    if (!value)
        return damaged(value.error());
    return hashOf(*value);
}

std::string formatSettingFile(std::string_view hash)
{
    // The hash is inserted without escaping, so the caller must keep to the characters that hashOf
    // accepts.
    return "; The sign-in password of Vilkotti sales manager, as an Argon2id hash.\n"
           "; Written by vilkotti-passwd; run it again to change the password.\n"
           "[login]\npasswordHash=\""
        + std::string(hash) + "\"\n";
}

} // namespace password_os
