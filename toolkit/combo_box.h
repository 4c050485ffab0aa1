// The editable combo box: its text part takes free text, and only its list chooses an item.
#pragma once

class QComboBox;

namespace toolkit {

// Stops the typed text from choosing an item: no completion as the user types, and no item
// found by the text when the typing ends (Return, Tab or a click elsewhere). Choosing from
// the list, by mouse or arrow keys, and setting the position from code still choose.
// Call after the box is editable; a new line edit would bring Qt's matching back.
void makeTextPartFree(QComboBox* box);

// Selects the whole text of the text part whenever the box gets the focus other than by a
// click into it (the window opening with the focus there, the focus coming back), as a native
// drop-down combo box does; Qt's selects it on Tab only.
void selectTextWithTheFocus(QComboBox* box);

// On Windows a drop-down combo box is as tall as its font makes it, whatever height it was
// given: the text's cell and 8 device pixels of edges (21 pixels for the classic font at
// 96 DPI, 24 at 120, 28 at 144). Qt's keeps the given height, scaled (26 and 32 pixels at 120
// and 144 DPI). Elsewhere the box keeps its height.
void keepTheSystemHeight(QComboBox* box);

} // namespace toolkit
