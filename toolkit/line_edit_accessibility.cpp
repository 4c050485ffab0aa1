// The line edit's accessible interface: Qt's reading of a line edit, with one attribute run
// over the whole text.
#include "toolkit/line_edit_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>

namespace toolkit {

#if QT_CONFIG(accessibility)
namespace {

// Answers accessibility queries about a line edit by asking the live widget each time, so this
// object keeps no copy of the text that could go stale. installLineEditAccessibility registers
// lineEditInterface as a factory, the factory wraps a QLineEdit, and interface_cast hands out the
// text and editing sides of the same object. The value goes through text(type), which may give a
// mask, while reads by offset give characters only in Normal echo mode. Edits and cursor moves go
// back through the widget's own setters.
class LineEditAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface
{
public:
    explicit LineEditAccessible(QLineEdit* box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    {
        // Qt reports the objects connected to these signals as controlled by this box.
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The caller gets a void pointer, so each cast must pick the matching base first: with
        // several bases, a plain `this` would point at the wrong one.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        QString text;
        if (type == QAccessible::Value) {
            // "root" reads as "root" in Normal mode and as "****" in the password modes; NoEcho
            // leaves the text empty here.
            if (box()->echoMode() == QLineEdit::Normal)
                text = box()->text();
            else if (box()->echoMode() != QLineEdit::NoEcho)
                text = QString(box()->text().size(), u'*');
        }
        if (text.isEmpty())
            text = QAccessibleWidget::text(type);
        if (text.isEmpty() && type == QAccessible::Description)
            text = box()->placeholderText();
        return text;
    }

    void setText(QAccessible::Text type, const QString& text) override
    {
        if (type != QAccessible::Value) {
            QAccessibleWidget::setText(type, text);
            return;
        }
        // The validator takes the text by reference and may rewrite it, so it gets a copy, and
        // that copy is what is set. An Intermediate result is refused like an Invalid one, because
        // setText itself does not consult the validator.
        QString accepted = text;
        int position = 0;
        if (box()->validator()
            && box()->validator()->validate(accepted, position) != QValidator::Acceptable)
            return;
        box()->setText(accepted);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = box()->isReadOnly();
        // True for each echo mode but Normal, the same test as hidesText().
        state.passwordEdit = box()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }

    // A line edit has one look for all of its text: one run, from its start to its end.
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // The text itself: none of a password box's, as in Qt.
    QString text(int startOffset, int endOffset) const override
    {
        // Offsets 1 and 3 of "root" give "oo". Reversed offsets must stop here: 3 and 2 would make
        // a length of -1, which mid() takes as "up to the end".
        if (startOffset > endOffset || hidesText())
            return {};
        return box()->text().mid(startOffset, endOffset - startOffset);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
        int* endOffset) const override
    {
        if (hidesText())
            return noText(startOffset, endOffset);
        // The base class finds the boundaries from this object's text and character count, so only
        // the cursor offset has to be resolved first.
        return QAccessibleTextInterface::textBeforeOffset(
            atCursor(offset), boundary, startOffset, endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
        int* endOffset) const override
    {
        if (hidesText())
            return noText(startOffset, endOffset);
        return QAccessibleTextInterface::textAfterOffset(
            atCursor(offset), boundary, startOffset, endOffset);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
        int* endOffset) const override
    {
        if (hidesText())
            return noText(startOffset, endOffset);
        return QAccessibleTextInterface::textAtOffset(
            atCursor(offset), boundary, startOffset, endOffset);
    }

    int characterCount() const override { return int(box()->text().size()); }

    // Measured from the cursor, the one place whose rectangle a line edit tells (Qt pads the
    // caret's rectangle evenly on both sides of it), along the text it shows.
    QRect characterRect(int offset) const override
    {
        // The displayed text, not the real one: a password box is measured by its mask characters,
        // which differ in width from what was typed.
        const QString shown = box()->displayText();
        if (offset < 0 || offset >= shown.size())
            return {};
        const QFontMetrics metrics(box()->font());
        const QRect caret = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // Caret centre, plus the width up to the offset, minus the width up to the cursor. With
        // characters 8 wide, the cursor at 3 and the caret's centre at 30, offset 1 lies at 30 + 8
        // - 24 = 14. Starting from the caret takes in any sideways scrolling.
        const int x = caret.x() + caret.width() / 2 + metrics.horizontalAdvance(shown.left(offset))
            - metrics.horizontalAdvance(shown.left(box()->cursorPosition()));
        const QRect character(
            x, caret.y(), metrics.horizontalAdvance(shown.mid(offset, 1)), metrics.height());
        // Assistive tools work in screen coordinates; offsetAtPoint() maps the other way.
        return character.translated(box()->mapToGlobal(QPoint(0, 0)));
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }

    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }

    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // A line edit has at most one selection, so index 0 is the only one that can exist; others
        // report the empty range 0 to 0.
        if (selectionIndex != 0)
            return;
        *startOffset = box()->selectionStart();
        *endOffset = *startOffset + int(box()->selectedText().size());
    }

    // Replaces the current selection, as there is no room for a second.
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }

    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            box()->deselect();
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // Qt wants a start and a length: 2 to 5 becomes start 2, length 3.
        if (selectionIndex == 0)
            box()->setSelection(startOffset, endOffset - startOffset);
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // Moving the cursor is what scrolls the box. The end comes first so that the start, set
        // last, is surely in view when the range is wider than the box. The cursor stays at
        // startIndex.
        box()->setCursorPosition(endIndex);
        box()->setCursorPosition(startIndex);
    }

    void deleteText(int startOffset, int endOffset) override
    {
        // The edit is made on a copy and set back whole, so setText leaves the cursor at the end
        // and starts a new undo history. The two methods below work the same way.
        box()->setText(box()->text().remove(startOffset, endOffset - startOffset));
    }

    void insertText(int offset, const QString& text) override
    {
        box()->setText(box()->text().insert(offset, text));
    }

    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        box()->setText(box()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    // The cast holds because the constructor accepts nothing but a QLineEdit.
    QLineEdit* box() const { return static_cast<QLineEdit*>(widget()); }
    bool hidesText() const { return box()->echoMode() != QLineEdit::Normal; }
    // An offset of -2 stands for the cursor; other values pass unchanged.
    int atCursor(int offset) const { return offset == -2 ? cursorPosition() : offset; }

    static QString noText(int* startOffset, int* endOffset)
    {
        *startOffset = *endOffset = -1;
        return {};
    }
};

// Returning null lets Qt go on to the next factory. Qt asks with the class names up the
// inheritance chain, so a subclass of QLineEdit arrives here under that name too.
QAccessibleInterface* lineEditInterface(const QString& className, QObject* object)
{
    // The spin box's line edit is read through its box, as in Qt.
    if (className != QLatin1String("QLineEdit")
        || object->objectName() == QLatin1String("qt_spinbox_lineedit"))
        return nullptr;
    auto* box = qobject_cast<QLineEdit*>(object);
    return box ? new LineEditAccessible(box) : nullptr;
}

} // namespace

void installLineEditAccessibility()
{
    // Installed after Qt's own widget factory, so it is asked first.
    QAccessible::installFactory(&lineEditInterface);
}
#else
void installLineEditAccessibility() { }
#endif

} // namespace toolkit
