/*
 * Runs the start window as a chain of timers in which each step stops its own timer and starts the
 * next, so at most one step timer runs at a time. waitForConfig polls until Server.ini loads, or
 * launches at once when there is no ini but a packaged folder is set. check shows the check lines
 * and compares the two executables. decide either starts an UpdateJob, advanced by a zero-interval
 * timer, or announces that there is no update. launchAndClose starts the program and closes.
 * closeEvent stops every timer, drops any unfinished job and emits finished at most once.
 */
#include "GatepostForm.h"

#include "ServerConfig.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace modista {

bool GatepostTimings::parse(const QString &text, GatepostTimings *out)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    int v[4];
    // All four numbers are checked before *out is assigned, so a rejected text leaves *out as it
    // was. For example, " 10, 20 ,30,40" gives waitConfig 10, check 20, decide 30 and launch 40,
    // while "10,20,30" or "10,0,30,40" is rejected.
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        // trimmed() allows spaces around each number, but text such as "9x", zero or a negative
        // value fails.
        if (!ok || v[i] <= 0)
            return false;
    }
    *out = {v[0], v[1], v[2], v[3]};
    return true;
}

namespace {

QTimer *makeTimer(QObject *parent, int interval)
{
    // The timer repeats; each step stops its own timer when it runs, so it fires once per stage.
    auto *t = new QTimer(parent);
    t->setInterval(interval);
    return t;
}

QLabel *makeLine(QWidget *parent, const QString &text, const char *role)
{
    // Object names ending in "En" or "Zh" pick their font through the `$=` attribute selectors in
    // the form's style sheet. The lines start hidden, and the steps show them.
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(role));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    l->hide();
    return l;
}

} // namespace

GatepostForm::GatepostForm(const QString &appFolder, GatepostTimings timings, QWidget *parent, const QString &packagedFolder)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window), m_appFolder(withTrailingSlash(appFolder)),
      m_packagedFolder(packagedFolder), m_timings(timings)
{
    setWindowTitle(QStringLiteral("Gatepost"));
    setFixedSize(576, 267);
    setObjectName(QStringLiteral("gatepost"));
    setStyleSheet(QStringLiteral(
        "#gatepost { background: #f3f6fa; border: 1px solid #1d3b5e; }"
        "#welcome { background: #1d3b5e; color: white; font-size: 17px; padding: 14px; }"
        "QLabel[objectName$=\"En\"] { color: #4a5a6c; font-size: 13px; }"
        "QLabel[objectName$=\"Zh\"] { color: #1d3b5e; font-size: 16px; font-weight: bold; }"
        "QProgressBar { border: none; border-top: 1px solid #c9d3df; background: #e3e9f0; }"
        "QProgressBar::chunk { background: #2f7dd1; }"));

    m_welcome = new QLabel(QStringLiteral("欢迎使用 Modista 服装生产管理系统"), this);
    m_welcome->setObjectName(QStringLiteral("welcome"));
    m_welcome->setAlignment(Qt::AlignCenter);

    m_checkEn = makeLine(this, QStringLiteral("Please Wait ,Prepare the Updates from your Software"), "checkEn");
    m_checkZh = makeLine(this, QStringLiteral("请稍后，将进行更新检测"), "checkZh");
    m_updateEn = makeLine(this, QStringLiteral("Please Wait  ,It's Updating Now"), "updateEn");
    m_updateZh = makeLine(this, QStringLiteral("请稍后，进行程序更新"), "updateZh");

    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(14);

    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(28, 12, 28, 12);
    lines->setSpacing(6);
    lines->addStretch();
    for (QLabel *l : {m_checkEn, m_checkZh, m_updateEn, m_updateZh})
        lines->addWidget(l);
    lines->addStretch();

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(1, 1, 1, 1);
    root->setSpacing(0);
    root->addWidget(m_welcome);
    root->addLayout(lines, 1);
    root->addWidget(m_bar);

    // Centres the window in the primary screen's available area; with no screen it keeps its
    // default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_timer1 = makeTimer(this, timings.waitConfig);
    m_timer2 = makeTimer(this, timings.check);
    m_timer3 = makeTimer(this, timings.decide);
    m_timer4 = makeTimer(this, timings.launch);
    // An interval of 0 fires on each pass of the event loop, so the copy runs in chunks and the
    // window can paint between them.
    m_copyTimer = makeTimer(this, 0);
    connect(m_timer1, &QTimer::timeout, this, &GatepostForm::waitForConfig);
    connect(m_timer2, &QTimer::timeout, this, &GatepostForm::check);
    connect(m_timer3, &QTimer::timeout, this, &GatepostForm::decide);
    connect(m_timer4, &QTimer::timeout, this, &GatepostForm::launchAndClose);
    connect(m_copyTimer, &QTimer::timeout, this, &GatepostForm::copyStep);
    // Only the first stage starts here; the rest are started by the stage before them.
    m_timer1->start();
}

GatepostForm::~GatepostForm() = default;

QString GatepostForm::statusText() const
{
    QStringList shown;
    // isVisibleTo(this) counts labels shown within the form even while the form itself is hidden,
    // so the text can be read before show().
    for (const QLabel *l : {m_welcome, m_checkEn, m_checkZh, m_updateEn, m_updateZh})
        if (l->isVisibleTo(this))
            shown << l->text();
    return shown.join(QLatin1Char('\n'));
}

int GatepostForm::progress() const
{
    return m_bar->value();
}

void GatepostForm::waitForConfig()
{
    const QString ini = joinPath(m_appFolder, QString::fromLatin1(kServerIni));
    // With no Server.ini but a packaged folder, the packaged program is started at once under the
    // name "modista". sourceFolder stays empty, so no update is attempted.
    if (!QFileInfo::exists(ini) && !m_packagedFolder.isEmpty()) {
        // nobody else writes it: the packaged program's first start does
        m_settings.appFolder = m_appFolder;
        m_settings.exeName = QStringLiteral("modista");
        m_settings.packagedFolder = m_packagedFolder;
        qInfo("gatepost: no %s yet, starting the first start", qPrintable(ini));
        launchAndClose();
        return;
    }
    // A missing or unreadable ini leaves the timer running, so it is polled again. m_toldWaiting
    // limits the log line to the first miss.
    if (!QFileInfo::exists(ini) || !LauncherSettings::load(m_appFolder, &m_settings)) {
        if (!m_toldWaiting)
            qInfo("gatepost: waiting for %s", qPrintable(ini));
        m_toldWaiting = true;
        return;
    }
    // load() does not fill packagedFolder, so it is set again after each successful load.
    m_settings.packagedFolder = m_packagedFolder;
    m_timer1->stop();
    m_timer2->start();
}

void GatepostForm::check()
{
    m_timer2->stop();
    m_checkEn->show();
    m_checkZh->show();
    // The comparison is made while the check lines are visible. Its result is held until decide
    // runs one interval later.
    m_needUpdate = needUpdate(m_settings);
    m_timer3->start();
}

void GatepostForm::decide()
{
    m_timer3->stop();
    m_checkEn->hide();
    m_checkZh->hide();
    m_updateEn->show();
    m_updateZh->show();
    if (m_needUpdate) {
        // The job copies m_settings, and copyStep advances it.
        m_job = std::make_unique<UpdateJob>(m_settings);
        m_copyTimer->start();
        return;
    }
    setUpdatingLines(QStringLiteral("It has no Info For Update ，Let Us GO！"),
                     QStringLiteral("没有更新信息，即将登陆系统！"));
    m_timer4->start();
}

void GatepostForm::copyStep()
{
    const bool more = m_job->step();
    // The bar shows 0–99 while copying, then 100 on success or 0 on failure.
    m_bar->setValue(m_job->percent());
    if (more)
        return;
    m_copyTimer->stop();
    // The result is copied out before the job is destroyed.
    const UpdateResult r = m_job->result();
    m_job.reset();
    if (r.replaced()) {
        qInfo("gatepost: updated %s", qPrintable(m_settings.localExe()));
        launchAndClose();
        return;
    }
    qWarning("gatepost: update not installed: %s (%s)", qPrintable(r.english()), qPrintable(r.detail));
    setUpdatingLines(QStringLiteral("Update not installed: %1. Starting the current version.").arg(r.english()),
                     QStringLiteral("未能更新：%1，启动原程序").arg(r.chinese()));
    // Long enough to read the reason before the program covers the window.
    m_timer4->start(3 * m_timings.launch);
}

void GatepostForm::launchAndClose()
{
    m_timer4->stop();
    // Stored before close() so that closeEvent reports it through finished.
    m_launched = startProgram(m_settings.localExe(), m_appFolder);
    if (!m_launched)
        qWarning("gatepost: cannot start %s", qPrintable(m_settings.localExe()));
    close();
}

void GatepostForm::setUpdatingLines(const QString &english, const QString &chinese)
{
    m_updateEn->setText(english);
    m_updateZh->setText(chinese);
}

void GatepostForm::closeEvent(QCloseEvent *event)
{
    for (QTimer *t : {m_timer1, m_timer2, m_timer3, m_timer4, m_copyTimer})
        t->stop();
    // Dropping the job removes its temporary copy before any rename.
    m_job.reset(); // an unfinished copy is discarded; the local program stays as it was
    QWidget::closeEvent(event);
    // Closing can happen more than once, for example Esc and then a pending launch; m_finished
    // keeps finished to a single emission.
    if (!m_finished) {
        m_finished = true;
        emit finished(m_launched);
    }
}

void GatepostForm::keyPressEvent(QKeyEvent *event)
{
    // The window has no frame, so Esc is the way out while it waits.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace modista
