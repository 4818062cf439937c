#pragma once
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace modista {

// Control characters have no place in the factory's texts, and a NUL would
// cut a statement short on the server: edit boxes refuse them as typed or
// pasted, with a message. A multi-line box keeps tabs and line breaks.
bool hasControlChars(const QString &text, bool multiLine);
inline const QString kControlCharsRefused =
    QStringLiteral("输入的内容含有不可见的控制字符（如 NUL），已拒绝这次输入，请重新输入。");

// Idempotent; a box with a validator of its own (a number, a date) keeps it.
void guardTextEntry(QLineEdit *edit);
void guardTextEntry(QPlainTextEdit *edit);
// Every edit box under root.
void guardTextEntries(QWidget *root);

} // namespace modista
