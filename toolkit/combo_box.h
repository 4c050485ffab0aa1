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

} // namespace toolkit
