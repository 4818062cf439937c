// The client's event loop with its guard, and a slot that throws: the
// program must report the failure and carry on to its normal end.
#include "Database.h"
#include "GuardedApplication.h"
#include "MessageCatalogue.h"
#include "Prompter.h"

#include <QTimer>
#include <cstdio>
#include <stdexcept>

using namespace modista;

namespace {

// Prints every message instead of showing it.
class PrintingPrompter : public Prompter {
public:
    int message(const QString &, const QString &text, Icon, Buttons) override
    {
        std::printf("%s\n", text.toUtf8().constData());
        std::fflush(stdout);
        return Ok;
    }
    bool inputText(const QString &, const QString &, QString *, bool) override { return false; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
};

[[noreturn]] void fail(const QString &kind)
{
    if (kind == QLatin1String("db"))
        throw DbError(QStringLiteral("relation \"nope\" does not exist"));
    if (kind == QLatin1String("connection"))
        throw DbError(QStringLiteral("server closed the connection unexpectedly"), DbError::Kind::Connection);
    if (kind == QLatin1String("rule"))
        throw RuleError(Msg::NoRight);
    throw std::runtime_error("something else");
}

} // namespace

int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv, ShowUncaught);
    PrintingPrompter printing;
    setPrompter(&printing);
    const QString kind = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    QTimer::singleShot(0, &app, [kind] { fail(kind); });
    QTimer::singleShot(20, &app, [] {
        std::printf("still running\n");
        QCoreApplication::exit(0);
    });
    return app.exec();
}
