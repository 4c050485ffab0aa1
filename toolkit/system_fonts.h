// The system's own fonts where Windows uses them rather than the window's: message boxes, the
// menu bar and its menus, tooltips.
#pragma once

class QWidget;

namespace toolkit {

// Keeps the system's message and menu fonts sans serif: where the face the system names is
// missing (a Wine prefix without Windows' fonts names "MS Shell Dlg" and GDI draws a serif
// face for it), a sans-serif face of the same size stands in. Call once, after the QApplication
// exists. Does nothing where the toolkit's own fonts are in use.
void keepSystemFontsSansSerif();

// Gives a window's menu bar the system's menu font, which it would otherwise inherit from the
// window. Windows only; elsewhere the menu bar keeps the window's font.
void useSystemMenuFont(QWidget* window);

} // namespace toolkit
