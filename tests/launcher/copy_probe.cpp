// Starts an update in the folder given as argv[1], reports the temporary file
// once part of the program has been copied, then hangs until it is killed.
#include "UpdateJob.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    modista::LauncherSettings s;
    if (!modista::LauncherSettings::load(QString::fromLocal8Bit(argv[1]), &s))
        return 3;
    modista::UpdateJob job(s, 64 * 1024);
    while (QFileInfo(job.tempFileName()).size() == 0)
        if (!job.step())
            return 4; // finished or failed before the copy was under way
    std::printf("%s\n", qPrintable(job.tempFileName()));
    std::fflush(stdout);
    for (;;)
        pause();
}
