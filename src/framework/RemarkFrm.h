#pragma once
#include <QDialog>

class QTextEdit;

namespace modista {

// The writing rules of the help notes.
QString helpRulesText();
// What the help window shows before a note is opened.
QString helpDesignText();

class TRemarkForm : public QDialog {
    Q_OBJECT
public:
    explicit TRemarkForm(QWidget *parent = nullptr);
    QTextEdit *text() const { return m_text; }

private:
    QTextEdit *m_text;
};

} // namespace modista
