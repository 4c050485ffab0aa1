// The line limit that the terminal, console and pipe readers of every platform share, and the
// terminal's line editing.
#include "startup/os/secret_input.h"

namespace password_os {

LineGatherer::Step LineGatherer::add(char c)
{
    sawAnything_ = true;
    if (c == '\n') {
        pendingReturn_ = false;
        return Step::LineEnded;
    }
    if (pendingReturn_) {
        // A carriage return inside the line is part of it (and refused later as a control
        // character); only one before the line feed is a line end.
        pendingReturn_ = false;
        if (keep('\r') == Step::TooLong)
            return Step::TooLong;
    }
    if (c == '\r') {
        pendingReturn_ = true;
        return Step::More;
    }
    return keep(c);
}

LineGatherer::Step LineGatherer::keep(char c)
{
    // Every byte but a UTF-8 continuation byte starts a character.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
        ++characters_;
    if (characters_ > kMaxPasswordCharacters || line_.view().size() >= kMaxPasswordBytes)
        return Step::TooLong;
    line_.push(c);
    return Step::More;
}

TerminalLineEditor::Step TerminalLineEditor::add(char c)
{
    const int key = static_cast<unsigned char>(c);
    const auto eraseOne = [this] {
        line_.eraseLastCharacter();
        if (characters_ > 0) // stray continuation bytes were never counted
            --characters_;
    };
    if (c == '\n' || c == '\r')
        return Step::LineEnded;
    if (key == keys_.endOfFile) {
        // As in canonical mode on an empty line; within a line it is ignored.
        return line_.empty() ? Step::InputEnded : Step::More;
    }
    if (key == keys_.erase) {
        if (!line_.empty())
            eraseOne();
        return Step::More;
    }
    if (key == keys_.wordErase) {
        while (!line_.empty() && line_.view().back() == ' ')
            eraseOne();
        while (!line_.empty() && line_.view().back() != ' ')
            eraseOne();
        return Step::More;
    }
    if (key == keys_.kill) {
        line_.clear();
        characters_ = 0;
        return Step::More;
    }
    if ((key & 0xC0) != 0x80)
        ++characters_;
    if (characters_ > kMaxPasswordCharacters || line_.view().size() >= kMaxPasswordBytes)
        return Step::TooLong;
    line_.push(c);
    return Step::More;
}

std::string codePageHint(unsigned consoleCodePage)
{
    constexpr unsigned kUtf8CodePage = 65001;
    if (consoleCodePage == 0 || consoleCodePage == kUtf8CodePage)
        return {};
    return "Standard input must be UTF-8, and this console's code page is "
        + std::to_string(consoleCodePage)
        + ": run chcp 65001 before the command, or type the password at its prompt.";
}

} // namespace password_os
