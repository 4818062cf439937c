#pragma once
#include "BFrmMulFieldBD.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace modista {

// The style catalogue: one style at a time with its picture, its size list
// and four line lists (accessories, accessories by colour, contrast
// colours, size positions). Lines are typed only once the style is saved
// and edited.
class TProductForm : public TBFrmMulFieldBDForm {
    Q_OBJECT
public:
    explicit TProductForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    void SetBrowseMode(bool browse) override;
    void NewRecord() override;
    void EditRecord() override;
    void CancelEdit() override;
    void ReloadAll() override;
    void FindRecord() override;
    bool SaveRecord() override;
    void DeleteRecord() override;
    void DoPrint() override;
    void DesignReport() override;

    // "取图片": picks a file and shows it for the style on screen.
    void TakePicture();
    bool takePictureFile(const QString &file);
    // "存图片": stores the picture taken for the style on screen.
    bool StorePicture();
    // The titles of S1..S12 from the style's or the company's sizes.
    void retitleSizes();
    QStringList sizeTitles() const;
    QString shownPicture() const { return m_shownFile; }

    QLineEdit *DBEdit1 = nullptr; // ID
    QComboBox *DBLeiBie = nullptr, *DBMianLiao = nullptr, *DBLiLiao = nullptr, *DBSup1 = nullptr, *DBSup2 = nullptr;
    QLineEdit *DBMianQty = nullptr, *DBLiQty = nullptr, *DBDemoDate = nullptr, *DBWeiList = nullptr;
    QPlainTextEdit *DBMemo1 = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *btnTakePic = nullptr, *btnStorePic = nullptr;
    QTabWidget *PageControl1 = nullptr;
    ServerTableModel *BOMQuery = nullptr, *BOM2Query = nullptr, *BOM4Query = nullptr, *BOM5Query = nullptr;
    LineGrid *BOMGrid = nullptr, *BOM2Grid = nullptr, *DBGrid1 = nullptr, *DBGrid2 = nullptr;
    bool IsNew = false;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void recordShown();
    void fillChoices();
    void showPicture(const QString &file);
    QString currentCode() const;
    QString pictureStyle();
    QString m_titledWith;   // the size list the titles came from
    bool m_titled = false;
    QString m_pickedFile;   // the file "取图片" took, for m_pickedFor
    QString m_pickedFor;
    QString m_shownFile;
    QPixmap m_picture;
};

} // namespace modista
