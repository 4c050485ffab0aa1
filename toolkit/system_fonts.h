// The system's own fonts where Windows uses them rather than the window's (message boxes, the
// menu bar and its menus, tooltips), and the window fonts' ink at the edges of wrapped labels.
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

// Indents a window's paragraphs (wrapped, left-aligned labels of more than one line) by a pixel
// where an outline face stands in for the classic raster font: GDI draws the hinted "t" of
// Liberation Sans at 11 px a pixel left of the pen (and reports no such bearing), so a line
// starting with it would lose that ink. The raster font draws nothing left of it. Windows only.
void keepLeftInkInWrappedLabels(QWidget* window);

} // namespace toolkit
