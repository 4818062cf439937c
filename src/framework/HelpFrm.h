#pragma once
#include <QStringList>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class QTextEdit;

namespace modista {

class TMyPubClass;

// The folder of the shared notes: Update.ini's folder when that file is in
// the program folder, else the configured share folder, else the program
// folder; "Help/" below it.
QString noteFolder(const TMyPubClass &pub);

// The shared documentation window: a note per screen, company notice and
// system-basics topic, read-only while browsing, written back after editing.
class THelpForm : public QWidget {
    Q_OBJECT
public:
    explicit THelpForm(TMyPubClass &pub, QWidget *parent = nullptr);

    // The first showing fills the categories and lists the notices.
    void initialise();
    void OpenTopic(const QString &key);
    void ListTopics(const QString &code);
    void StyleBoxChange(int index);
    // Opens the topic on the list's row.
    void DBGrid1DblClick(int row);
    void OpenExecute();
    void EditExecute();
    bool SaveExecute();
    void CancleExecute();
    void MarkAll();
    // The writing rules, modally.
    void N9Click();

    bool editing() const { return m_editing; }
    QString currentKey() const { return m_key; }
    QString notePath() const { return m_path; }
    QString folder() const { return m_folder; }
    QStringList categoryCodes() const { return m_codes; }

    QComboBox *StyleBox = nullptr;
    QPushButton *Button1 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QLabel *TitlePL = nullptr;
    QTextEdit *RichEdit = nullptr;
    QMenu *FileMenu = nullptr;
    QAction *OpenAction = nullptr, *NewAction = nullptr, *SaveAction = nullptr, *EditAction = nullptr,
            *CancleAction = nullptr, *RemarkAction = nullptr, *SkinAction = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void loadNote();
    void setBrowsing(bool browsing);
    TMyPubClass &m_pub;
    QWidget *m_left = nullptr;
    QSqlQueryModel *m_topics = nullptr;
    QStringList m_codes;
    QString m_key, m_path, m_folder;
    bool m_initialised = false;
    bool m_editing = false;
};

} // namespace modista
