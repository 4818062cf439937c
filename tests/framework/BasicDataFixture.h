#pragma once
#include "Areas.h"
#include "Workstation.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// QString in test messages as text, not as bytes.
[[maybe_unused]] static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace modista::test {

// Every built module installed, the administrator logged in, on each back end.
class BasicDataTest : public WorkstationTest {
protected:
    void SetUp() override { startWorkstation(builtinModules()); }
    void setRights(const QString &formId, const char *flags, int value)
    {
        QStringList sets;
        for (const QString &f : QString::fromLatin1(flags).split(QLatin1Char(',')))
            sets << f + QStringLiteral("=?");
        QVariantList params;
        for (int i = 0; i < sets.size(); ++i)
            params << value;
        params << formId;
        db().exec(QStringLiteral("update QX set %1 where UserID='admin' and FormID=?").arg(sets.join(QLatin1Char(','))),
                  params);
    }
};

// Types text into a widget: ASCII as key presses, Chinese as an input
// method commits it.
inline void typeText(QWidget *w, const QString &text)
{
    for (QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClicks(w, QString(ch));
        } else {
            QInputMethodEvent e;
            e.setCommitString(QString(ch));
            QApplication::sendEvent(w, &e);
        }
    }
}

inline const QString kMsgNoRight = QStringLiteral("很抱歉，你并没有操作此功能的权限。");
inline const QString kMsgExists = QStringLiteral("单号/编号/名称已经存在。");

} // namespace modista::test
