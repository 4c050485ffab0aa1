// Elsewhere than Windows the style's own fonts stay as they are.
#include "toolkit/system_fonts.h"

namespace toolkit {

void keepSystemFontsSansSerif() { }

void useSystemMenuFont(QWidget* /*window*/) { }

void keepLeftInkInWrappedLabels(QWidget* /*window*/) { }

} // namespace toolkit
