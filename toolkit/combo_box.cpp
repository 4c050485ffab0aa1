// The editable combo box's free text part.
#include "toolkit/combo_box.h"

#include <QComboBox>
#include <QLineEdit>

namespace toolkit {

void makeTextPartFree(QComboBox* box)
{
    QLineEdit* text = box->lineEdit();
    if (!text)
        return;
    // The completer fills in the rest of an item as the user types ("a" becomes the first
    // item) and selects it on Return.
    box->setCompleter(nullptr);
    // When the editing ends, the box looks for an item with the typed text (ignoring case,
    // while it had a completer) and makes it current. These are the box's own connections to
    // its line edit; the text and edit signals it forwards stay.
    QObject::disconnect(text, &QLineEdit::editingFinished, box, nullptr);
    QObject::disconnect(text, &QLineEdit::returnPressed, box, nullptr);
}

} // namespace toolkit
