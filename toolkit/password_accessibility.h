// What assistive tools learn of a password box: its mask, never its characters.
#pragma once

namespace toolkit {

// Puts a filter in front of the accessibility update handler in force (the platform's bridge
// to screen readers when there is none). Text events of a password box then pass on with each
// character replaced by "*": Qt's line edit puts the typed characters into its insert and
// remove events even in password mode, and the Linux bridge reads them out. Calling it again
// puts the filter in front of whatever handler is in force then.
void maskPasswordsForAssistiveTools();

} // namespace toolkit
