#pragma once
#include <QString>

namespace modista {

// Every message box, input box and file dialog goes through here, so tests
// can answer them from a script and the real program shows real dialogs.
class Prompter {
public:
    enum class Icon { Information, Warning, Error, Question };
    enum class Buttons { Ok, OkCancel, YesNoCancel, YesNo };
    // Answer codes as the message catalogue reports them.
    static constexpr int Ok = 1, Cancel = 2, Yes = 6, No = 7;

    virtual ~Prompter() = default;
    virtual int message(const QString &caption, const QString &text, Icon icon, Buttons buttons) = 0;
    // false when cancelled
    virtual bool inputText(const QString &caption, const QString &prompt, QString *text, bool password = false) = 0;
    // empty when cancelled
    virtual QString saveFileName(const QString &caption, const QString &filter, const QString &dir = {}) = 0;
    virtual QString openFileName(const QString &caption, const QString &filter, const QString &dir = {}) = 0;
};

// The process-wide prompter; the widget one unless replaced.
Prompter &prompter();
// Replaces it (nullptr goes back to the widget prompter); returns the previous.
Prompter *setPrompter(Prompter *p);

} // namespace modista
