#pragma once
#include "catalogue/CatalogueRules.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace modista {

class ModuleHost;

// The picture search: the styles a filter finds, as pages of thumbnails of
// the company's thumbnail size; a double click opens the style.
class TPhotoFindForm : public QWidget {
    Q_OBJECT
public:
    explicit TPhotoFindForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm();

    // "查找": false when nothing was found (the pages stay as they were).
    bool Search();
    void ShowPage(int page);
    void FirstPage() { ShowPage(1); }
    void PriorPage();
    void NextPage();
    void LastPage() { ShowPage(pageCount()); }
    // Enter in "指定页": a page number in range, else nothing.
    void GoToTypedPage();
    // Opens the catalogue at `code` (a double click on its thumbnail).
    void OpenStyle(const QString &code);

    int pageCount() const { return m_paging.pages(int(m_codes.size())); }
    int currentPage() const { return m_page; }
    QStringList pageCodes(int page) const;
    const catalogue::PhotoPaging &paging() const { return m_paging; }
    QString selected() const { return m_selected; }
    QSize thumbSize() const { return m_thumb; }

    QComboBox *cbLeiBie = nullptr;
    QLineEdit *edFrom = nullptr, *edTo = nullptr, *edPage = nullptr, *edPages = nullptr, *edCount = nullptr,
              *edPerPage = nullptr, *edCurrent = nullptr;
    QCheckBox *chkDate = nullptr;
    QDateEdit *dtFirst = nullptr, *dtSecond = nullptr;
    QPushButton *btnFind = nullptr, *btnFirst = nullptr, *btnPrior = nullptr, *btnNext = nullptr, *btnLast = nullptr;
    QLabel *lbSelected = nullptr;
    QWidget *plPictures = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    ModuleHost &m_host;
    QStringList m_codes;
    catalogue::PhotoPaging m_paging;
    int m_page = 0;
    QString m_selected;
    QSize m_thumb{120, 150};
    QList<QLabel *> m_thumbs;
};

} // namespace modista
