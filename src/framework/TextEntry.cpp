/*
 * Keeps control characters out of edit boxes. A single-line box gets a validator that refuses any
 * edit containing one; after the edit, a queued check shows the warning only if the box's text is
 * clean, meaning the box undid the edit. A multi-line box strips such characters on each text
 * change made while it has focus, then puts the cursor back and queues the same warning. A dynamic
 * property marks each guarded box, so later calls on it do nothing.
 */
#include "TextEntry.h"
#include "Prompter.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QValidator>

namespace modista {

namespace {

// Needed besides the validator check because a multi-line box has no validator to test.
const char *const kGuarded = "modistaTextGuard";

// Both guards reach this through a queued call, so the warning appears after the edit has been
// handled.
void tellRefused()
{
    prompter().message(QStringLiteral("温馨提示"), kControlCharsRefused, Prompter::Icon::Warning, Prompter::Buttons::Ok);
}

// Refuses an edit that brings in a control character. Text set by the
// program is not the user's typing: the box keeps it and says nothing.
class PlainTextValidator : public QValidator {
public:
    explicit PlainTextValidator(QLineEdit *edit) : QValidator(edit), m_edit(edit) {}

    // Pasting "a\0b" into "xy" returns Invalid, the box keeps "xy", and the queued check then
    // finds "xy" clean and warns once.
    State validate(QString &input, int &) const override
    {
        if (!hasControlChars(input, false))
            return Acceptable;
        // Several validate calls during one edit queue only one check.
        if (!m_pending) {
            m_pending = true;
            // told once the edit is over; only an edit the box undid was the user's
            QMetaObject::invokeMethod(
                const_cast<PlainTextValidator *>(this),
                [this] {
                    m_pending = false;
                    // The guarded pointer covers a box destroyed before the queued call runs.
                    if (m_edit && !hasControlChars(m_edit->text(), false))
                        tellRefused();
                },
                Qt::QueuedConnection);
        }
        return Invalid;
    }

private:
    QPointer<QLineEdit> m_edit;
    mutable bool m_pending = false;
};

} // namespace

// Other_Control covers U+0000–U+001F and U+007F–U+009F, so "a\tb" counts for a single-line box but
// not for a multi-line one.
bool hasControlChars(const QString &text, bool multiLine)
{
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            continue;
        if (multiLine && (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            continue;
        return true;
    }
    return false;
}

void guardTextEntry(QLineEdit *edit)
{
    // A line edit holds one validator, so a number or date validator already set is left in place.
    if (!edit || edit->validator() || edit->property(kGuarded).toBool())
        return;
    edit->setProperty(kGuarded, true);
    edit->setValidator(new PlainTextValidator(edit));
}

void guardTextEntry(QPlainTextEdit *edit)
{
    if (!edit || edit->property(kGuarded).toBool())
        return;
    edit->setProperty(kGuarded, true);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
        const QString text = edit->toPlainText();
        // Text changed while the box lacks focus is left alone; the second textChanged raised by
        // setPlainText finds clean text and returns.
        if (!edit->hasFocus() || !hasControlChars(text, true))
            return;
        QString kept;
        for (const QChar c : text)
            if (!hasControlChars(QString(c), true))
                kept += c;
        const int at = edit->textCursor().position();
        edit->setPlainText(kept);
        QTextCursor cursor = edit->textCursor();
        // Cursor at 4 in "ab\0c" lands at min(4, 3) = 3 in "abc".
        cursor.setPosition(std::min(at, int(kept.size())));
        edit->setTextCursor(cursor);
        QMetaObject::invokeMethod(edit, &tellRefused, Qt::QueuedConnection);
    });
}

// Only boxes that exist at call time are guarded; findChildren searches the whole subtree.
void guardTextEntries(QWidget *root)
{
    if (!root)
        return;
    for (QLineEdit *e : root->findChildren<QLineEdit *>())
        guardTextEntry(e);
    for (QPlainTextEdit *e : root->findChildren<QPlainTextEdit *>())
        guardTextEntry(e);
}

} // namespace modista
