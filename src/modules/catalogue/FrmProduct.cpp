/*
 * Builds the style form on top of the multi-field base form. It has single-record fields, some as
 * combo boxes fed from the dictionaries, a picture panel beside them, and four detail grids on two
 * tabs: three accessory lists and the size positions. Every move to a record runs recordShown,
 * which drops a picture that was picked but not stored and retitles the size columns from the
 * style's own size list or the company's. Saving checks the code and size list, and for a new
 * style adds the common size-position rows in the same save. Pictures take two steps: TakePicture
 * previews a file for the current style, and StorePicture hands it to storeStylePicture once the
 * style exists on the server.
 */
#include "catalogue/FrmProduct.h"
#include "catalogue/CatalogueData.h"
#include "catalogue/CatalogueRules.h"
#include "FramePIC.h"
#include "GridLayout.h"
#include "LineGrid.h"
#include "MessageCatalogue.h"
#include "Prompter.h"
#include "PubClass.h"

#include <QAction>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace modista {

using namespace catalogue;

namespace {

// Editable, so a value missing from the dictionary can still be typed. NoInsert keeps typed text
// out of the list.
QComboBox *choiceBox(QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(160);
    return c;
}

// A field the model lacks is skipped silently. Otherwise the raw field name goes under
// kFieldNameRole, the display text becomes the header, and the model's field title is set too.
void title(ServerTableModel *m, const QString &field, const QString &text)
{
    const int c = m->fieldIndex(field);
    if (c < 0)
        return;
    // printing still finds the column by its name
    m->setHeaderData(c, Qt::Horizontal, field, kFieldNameRole);
    m->setHeaderData(c, Qt::Horizontal, text);
    m->setFieldTitle(field, text);
}

} // namespace

TProductForm::TProductForm(ModuleHost &host, QWidget *parent) : TBFrmMulFieldBDForm(host, parent)
{
    // The photo search opens this form through the same "Base001" id.
    SetFormID(QStringLiteral("Base001"));
    SqlOrder = QStringLiteral(" Order by ID");
    PLQuick->show();
    edtID->setMinimumWidth(200);

    // the style's boxes, two a row; the choice boxes take their lists from the dictionaries
    auto named = [this](QWidget *w, const char *name, const char *label, const char *field) {
        w->setObjectName(QString::fromLatin1(name));
        addField(QString::fromUtf8(label), QString::fromLatin1(field), w);
    };
    auto line = [&](const char *name, const char *label, const char *field) {
        auto *e = new QLineEdit(plFields);
        named(e, name, label, field);
        return e;
    };
    auto choice = [&](const char *name, const char *label, const char *field) {
        QComboBox *c = choiceBox(plFields);
        named(c, name, label, field);
        return c;
    };
    DBEdit1 = line("DBEdit1", "款式", "ID");
    DBLeiBie = choice("DBLeiBie", "所属类别", "LeiBie");
    DBMianLiao = choice("DBMianLiao", "面布", "MianLiao");
    DBMianQty = line("DBMianQty", "用量", "MianQty");
    DBLiLiao = choice("DBLiLiao", "里布", "LiLiao");
    DBLiQty = line("DBLiQty", "用量", "LiQty");
    // the two consumptions share their label's text
    DBMianQty->setAccessibleName(QStringLiteral("面布用量"));
    DBLiQty->setAccessibleName(QStringLiteral("里布用量"));
    DBSup1 = choice("DBSup1", "面布供应商", "SupForshort1");
    DBSup2 = choice("DBSup2", "里布供应商", "SupForshort2");
    DBDemoDate = line("DBDemoDate", "出版时间", "DemoDate");
    DBWeiList = line("DBWeiList", "尺码", "WeiList");
    DBWeiList->setToolTip(QStringLiteral("输入本款式最常用的一组尺码，尺码不允许超过12个，尺码间用 / 号间隔："));
    DBMemo1 = new QPlainTextEdit(plFields);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setMaximumHeight(70);
    addField(QStringLiteral("加工说明"), QStringLiteral("BeiZhu"), DBMemo1);

    // the picture stands beside the fields
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("plTop"));
    auto *h = new QHBoxLayout(top);
    h->setContentsMargins(0, 0, 0, 0);
    // plTop takes plFields' old place in body(), and the note goes right after it.
    const int at = body()->indexOf(plFields);
    body()->removeWidget(plFields);
    h->addWidget(plFields, 1);
    auto *pic = new QWidget(top);
    pic->setObjectName(QStringLiteral("plPicture"));
    auto *pv = new QVBoxLayout(pic);
    pv->setContentsMargins(4, 8, 8, 4);
    Image1 = new QLabel(pic);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("款式图片"));
    // The size is fixed because showPicture scales every picture to fit this label.
    Image1->setFixedSize(200, 240);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::StyledPanel);
    pv->addWidget(Image1);
    auto *buttons = new QHBoxLayout;
    btnTakePic = new QPushButton(QStringLiteral("取图片"), pic);
    btnTakePic->setObjectName(QStringLiteral("btnTakePic"));
    btnStorePic = new QPushButton(QStringLiteral("存图片"), pic);
    btnStorePic->setObjectName(QStringLiteral("btnStorePic"));
    buttons->addWidget(btnTakePic);
    buttons->addWidget(btnStorePic);
    pv->addLayout(buttons);
    pv->addStretch(1);
    h->addWidget(pic);
    body()->insertWidget(at, top);
    connect(btnTakePic, &QPushButton::clicked, this, [this] { TakePicture(); });
    connect(btnStorePic, &QPushButton::clicked, this, [this] { StorePicture(); });

    auto *note = new QLabel(QStringLiteral("(下面的开位输入，请先保存款式数据之后，再点　编辑　按钮才输入。)"), this);
    note->setObjectName(QStringLiteral("lbLinesNote"));
    body()->insertWidget(at + 1, note);

    // finding and copying are not offered here
    for (QAction *a : {act.FileFind, act.FileCopy}) {
        unbind(a);
        a->setVisible(false);
    }
    // Every change of the current record reruns recordShown, so the picture and the size titles
    // follow the record.
    connect(Mapper, &QDataWidgetMapper::currentIndexChanged, this, [this] { recordShown(); });
}

void TProductForm::InitForm()
{
    TBFrmMulFieldBDForm::InitForm();
    // Without a master data set the base init did not finish, and nothing below can be set up.
    if (!MDataSet)
        return;
    MDataSet->setCodeFields({QStringLiteral("ID")});
    MDataSet->setFieldTitle(QStringLiteral("ID"), QStringLiteral("款式"));
    MDataSet->setFieldTitle(QStringLiteral("WeiList"), QStringLiteral("尺码"));
    // If any detail set fails, the method returns before any grid is made. That is why
    // SetBrowseMode and retitleSizes check the grids and BOM2Query for null.
    try {
        BOMQuery = addDetailSet(QStringLiteral("ChanPinBOM"));
        BOM2Query = addDetailSet(QStringLiteral("ChanPinBOM2"));
        BOM4Query = addDetailSet(QStringLiteral("ChanPinBOM4"), QStringLiteral("ID"), QStringLiteral(" order by Name"));
        BOM5Query = addDetailSet(QStringLiteral("ChanPinBOM5"), QStringLiteral("ID"), QStringLiteral(" order by Name"));
    } catch (const DbError &e) {
        showDbError(e, Msg::LoadFailed);
        return;
    }
    // BOM2Query is left out here because it gets its own titles, the size positions.
    for (ServerTableModel *m : {BOMQuery, BOM4Query, BOM5Query}) {
        title(m, QStringLiteral("Name"), QStringLiteral("名称"));
        title(m, QStringLiteral("Unit"), QStringLiteral("单位"));
        title(m, QStringLiteral("Qty"), QStringLiteral("数量"));
        title(m, QStringLiteral("Price"), QStringLiteral("单价"));
    }
    title(BOM2Query, QStringLiteral("LineID"), QStringLiteral("序"));
    title(BOM2Query, QStringLiteral("Name"), QStringLiteral("开位名称"));
    BOMGrid = addDetailGrid(BOMQuery, QStringLiteral("不分颜色的辅料"));
    DBGrid1 = addDetailGrid(BOM4Query, QStringLiteral("需分颜色的辅料"));
    DBGrid2 = addDetailGrid(BOM5Query, QStringLiteral("撞色"));
    BOM2Grid = addDetailGrid(BOM2Query, QStringLiteral("开位"));
    BOMGrid->setObjectName(QStringLiteral("BOMGrid"));
    BOM2Grid->setObjectName(QStringLiteral("BOM2Grid"));
    for (LineGrid *g : {BOMGrid, BOM2Grid, DBGrid1, DBGrid2}) {
        auto *m = static_cast<ServerTableModel *>(g->model());
        // The SYSNO and ID columns are hidden only where the model has them.
        for (const char *hidden : {"SYSNO", "ID"})
            if (m->fieldIndex(QLatin1String(hidden)) >= 0)
                g->setColumnHidden(m->fieldIndex(QLatin1String(hidden)), true);
    }
    // The size columns S1..S{kSizeColumns} are narrow, since each holds one position per size.
    for (int i = 1; i <= kSizeColumns; ++i)
        BOM2Grid->setColumnWidth(BOM2Query->fieldIndex(QStringLiteral("S%1").arg(i)), 52);
    BOM2Grid->setColumnWidth(BOM2Query->fieldIndex(QStringLiteral("LineID")), 36);

    // the grids' boxes go on the pages: the three accessory lists, the size positions
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *bomPage = new QWidget(PageControl1);
    auto *bomLay = new QHBoxLayout(bomPage);
    auto *posPage = new QWidget(PageControl1);
    auto *posLay = new QVBoxLayout(posPage);
    // Each grid's box, taken from body(), goes onto a tab. BOMGrid gets stretch 3 and the other
    // two accessory grids stretch 2. The tabs take the first box's old place.
    const int at = body()->indexOf(BOMGrid->parentWidget());
    for (LineGrid *g : {BOMGrid, DBGrid1, DBGrid2, BOM2Grid}) {
        QWidget *box = g->parentWidget();
        body()->removeWidget(box);
        if (g == BOM2Grid)
            posLay->addWidget(box);
        else
            bomLay->addWidget(box, g == BOMGrid ? 3 : 2);
    }
    PageControl1->addTab(bomPage, QStringLiteral("  辅料  "));
    PageControl1->addTab(posPage, QStringLiteral("  开位  "));
    body()->insertWidget(at, PageControl1, 1);
    // the pages take the height the fields leave, not a stretch under them
    for (int i = body()->count() - 1; i >= 0; --i)
        if (body()->itemAt(i)->spacerItem())
            delete body()->takeAt(i);
    // The dictionary lists must be filled before the first recordShown and before any edit.
    fillChoices();
    SetBrowseMode(true);
    recordShown();
}

QString TProductForm::currentCode() const
{
    return fieldValue(QStringLiteral("ID")).toString().trimmed();
}

void TProductForm::fillChoices()
{
    guarded(
        [this] {
            const QStringList classes = names(db(), NameList::Categories);
            const QStringList fabrics = names(db(), NameList::Fabrics);
            const QStringList suppliers = names(db(), NameList::Suppliers);
            const std::pair<QComboBox *, const QStringList *> boxes[] = {
                {DBLeiBie, &classes}, {DBMianLiao, &fabrics}, {DBLiLiao, &fabrics}, {DBSup1, &suppliers}, {DBSup2, &suppliers}};
            for (const auto &[box, items] : boxes) {
                // clear() would drop the shown text. On these editable boxes, setCurrentText
                // restores it even when the value is not in the new list.
                const QString kept = box->currentText();
                box->clear();
                box->addItems(*items);
                box->setCurrentText(kept);
            }
        },
        Msg::LoadFailed);
}

void TProductForm::SetBrowseMode(bool browse)
{
    TBFrmMulFieldBDForm::SetBrowseMode(browse);
    // a new style's lines wait until it is saved and edited
    if (IsNew)
        for (LineGrid *g : {BOMGrid, BOM2Grid, DBGrid1, DBGrid2})
            if (g)
                g->setEditable(false);
    // The picture buttons stay enabled in every mode; rights are checked on click in pictureStyle.
    for (QPushButton *b : {btnTakePic, btnStorePic})
        if (b)
            b->setEnabled(true);
}

void TProductForm::showEvent(QShowEvent *e)
{
    TBFrmMulFieldBDForm::showEvent(e);
    // The warning shows each time the form is shown while the company size list is empty.
    if (host().SizeList().isEmpty())
        ShowMsg(Msg::SetSizePositionsFirst);
}

void TProductForm::recordShown()
{
    const QString code = currentCode();
    // A picked file is kept only while its own style is on screen. Picking for A and then moving
    // to B clears it, so going back to A shows the stored picture again.
    if (code.isEmpty() || code != m_pickedFor) {
        m_pickedFile.clear();
        m_pickedFor.clear();
        showPicture(code.isEmpty() ? QString() : stylePictureFile(pub().PicturesFolder, code));
    }
    retitleSizes();
}

void TProductForm::showPicture(const QString &file)
{
    m_shownFile = file;
    m_picture = QPixmap();
    if (!file.isEmpty()) {
        QImageReader reader(file);
        // Auto-transform applies the orientation stored in the file. Scaling keeps the aspect
        // ratio: an 800x1200 picture in the 200x240 label is read as 160x240.
        reader.setAutoTransform(true);
        const QSize full = reader.size();
        if (full.isValid())
            reader.setScaledSize(full.scaled(Image1->size(), Qt::KeepAspectRatio));
        m_picture = QPixmap::fromImage(reader.read());
    }
    // A missing or unreadable file leaves the label empty and m_shownFile empty.
    if (m_picture.isNull())
        m_shownFile.clear();
    Image1->setPixmap(m_picture);
}

QStringList TProductForm::sizeTitles() const
{
    // Gives the header text of S1..S{kSizeColumns}, or an empty list before the detail sets exist.
    QStringList out;
    if (!BOM2Query)
        return out;
    for (int i = 1; i <= kSizeColumns; ++i)
        out << BOM2Query->headerData(BOM2Query->fieldIndex(QStringLiteral("S%1").arg(i)), Qt::Horizontal).toString();
    return out;
}

void TProductForm::retitleSizes()
{
    if (!BOM2Query || !BOM2Grid)
        return;
    const QStringList company = host().SizeList();
    const QString own = fieldValue(QStringLiteral("WeiList")).toString().trimmed();
    // The key joins both lists. Own "S/M/L" with company S, M, L, XL gives "S/M/L|S/M/L/XL". The
    // same key skips the work unless m_titled was reset, as ReloadAll and SaveRecord do.
    const QString used = own + QLatin1Char('|') + company.join(QLatin1Char('/'));
    if (m_titled && used == m_titledWith)
        return;
    const QStringList titles = catalogue::sizeTitles(own, company);
    // An empty first title means no sizes at all; then no column is hidden. titles must hold at
    // least kSizeColumns entries.
    const bool any = !titles.first().isEmpty();
    for (int i = 0; i < kSizeColumns; ++i) {
        const QString field = QStringLiteral("S%1").arg(i + 1);
        const int col = BOM2Query->fieldIndex(field);
        // As in title(), the raw field name stays under kFieldNameRole, so printing still finds
        // the column.
        BOM2Query->setHeaderData(col, Qt::Horizontal, field, kFieldNameRole);
        BOM2Query->setHeaderData(col, Qt::Horizontal, titles.at(i));
        // columns beyond the style's sizes have nothing to hold
        BOM2Grid->setColumnHidden(col, any && titles.at(i).isEmpty());
    }
    m_titledWith = used;
    m_titled = true;
}

void TProductForm::NewRecord()
{
    // The dictionaries are refreshed so the new style can pick entries added since the form
    // opened.
    fillChoices();
    TBFrmMulFieldBDForm::NewRecord();
    // If the base stays browsing, the new-record setup is skipped.
    if (isBrowsing())
        return;
    IsNew = true;
    m_pickedFile.clear();
    m_pickedFor.clear();
    showPicture({});
    // New styles default to today as an ISO date and to the company size list joined with '/'.
    setFieldValue(QStringLiteral("DemoDate"), QDate::currentDate().toString(Qt::ISODate));
    setFieldValue(QStringLiteral("WeiList"), host().SizeList().join(QLatin1Char('/')));
    SetBrowseMode(false);
    // The new WeiList needs new size titles at once.
    retitleSizes();
    DBEdit1->setFocus();
}

void TProductForm::EditRecord()
{
    TBFrmMulFieldBDForm::EditRecord();
    if (!isBrowsing()) {
        IsNew = false;
        SetBrowseMode(false);
    }
}

void TProductForm::CancelEdit()
{
    IsNew = false;
    TBFrmMulFieldBDForm::CancelEdit();
    // The record shown after cancelling gets its picture and size titles back.
    recordShown();
}

void TProductForm::ReloadAll()
{
    TBFrmMulFieldBDForm::ReloadAll();
    // Reloading may have changed the company size list, so the titles are redone even when the key
    // matches.
    m_titled = false;
    recordShown();
}

void TProductForm::FindRecord()
{
    TBFrmMulFieldBDForm::FindRecord();
    recordShown();
}

bool TProductForm::SaveRecord()
{
    if (!MDataSet || isBrowsing())
        return false;
    // Edits still in the editors are posted first, so the checks below read the typed values.
    postEdits();
    const QString code = currentCode();
    if (code.isEmpty())
        return false;
    const QString sizes = fieldValue(QStringLiteral("WeiList")).toString();
    QList<QPair<QString, QString>> positions;
    // Each check refuses by throwing, which guarded shows. Then nothing is written. For a new
    // style, positionsForNewStyle reads the rows to add.
    if (!guarded([&] {
            checkStyleCode(code);
            checkSizeList(sizes);
            if (IsNew) {
                checkNewStyle(db(), code);
                positions = positionsForNewStyle(db(), code);
            }
        }))
        return false;
    // The trimmed code and the size list rebuilt from splitSizes are written back before the save.
    setFieldValue(QStringLiteral("ID"), code);
    setFieldValue(QStringLiteral("WeiList"), splitSizes(sizes).join(QLatin1Char('/')));
    if (IsNew && BOM2Query) {
        // the common size positions are written with the style, in its transaction
        for (int r = BOM2Query->rowCount() - 1; r >= 0; --r)
            if (BOM2Query->isInserted(r))
                BOM2Query->revertRow(r);
        for (const auto &p : std::as_const(positions)) {
            const int row = appendDetailRow(BOM2Query);
            BOM2Query->setValue(row, QStringLiteral("Name"), p.second);
        }
    }
    // If the base save fails, IsNew and edit mode stay as they were.
    if (!TBFrmMulFieldBDForm::SaveRecord())
        return false;
    IsNew = false;
    SetBrowseMode(true);
    m_titled = false;
    recordShown();
    return true;
}

void TProductForm::DeleteRecord()
{
    if (!MDataSet || currentRow() < 0)
        return;
    if (!guarded([&] { checkStyleDeletable(currentCode()); }))
        return;
    TBFrmMulFieldBDForm::DeleteRecord();
    recordShown();
}

// Taking and storing pictures changes the style as every later form shows
// it: a style on screen and the right to edit. Empty when refused.
QString TProductForm::pictureStyle()
{
    const QString code = currentCode();
    if (code.isEmpty()) {
        ShowMsg(Msg::WrongFlow);
        return {};
    }
    // A missing Power counts as no right to edit.
    return checkRight(Power && Power->EditYN) ? code : QString();
}

void TProductForm::TakePicture()
{
    if (pictureStyle().isEmpty())
        return;
    // The filter lists every format QImageReader can read, such as "*.png *.jpg", plus an
    // all-files choice.
    QStringList patterns;
    for (const QByteArray &f : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    const QString file = prompter().openFileName(
        QStringLiteral("取图片"), QStringLiteral("图片文件 (%1);;所有文件 (*)").arg(patterns.join(QLatin1Char(' '))));
    if (!file.isEmpty())
        takePictureFile(file);
}

bool TProductForm::takePictureFile(const QString &file)
{
    const QString code = pictureStyle();
    if (code.isEmpty())
        return false;
    QImageReader reader(file);
    // canRead only looks at the format. showPicture then decodes, and the second check catches a
    // file that fails there.
    if (!reader.canRead()) {
        ShowMsg(Msg::PictureUnreadable, file);
        return false;
    }
    showPicture(file);
    if (m_picture.isNull()) {
        ShowMsg(Msg::PictureUnreadable, file);
        return false;
    }
    // Nothing is written yet. The file and its style wait for StorePicture.
    m_pickedFile = file;
    m_pickedFor = code;
    return true;
}

bool TProductForm::StorePicture()
{
    const QString code = pictureStyle();
    if (code.isEmpty())
        return false;
    // A style not yet saved has no row on the server to store a picture for.
    if (MDataSet->isInserted(currentRow())) {
        ShowMsg(Msg::SaveFirst);
        return false;
    }
    // A picture must have been picked, and picked for this same style.
    if (m_pickedFile.isEmpty() || m_pickedFor != code) {
        ShowMsg(Msg::WrongFlow);
        return false;
    }
    QString stored;
    // The pick is cleared only when storing succeeds. The label then shows the stored file.
    if (!guarded([&] { stored = storeStylePicture(m_pickedFile, pub().PicturesFolder, code); }))
        return false;
    m_pickedFile.clear();
    m_pickedFor.clear();
    showPicture(stored);
    return true;
}

void TProductForm::DoPrint()
{
    if (!checkRight(Power && Power->PrintYN) || !MDataSet || currentRow() < 0)
        return;
    // The eleven fields fill report slots 20 to 30 in this order, dates in ISO form. The picture
    // file then takes slot 31.
    const char *fields[] = {"ID", "LeiBie", "MianLiao", "MianQty", "LiLiao", "LiQty", "SupForshort1", "SupForshort2",
                            "DemoDate", "WeiList", "BeiZhu"};
    int slot = 20;
    for (const char *f : fields) {
        const QVariant v = fieldValue(QString::fromLatin1(f));
        QString text = v.toString().trimmed();
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            text = v.toDate().toString(Qt::ISODate);
        setReportVar(slot++, QString::fromLatin1(f), text);
    }
    setReportVar(slot, QStringLiteral("PIC1"), stylePictureFile(pub().PicturesFolder, currentCode()));
    // The preview uses BOMQuery as the report's detail data.
    host().PreviewFormReport(FormID, BOMQuery, reportNames(), reportValues());
}

void TProductForm::DesignReport()
{
    if (!checkRight(Power && Power->ControlYN))
        return;
    host().DesignFormReport(FormID, BOMQuery, 0);
    // The design is logged only once the right check has passed.
    WriteUseLog(pub().Actions.designPrint);
}

} // namespace modista
