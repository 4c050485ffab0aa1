// The line limit that the terminal, console and pipe readers of every platform share.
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

} // namespace password_os
