// Reads a registry export file into memory and answers the registry calls from it.
#include "about/sysinfo/registry_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "about/sysinfo/regular_file.h"
#include "base/blank_trim.h"

namespace about {
namespace {

using Keys = std::map<std::string, RegistryFile::Values>;
using Bytes = std::vector<unsigned char>;

// The first line must equal one of these two exactly, letter case included, once its outer blanks
// are gone; otherwise parse() returns no keys at all.
constexpr std::string_view kHeaderVersion5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeaderVersion4 = "REGEDIT4";

struct RootName
{
    RegistryRoot root;
    std::string_view name;
};
// The names are in lower case because canonicalSectionPath lowers a section's root before
// comparing, and openKey puts the same spelling in front of the paths it looks up.
constexpr std::array<RootName, 5> kRootNames {{
    {kHkeyClassesRoot, "hkey_classes_root"},
    {kHkeyCurrentUser, "hkey_current_user"},
    {kHkeyLocalMachine, "hkey_local_machine"},
    {kHkeyUsers, "hkey_users"},
    {kHkeyCurrentConfig, "hkey_current_config"},
}};

// Only A to Z change, independent of the locale. Bytes above 0x7F, such as the parts of a UTF-8
// character, pass through, so names that differ in the case of a non-ASCII letter stay different.
std::string toLower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

std::optional<unsigned> hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

// 1 to `maxDigits` hexadecimal digits and nothing else.
std::optional<std::uint32_t> parseHex(std::string_view text, std::size_t maxDigits)
{
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    // Each digit shifts the value up four bits: "1f" gives 1, then 1 << 4 | 15 = 31. The callers
    // allow at most 8 digits, which just fills the 32 bits, so nothing is shifted out.
    std::uint32_t value = 0;
    for (const char c : text) {
        const auto digit = hexDigit(c);
        if (!digit)
            return std::nullopt;
        value = value << 4 | *digit;
    }
    return value;
}

// One to four bytes by the size of the code point: the first byte carries the length mark and the
// top bits, each later one 0x80 and six bits. U+00E4 becomes C3 A4.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Little-endian UTF-16 as UTF-8; a lone surrogate becomes U+FFFD, an odd last byte is dropped.
std::string utf16leToUtf8(const unsigned char* bytes, std::size_t size)
{
    std::string out;
    const std::size_t units = size / 2;
    const auto unitAt
        = [bytes](std::size_t i) -> char32_t { return bytes[2 * i] | bytes[2 * i + 1] << 8; };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        // A high surrogate counts as a pair only when a low one follows. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600, and the extra step of i skips the second half. Testing i
        // + 1 < units first keeps unitAt inside the bytes.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units && unitAt(i + 1) >= 0xDC00
            && unitAt(i + 1) < 0xE000) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

constexpr std::string_view kUtf16Bom = "\xFF\xFE";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The lines of a text, one at a time, each without its line end (CR LF, LF or CR).
class LineReader
{
public:
    // Only a view is kept, and the lines handed out point into the same text, so the text must
    // outlive the reader and its lines.
    explicit LineReader(std::string_view text)
        : rest_(text)
    {
    }
    // False once the text is used up. Empty lines are reported, but a line end at the very end
    // adds none: "a\r\n\r\nb\n" gives "a", "" and "b".
    bool next(std::string_view& line)
    {
        if (rest_.empty())
            return false;
        const std::size_t end = rest_.find_first_of("\r\n");
        line = rest_.substr(0, end);
        if (end == std::string_view::npos) {
            rest_ = {};
            return true;
        }
        // CR LF is removed as one line end, or each such line would be followed by an empty one.
        // compare() clamps at the end of the text, so a lone final CR is simply unequal and counts
        // as one character.
        rest_.remove_prefix(rest_.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
        return true;
    }

private:
    std::string_view rest_;
};

// "root\sub\key" in lower case; nothing when a name between backslashes is empty.
std::optional<std::string> canonicalPath(std::string_view root, std::string_view path)
{
    std::string canonical(root);
    std::size_t start = 0;
    // An empty path gives the root alone. The <= lets the loop run once more after a trailing
    // backslash: for "a\" start becomes 2, the size, and the empty last name is refused.
    while (!path.empty() && start <= path.size()) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        if (end == start)
            return std::nullopt;
        canonical += '\\';
        canonical += toLower(path.substr(start, end - start));
        start = end + 1;
    }
    return canonical;
}

// "HKEY_LOCAL_MACHINE\SOFTWARE\Example" in canonical form.
std::optional<std::string> canonicalSectionPath(std::string_view fullPath)
{
    const std::size_t separator = fullPath.find('\\');
    std::string rootName = toLower(fullPath.substr(0, separator));
    const bool known = std::any_of(kRootNames.begin(), kRootNames.end(),
        [&](const RootName& root) { return root.name == rootName; });
    if (!known)
        return std::nullopt;
    if (separator == std::string_view::npos)
        return rootName;
    return canonicalPath(rootName, fullPath.substr(separator + 1));
}

// A quoted name or text at the start of `text`, with \\ and \" unescaped; on success `text`
// is left after the closing quote.
std::optional<std::string> takeQuoted(std::string_view& text)
{
    // On failure `text` stays as it was, since it is only shortened at the closing quote. From
    // "a\\b"=1 the result is a\b and =1 is left.
    if (text.empty() || text.front() != '"')
        return std::nullopt;
    std::string result;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            text.remove_prefix(i + 1);
            return result;
        }
        if (c == '\\') {
            // A backslash before anything but a backslash or a quote, or at the end of the text,
            // spoils the whole string instead of being taken literally.
            if (i + 1 == text.size() || (text[i + 1] != '\\' && text[i + 1] != '"'))
                return std::nullopt;
            ++i;
        }
        result += text[i];
    }
    // The text ended without a closing quote.
    return std::nullopt;
}

// Comma-separated hexadecimal bytes ("0a" or "a"); an empty list is no bytes.
std::optional<Bytes> parseByteList(std::string_view text)
{
    Bytes bytes;
    text = vilkotti::trimmedBlanks(text);
    if (text.empty())
        return bytes;
    while (true) {
        const std::size_t comma = text.find(',');
        // parseHex refuses empty text, so a doubled or trailing comma ("01,,02" or "01,") fails
        // the whole list, not just one byte.
        const auto byte = parseHex(vilkotti::trimmedBlanks(text.substr(0, comma)), 2);
        if (!byte)
            return std::nullopt;
        bytes.push_back(static_cast<unsigned char>(*byte));
        if (comma == std::string_view::npos)
            return bytes;
        text.remove_prefix(comma + 1);
    }
}

bool isStringType(std::uint32_t type)
{
    return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

// Goes through the lines once and fills keys_, with section_ as the key that value lines currently
// belong to. A line that cannot be understood is skipped and parsing goes on. The text is only
// viewed, so it must outlive the parser.
class ExportParser
{
public:
    ExportParser(std::string_view text, bool utf16File)
        : lines_(text)
        , utf16File_(utf16File)
    {
    }

    // Good for one call: it uses up the lines and moves the keys out.
    Keys parse()
    {
        std::string_view line;
        if (!lines_.next(line))
            return {};
        const std::string_view header = vilkotti::trimmedBlanks(line);
        if (header != kHeaderVersion5 && header != kHeaderVersion4)
            return {};
        while (lines_.next(line))
            parseLine(vilkotti::trimmedBlanks(line));
        return std::move(keys_);
    }

private:
    void parseLine(std::string_view line)
    {
        if (line.empty() || line.front() == ';')
            return;
        if (line.front() == '[') {
            parseSection(line);
            return;
        }
        // Values before the first section, or after a section header that was refused or deleted a
        // key, have no key to go to and are dropped.
        if (section_)
            parseValue(line);
    }

    void parseSection(std::string_view line)
    {
        // Reset before any check, so that values under a bad or deleting header do not land in the
        // previous key. It also means deleteKey can never leave section_ pointing at an erased
        // entry.
        section_ = nullptr;
        // A lone "[" ends in '[' and stops here, so the line has at least two characters when
        // size() - 2 is computed below.
        if (line.back() != ']')
            return;
        line = line.substr(1, line.size() - 2);
        // "[-HKEY_CURRENT_USER\A]" removes a key that earlier sections of the same file made;
        // later sections may make it again.
        const bool deletion = line.starts_with('-');
        const auto path = canonicalSectionPath(deletion ? line.substr(1) : line);
        if (!path)
            return;
        if (deletion) {
            deleteKey(*path);
            return;
        }
        // Its parents exist too, without entries of their own (see keyExists), so that a
        // deep path costs no more than its length.
        section_ = &keys_[*path];
    }

    // The key and its subkeys: the entries from "path\" up to "path]" (']' follows '\').
    void deleteKey(const std::string& path)
    {
        // For "r\a" this removes "r\a", and the range removes "r\a\b" and "r\a\b\c". "r\ab" stays,
        // because 'b' sorts after ']'.
        keys_.erase(path);
        keys_.erase(keys_.lower_bound(path + '\\'), keys_.lower_bound(path + ']'));
    }

    // Takes name=data, with @ for the default value, which is stored under the empty name. The
    // caller has checked that section_ is set.
    void parseValue(std::string_view line)
    {
        std::optional<std::string> name;
        if (line.front() == '@') {
            name = std::string();
            line.remove_prefix(1);
        } else {
            name = takeQuoted(line);
        }
        line = vilkotti::trimmedBlanks(line);
        if (!name || !line.starts_with('='))
            return;
        line = vilkotti::trimmedBlanks(line.substr(1));
        // A bare minus sign deletes the value; a quoted "-" is ordinary text and does not match
        // here.
        if (line == "-") {
            section_->erase(toLower(*name));
            return;
        }
        // A repeated name replaces the earlier value, whatever its letter case. Data that cannot
        // be parsed leaves the earlier value in place.
        if (auto value = parseData(line))
            (*section_)[toLower(*name)] = std::move(*value);
    }

    std::optional<RegistryFile::Value> parseData(std::string_view data)
    {
        if (data.starts_with('"')) {
            auto text = takeQuoted(data);
            // takeQuoted has moved `data` past the closing quote, and only blanks may follow it.
            if (!text || !vilkotti::trimmedBlanks(data).empty())
                return std::nullopt;
            // The NUL is stored and counted, as queryValue promises for strings: "abc" takes 4
            // bytes.
            Bytes bytes(text->begin(), text->end());
            bytes.push_back(0);
            return RegistryFile::Value {kRegSz, std::move(bytes)};
        }
        if (data.starts_with("dword:")) {
            const auto number = parseHex(data.substr(6), 8);
            if (!number)
                return std::nullopt;
            // Lowest byte first, the order in which GetKeyValue puts a DWORD together again:
            // dword:0000000a is stored as 0A 00 00 00.
            Bytes bytes(4);
            for (std::size_t i = 0; i < 4; ++i)
                bytes[i] = static_cast<unsigned char>(*number >> (8 * i));
            return RegistryFile::Value {kRegDword, std::move(bytes)};
        }
        if (data.starts_with("hex"))
            return parseHexData(data.substr(3));
        return std::nullopt;
    }

    // After "hex": ":" or "(type):", then the bytes, continued on the next line after a
    // trailing backslash.
    std::optional<RegistryFile::Value> parseHexData(std::string_view data)
    {
        // Plain "hex:" is binary; "hex(2):" gives type 2, kRegExpandSz. The number in brackets is
        // itself hexadecimal, and types without a named constant are kept as they are.
        std::uint32_t type = kRegBinary;
        if (data.starts_with('(')) {
            const std::size_t close = data.find(')');
            const auto number = close == std::string_view::npos
                ? std::nullopt
                : parseHex(data.substr(1, close - 1), 8);
            if (!number)
                return std::nullopt;
            type = *number;
            data.remove_prefix(close + 1);
        }
        if (!data.starts_with(':'))
            return std::nullopt;
        std::string list(data.substr(1));
        std::string_view more;
        // The lines come from the reader that parse() uses, so parse() does not see them again.
        // "01,\" and "  02" join to "01,02". A backslash on the file's last line stays in the
        // list, and parseByteList then refuses it.
        while (!list.empty() && list.back() == '\\' && lines_.next(more)) {
            list.pop_back();
            list += vilkotti::trimmedBlanks(more);
        }
        auto bytes = parseByteList(list);
        if (!bytes)
            return std::nullopt;
        // A UTF-16 file (as registry editors export) spells strings in UTF-16, which the
        // ANSI call returns converted; other files spell them as they are stored.
        if (utf16File_ && isStringType(type)) {
            // Every NUL is converted like other characters, so terminators survive: 43 00 3A 00 00
            // 00 becomes the three bytes "C:" and NUL. The stored size is that of the converted
            // text.
            const std::string text = utf16leToUtf8(bytes->data(), bytes->size());
            bytes->assign(text.begin(), text.end());
        }
        return RegistryFile::Value {type, std::move(*bytes)};
    }

    LineReader lines_;
    bool utf16File_ = false;
    Keys keys_;
    // Points into keys_, whose map nodes stay where they are as other keys are added. Null when no
    // section is current.
    RegistryFile::Values* section_ = nullptr;
};

// The keys an export file's bytes hold, whichever byte order mark they start with.
Keys parseKeys(std::string_view bytes)
{
    if (bytes.starts_with(kUtf16Bom)) {
        // The converted text is a named local because the parser only views it while parsing; the
        // keys returned own their strings.
        const std::string text
            = utf16leToUtf8(reinterpret_cast<const unsigned char*>(bytes.data()) + kUtf16Bom.size(),
                bytes.size() - kUtf16Bom.size());
        return ExportParser(text, true).parse();
    }
    if (bytes.starts_with(kUtf8Bom))
        bytes.remove_prefix(kUtf8Bom.size());
    return ExportParser(bytes, false).parse();
}

// A key exists when it has a section or is the parent of one.
bool keyExists(const Keys& keys, const std::string& path)
{
    // With "r\a\b" as the only section, "r\a" exists too: the first entry not below "r\a\" starts
    // with it. The backslash in the prefix keeps "r\ab" from counting as a child of "r\a".
    if (keys.contains(path))
        return true;
    const std::string prefix = path + '\\';
    const auto child = keys.lower_bound(prefix);
    return child != keys.end() && child->first.starts_with(prefix);
}

} // namespace

RegistryFile::RegistryFile(std::filesystem::path file, FileTrust trust)
    : file_(std::move(file))
    , trust_(std::move(trust))
{
}

RegistryFile RegistryFile::fromText(std::string_view fileContents)
{
    RegistryFile registry;
    registry.keys_ = parseKeys(fileContents);
    return registry;
}

void RegistryFile::load()
{
    keys_.clear();
    // Whatever goes wrong (no memory for a huge file, say) leaves no keys, as a missing file.
    try {
        distrust_ = untrustedFile(file_, trust_);
        if (!distrust_.empty())
            return;
        if (const auto contents = readRegularFile(file_, kMaxFileBytes))
            keys_ = parseKeys(*contents);
    } catch (...) {
        keys_.clear();
    }
}

// `key` is set only on success. An unknown root is an invalid handle, while a malformed path is
// just not found.
RegistryStatus RegistryFile::openKey(RegistryRoot root, const std::string& path, Key& key)
{
    const auto* const rootName = std::find_if(kRootNames.begin(), kRootNames.end(),
        [root](const RootName& candidate) { return candidate.root == root; });
    if (rootName == kRootNames.end())
        return kErrorInvalidHandle;
    auto canonical = canonicalPath(rootName->name, path);
    if (!canonical)
        return kErrorFileNotFound;
    // The file is read afresh when no key is open, so edits to it show at the next lookup. While
    // one is open the keys stay as loaded, and open keys keep answering from the same contents.
    // Without a file, as after fromText, there is nothing to reload.
    if (!file_.empty() && openKeys_.empty())
        load();
    // The root keys always exist, with or without a section.
    if (!path.empty() && !keyExists(keys_, *canonical))
        return kErrorFileNotFound;
    // Numbers count up and are not handed out again after closeKey, so a closed key does not come
    // to mean another one.
    key = nextKey_++;
    openKeys_.emplace(key, std::move(*canonical));
    return kErrorSuccess;
}

RegistryStatus RegistryFile::queryValue(
    Key key, const std::string& name, std::uint32_t& type, unsigned char* data, std::uint32_t& size)
{
    const auto open = openKeys_.find(key);
    if (open == openKeys_.end())
        return kErrorInvalidHandle;
    // An open key may have no entry: a root without a section, or a key known only as the parent
    // of others. It has no values, so every name is not found.
    const auto entry = keys_.find(open->second);
    if (entry == keys_.end())
        return kErrorFileNotFound;
    const Values& values = entry->second;
    const auto value = values.find(toLower(name));
    if (value == values.end())
        return kErrorFileNotFound;
    type = value->second.type;
    const Bytes& bytes = value->second.data;
    const auto needed = static_cast<std::uint32_t>(bytes.size());
    // Compared before `size` is overwritten. A 1500-byte value asked for with size 1024 sets size
    // to 1500 and returns kErrorMoreData without touching the buffer; type is set in that case
    // too.
    const bool fits = needed <= size;
    size = needed;
    // A null buffer asks for type and size only, and succeeds whatever `size` held.
    if (data == nullptr)
        return kErrorSuccess;
    if (!fits)
        return kErrorMoreData;
    std::copy(bytes.begin(), bytes.end(), data);
    return kErrorSuccess;
}

// Closing a key twice, or one never opened, gives kErrorInvalidHandle. Once the last open key is
// closed, the next openKey reads the file again.
RegistryStatus RegistryFile::closeKey(Key key)
{
    return openKeys_.erase(key) == 1 ? kErrorSuccess : kErrorInvalidHandle;
}

} // namespace about
