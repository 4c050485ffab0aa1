// The editable combo box's free text part.
#include "toolkit/combo_box.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace toolkit {
namespace {

// Watches the box itself: it hands its focus events to its line edit directly, past any filter.
class SelectOnFocus final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn
            || static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            return false;
        // After the box's own handling, which may place the cursor.
        QPointer<QLineEdit> text = static_cast<QComboBox*>(watched)->lineEdit();
        QTimer::singleShot(0, text, [text] {
            if (text && text->hasFocus())
                text->selectAll();
        });
        return false;
    }
};

} // namespace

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

void selectTextWithTheFocus(QComboBox* box)
{
    box->installEventFilter(new SelectOnFocus(box));
}

void keepTheSystemHeight(QComboBox* box)
{
#ifdef Q_OS_WIN
    const qreal ratio = box->devicePixelRatioF();
    const qreal cell = std::round(QFontMetricsF(box->font()).height() * ratio);
    box->setFixedHeight(int(std::lround((cell + 8) / ratio)));
#else
    Q_UNUSED(box);
#endif
}

} // namespace toolkit
