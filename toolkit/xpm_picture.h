// Pictures compiled into the program as XPM data (an .xpm file is C source), read directly.
#pragma once

#include <QImage>

namespace toolkit {

// The picture that the lines of an XPM file describe. The program's pictures, one character a
// pixel and each colour #RRGGBB or None, are read here, without Qt's image readers: before the
// sign-in shows, those would look through the image format plugins and read the text about a
// hundred times slower. Any other XPM goes to Qt's own reader.
QImage xpmPicture(const char* const* xpm);

} // namespace toolkit
