/*
 * A documentation window with a category box and a topic list on the left, and on the right a
 * title and rich-text editor holding one note file per topic. initialise runs once, on the first
 * show or the first OpenTopic. It settles the note folder, fills the categories from FormStyle and
 * lists code "000". A double-click on a topic, or OpenTopic, sets m_key. OpenExecute then turns
 * the key into a path under m_folder, and loadNote renders that file into the editor. setBrowsing
 * switches between read-only browsing and editing; editing disables the left panel, so the topic
 * cannot change until SaveExecute or CancleExecute returns to browsing.
 */
#include "HelpFrm.h"
#include "Database.h"
#include "HelpRules.h"
#include "MessageCatalogue.h"
#include "Prompter.h"
#include "PubClass.h"
#include "RemarkFrm.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace modista {

namespace {
const char *const kInitialTitle = "(←请双击左边的名称，↓在下面文档框里修改其内容并保存)";

// A modal warning with only an OK button.
void warn(const QString &text)
{
    prompter().message(QStringLiteral("温馨提示"), text, Prompter::Icon::Warning, Prompter::Buttons::Ok);
}
} // namespace

// The code returns the local Help folder when Update.ini exists in the program folder, when the
// local Help folder already exists, or when no share file is configured. Only otherwise does it
// return the share folder plus "Help/".
QString noteFolder(const TMyPubClass &pub)
{
    // Update.ini names the folder; without it the workstation's own Help
    // folder, and the shared one only where there is no local one
    const QString local = help::helpFolder(pub.AppFolder);
    if (QFileInfo::exists(QDir(pub.AppFolder).filePath(QStringLiteral("Update.ini"))) || QFileInfo(local).isDir()
        || pub.Config.shareFile.trimmed().isEmpty())
        return local;
    return pub.ShareFolder + QStringLiteral("Help/");
}

THelpForm::THelpForm(TMyPubClass &pub, QWidget *parent) : QWidget(parent, Qt::Window), m_pub(pub)
{
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("系统资料文档 - 制作和管理"));
    resize(900, 620);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *menu = new QMenuBar(this);
    menu->setNativeMenuBar(false);
    FileMenu = menu->addMenu(QStringLiteral("文件"));
    FileMenu->setObjectName(QStringLiteral("N2"));
    // Each action gets an object name so it can be looked up by name. Adding it to the window as
    // well keeps its shortcut active.
    auto add = [this](QMenu *m, const char *name, const char *text) {
        QAction *a = m->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        addAction(a);  // shortcuts work while the menu is hidden
        return a;
    };
    OpenAction = add(FileMenu, "Open", "打开");
    // Notes are opened from the list or through OpenTopic, never from this menu item.
    OpenAction->setVisible(false);
    NewAction = add(FileMenu, "New", "新建");
    SaveAction = add(FileMenu, "Save", "保存");
    SaveAction->setShortcut(QKeySequence::Save);
    EditAction = add(FileMenu, "Edit", "编辑");
    CancleAction = add(FileMenu, "Cancle", "放弃");
    FileMenu->addSeparator();
    RemarkAction = add(FileMenu, "N9", "格式说明");
    QMenu *look = menu->addMenu(QStringLiteral("界面"));
    SkinAction = add(look, "Skin", "更换肤色");
    // notes are browsed; the file menu stays hidden for everyone
    FileMenu->menuAction()->setVisible(false);
    look->menuAction()->setVisible(false);
    outer->setMenuBar(menu);
    connect(OpenAction, &QAction::triggered, this, &THelpForm::OpenExecute);
    connect(EditAction, &QAction::triggered, this, &THelpForm::EditExecute);
    connect(SaveAction, &QAction::triggered, this, [this] { SaveExecute(); });
    connect(CancleAction, &QAction::triggered, this, &THelpForm::CancleExecute);
    connect(RemarkAction, &QAction::triggered, this, &THelpForm::N9Click);

    auto *split = new QSplitter(this);
    m_left = new QWidget(split);
    m_left->setObjectName(QStringLiteral("Panel1"));
    auto *ll = new QVBoxLayout(m_left);
    ll->setContentsMargins(2, 2, 2, 2);
    StyleBox = new QComboBox(m_left);
    StyleBox->setObjectName(QStringLiteral("StyleBox"));
    StyleBox->setPlaceholderText(QStringLiteral("先在这里选择 -->"));
    StyleBox->setAccessibleName(QStringLiteral("类别"));
    Button1 = new QPushButton(QStringLiteral("刷新"), m_left);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFixedWidth(44);
    auto *boxRow = new QHBoxLayout;
    boxRow->addWidget(StyleBox, 1);
    boxRow->addWidget(Button1);
    ll->addLayout(boxRow);
    m_topics = new QSqlQueryModel(this);
    DBGrid1 = new QTableView(m_left);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("名称"));
    DBGrid1->setModel(m_topics);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    ll->addWidget(DBGrid1, 1);
    m_left->setMinimumWidth(120);

    auto *right = new QWidget(split);
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    TitlePL = new QLabel(QString::fromUtf8(kInitialTitle), right);
    TitlePL->setObjectName(QStringLiteral("TitlePL"));
    QFont tf(QStringLiteral("宋体"));
    tf.setPixelSize(20);
    tf.setBold(true);
    TitlePL->setFont(tf);
    TitlePL->setStyleSheet(QStringLiteral("color: blue; padding: 4px;"));
    // The filter turns a double-click on the title into N9Click, which opens the modal writing
    // rules.
    TitlePL->installEventFilter(this);
    RichEdit = new QTextEdit(right);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setAccessibleName(QStringLiteral("文档"));
    RichEdit->setAcceptRichText(true);
    QFont ef(QStringLiteral("宋体"));
    ef.setPixelSize(15);
    RichEdit->setFont(ef);
    RichEdit->setReadOnly(true);
    // The editor shows helpDesignText until a note is loaded.
    RichEdit->setPlainText(helpDesignText());
    rl->addWidget(TitlePL);
    rl->addWidget(RichEdit, 1);
    split->addWidget(m_left);
    split->addWidget(right);
    split->setSizes({172, 700});
    outer->addWidget(split, 1);

    // activated fires only on a user's choice, so the clear and setCurrentIndex(-1) in initialise
    // do not list topics.
    connect(StyleBox, &QComboBox::activated, this, &THelpForm::StyleBoxChange);
    connect(Button1, &QPushButton::clicked, this, &THelpForm::MarkAll);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { DBGrid1DblClick(i.row()); });
}

// Every show calls initialise, and the m_initialised flag lets only the first call do the work.
void THelpForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    initialise();
}

bool THelpForm::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == TitlePL && e->type() == QEvent::MouseButtonDblClick) {
        N9Click();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void THelpForm::initialise()
{
    if (m_initialised)
        return;
    // The flag is set before any work, so a call made while the lists are being filled does not
    // start a second fill.
    m_initialised = true;
    m_folder = noteFolder(m_pub);
    QVector<QPair<QString, QString>> rows;
    try {
        QSqlQuery q = m_pub.BaseDB().exec(QStringLiteral("select Style, Remark from FormStyle order by Style"));
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toString()});
    } catch (const DbError &) {
        // A failed category query is reported, and the box is filled from whatever rows were read
        // before the failure.
        ShowMsg(Msg::LoadFailed);
    }
    // m_codes is kept parallel to the combo's items: item i lists the topics of m_codes[i], and
    // StyleBoxChange relies on this.
    m_codes.clear();
    StyleBox->clear();
    for (const help::HelpCategory &c : help::helpCategories(rows)) {
        StyleBox->addItem(c.title);
        m_codes << c.code;
    }
    // No category starts selected, so the placeholder text shows.
    StyleBox->setCurrentIndex(-1);
    MarkAll();
    ListTopics(QStringLiteral("000"));
}

// The model is cleared first, so a statement that fails to prepare or execute leaves an empty
// list. The topic query's values are bound positionally in their listed order.
void THelpForm::ListTopics(const QString &code)
{
    m_topics->clear();
    const help::TopicQuery tq = help::topicQuery(code);
    // a scrollable query: the model reads it in batches as the list scrolls
    QSqlQuery q(m_pub.BaseDB().handle());
    if (!q.prepare(tq.sql)) {
        ShowMsg(Msg::LoadFailed);
        return;
    }
    for (const QString &v : tq.values)
        q.addBindValue(v);
    if (!q.exec()) {
        ShowMsg(Msg::LoadFailed);
        return;
    }
    m_topics->setQuery(std::move(q));
    m_topics->setHeaderData(1, Qt::Horizontal, QStringLiteral("名称"));
    // Column 0 holds the topic key. It is hidden but still read by DBGrid1DblClick.
    DBGrid1->setColumnHidden(0, true);
}

void THelpForm::StyleBoxChange(int index)
{
    if (index < 0 || index >= m_codes.size())
        return;
    ListTopics(m_codes.at(index));
}

// Double-clicks are ignored while editing, and so are rows outside the model.
void THelpForm::DBGrid1DblClick(int row)
{
    if (m_editing || row < 0 || row >= m_topics->rowCount())
        return;
    // The key is trimmed, and a row with an empty key opens nothing.
    const QString key = m_topics->index(row, 0).data().toString().trimmed();
    if (key.isEmpty())
        return;
    m_key = key;
    OpenExecute();
    // The title is set even when the note file does not exist and the editor is left empty.
    TitlePL->setText(QStringLiteral("界面编号：") + key + QStringLiteral(" -- 名称：")
                     + m_topics->index(row, 1).data().toString().trimmed());
}

// initialise runs first, so m_folder is set even when a topic is opened before the window has been
// shown.
void THelpForm::OpenTopic(const QString &key)
{
    initialise();
    if (m_editing)
        return;  // the note being written stays
    m_key = key;
    OpenExecute();
}

void THelpForm::OpenExecute()
{
    // A key that isPlainHelpKey refuses gets a warning, and m_path and the editor are cleared, so
    // no path is built from that key.
    if (!m_key.isEmpty() && !help::isPlainHelpKey(m_key)) {
        warn(QStringLiteral("帮助主题“%1”不是有效的文件名，不能打开。").arg(m_key));
        m_path.clear();
        RichEdit->clear();
        return;
    }
    // notePath turns the key into a file path under the note folder.
    m_path = help::notePath(m_folder, m_key);
    loadNote();
}

// A missing or empty path clears the editor without changing the browse or edit state. Only a
// successful load switches to browsing.
void THelpForm::loadNote()
{
    help::RtfRuns runs;
    QString error;
    if (m_path.isEmpty() || !QFileInfo::exists(m_path)) {
        RichEdit->clear();
        return;
    }
    if (!help::loadNote(m_path, &runs, &error)) {
        warn(error);
        RichEdit->clear();
        return;
    }
    // The marks are reapplied after runsToDocument has rebuilt the document's contents.
    help::runsToDocument(runs, RichEdit->document());
    setBrowsing(true);
    MarkAll();
}

// Disabling the left panel while editing keeps the list and category box from switching topics in
// the middle of an edit.
void THelpForm::setBrowsing(bool browsing)
{
    m_editing = !browsing;
    RichEdit->setReadOnly(browsing);
    m_left->setEnabled(browsing);
}

void THelpForm::EditExecute()
{
    setBrowsing(false);
    RichEdit->setFocus();
}

// The folder is created before writing, because a note may be the first one in it.
bool THelpForm::SaveExecute()
{
    QString error;
    if (!m_path.isEmpty())
        QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!help::saveNote(m_path, help::runsFromDocument(*RichEdit->document()), &error)) {
        warn(error);
        // On failure the window stays in edit mode, so the text can be saved again.
        return false;
    }
    setBrowsing(true);
    return true;
}

void THelpForm::CancleExecute()
{
    setBrowsing(true);
}

// Reached from Button1 and after every successful load.
void THelpForm::MarkAll()
{
    help::applyMarks(RichEdit->document());
}

void THelpForm::N9Click()
{
    TRemarkForm dlg(this);
    dlg.exec();
}

} // namespace modista
