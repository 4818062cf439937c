/*
 * Supplies the dialog implementation used when no other prompter is set: a widget-based one that
 * turns each request into a modal Qt dialog over the active window. prompter() hands out whichever
 * prompter is current, and setPrompter swaps it without taking ownership. The caller therefore
 * keeps the replacement alive for as long as it is set.
 */
#include "Prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace modista {

namespace {

class WidgetPrompter : public Prompter {
public:
    // Builds a modal message box and maps the icon and button set onto Qt's. It puts Chinese
    // labels on the buttons shown and translates the pressed button into the catalogue's answer
    // codes.
    int message(const QString &caption, const QString &text, Icon icon, Buttons buttons) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(caption);
        box.setText(text);
        switch (icon) {
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Error: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        }
        switch (buttons) {
        case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        }
        if (auto *b = box.button(QMessageBox::Ok)) b->setText(QStringLiteral("确定"));
        if (auto *b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("取消"));
        if (auto *b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("是"));
        if (auto *b = box.button(QMessageBox::No)) b->setText(QStringLiteral("否"));
        // Any result other than Ok, Yes or No counts as Cancel.
        switch (box.exec()) {
        case QMessageBox::Ok: return Ok;
        case QMessageBox::Yes: return Yes;
        case QMessageBox::No: return No;
        default: return Cancel;
        }
    }

    bool inputText(const QString &caption, const QString &prompt, QString *text, bool password) override
    {
        bool ok = false;
        // *text is the initial value and is replaced only when the user confirms, so a cancel
        // leaves it unchanged; text must not be null.
        const QString r = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                                password ? QLineEdit::Password : QLineEdit::Normal, *text, &ok);
        if (ok)
            *text = r;
        return ok;
    }

    QString saveFileName(const QString &caption, const QString &filter, const QString &dir) override
    {
        // Qt returns an empty string when the dialog is cancelled, which is what the interface
        // promises.
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, dir, filter);
    }

    QString openFileName(const QString &caption, const QString &filter, const QString &dir) override
    {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
    }
};

WidgetPrompter s_widgetPrompter;
Prompter *s_current = nullptr;

} // namespace

Prompter &prompter()
{
    // A null s_current, the state at start and after setPrompter(nullptr), falls back to the
    // widget prompter.
    return s_current ? *s_current : s_widgetPrompter;
}

Prompter *setPrompter(Prompter *p)
{
    Prompter *old = s_current;
    s_current = p;
    return old;
}

} // namespace modista
