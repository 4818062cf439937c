/*
 * Turns a form's data models into printable reports. loadFormReport takes the form's stored
 * default template or, failing that, builds a plain ruled list from the columns a grid shows.
 * FormSources wraps the main model, plus any extra models hung on it by attachReportSource, as the
 * renderer's named sources. PrintDesk drives the window side: it loads the template, then opens
 * the preview, designer, template manager or help, and creates the last two on first use.
 * PrompterReportUi routes the report dialogs through prompter(), and sharedPrinter holds the one
 * printer whose settings each preview copies.
 */
#include "FormReports.h"
#include "CustomReport.h"
#include "Database.h"
#include "GridLayout.h"
#include "HelpFrm.h"
#include "MessageCatalogue.h"
#include "Prompter.h"
#include "PubClass.h"
#include "ReportDesigner.h"
#include "ReportPreview.h"

#include <QApplication>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTableView>
#include <memory>
#include <vector>

namespace modista {

using namespace report;

namespace {

// Grid widths are screen pixels; the page wants millimetres.
double pixelsToMm(int px)
{
    // Assumes 96 pixels and 25.4 mm per inch, then clamps to 10..90 mm: 192 px gives 50.8 mm, 20
    // px gives 5.08 and is raised to 10, and 400 px gives 105.8 and is cut to 90.
    return qBound(10.0, px * 25.4 / 96.0, 90.0);
}

// Decides a column's right alignment; only the listed integer and floating types and
// decimal-looking strings count.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    // The pattern accepts "-3" and "12.50" but rejects "007", "1." and "+5", so zero-padded codes
    // stay left aligned.
    case QMetaType::QString: {
        // exact decimals arrive as text; codes with leading zeros stay text
        static const QRegularExpression decimal(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
        return decimal.match(v.toString()).hasMatch();
    }
    default:
        return false;
    }
}

// Prefers the field name the data source stores under its own role; a model without it falls back
// to the visible header text, and the field then equals the title.
QString headerField(const QAbstractItemModel *m, int column)
{
    const QVariant stored = m->headerData(column, Qt::Horizontal, ItemModelDataSource::kFieldNameRole);
    if (stored.isValid() && !stored.toString().isEmpty())
        return stored.toString();
    return m->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

PlainListColumn columnOf(const QAbstractItemModel *m, int column, int widthPx)
{
    PlainListColumn c;
    c.field = headerField(m, column);
    c.title = m->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    c.width = pixelsToMm(widthPx);
    // Alignment is judged from row 0 alone, and an empty model gives a left-aligned column.
    c.rightAlign = m->rowCount() > 0 && isNumber(m->data(m->index(0, column), Qt::EditRole));
    return c;
}

// Several views may share one model. A visible one is returned at once, otherwise the first hidden
// one met is kept, and null means no view shows the model.
QTableView *gridShowing(QAbstractItemModel *model)
{
    QTableView *found = nullptr;
    for (QWidget *w : QApplication::allWidgets()) {
        auto *v = qobject_cast<QTableView *>(w);
        if (!v || v->model() != model)
            continue;
        if (v->isVisible())
            return v;
        if (!found)
            found = v;
    }
    return found;
}

// Only FRMMONEY and PRICE, in any letter case, count as price columns.
bool isPriceField(const QString &field)
{
    const QString u = field.toUpper();
    return u == QLatin1String("FRMMONEY") || u == QLatin1String("PRICE");
}

QString formCaption(Database &db, const QString &formId)
{
    // formId is trimmed before the lookup and the caption after it; an empty result makes the
    // caller fall back to the FormID.
    try {
        return db.scalar(QStringLiteral("select Caption from FormInfo where FormID=?"), {formId.trimmed()})
            .toString()
            .trimmed();
    } catch (const DbError &e) {
        // the caller falls back to the FormID; the reason goes to the log
        qWarning("form caption of %s not read: %s", qPrintable(formId), qPrintable(e.message()));
        return {};
    }
}

} // namespace

// The parent widget is not passed on, here or in the other prompter-backed calls.
QString PrompterReportUi::saveFileName(QWidget *, const QString &caption, const QString &suggested,
                                       const QString &filter)
{
    return prompter().saveFileName(caption, filter, suggested);
}

QString PrompterReportUi::openFileName(QWidget *, const QString &caption, const QString &filter)
{
    return prompter().openFileName(caption, filter);
}

// Printer dialogs go to a temporary QtReportUi, so they remain the real Qt dialogs.
bool PrompterReportUi::printDialog(QWidget *parent, QPrinter *printer)
{
    return QtReportUi().printDialog(parent, printer);
}

bool PrompterReportUi::pageSetupDialog(QWidget *parent, QPrinter *printer)
{
    return QtReportUi().pageSetupDialog(parent, printer);
}

void PrompterReportUi::information(QWidget *, const QString &caption, const QString &text)
{
    prompter().message(caption, text, Prompter::Icon::Information, Prompter::Buttons::Ok);
}

void PrompterReportUi::warning(QWidget *, const QString &caption, const QString &text)
{
    prompter().message(caption, text, Prompter::Icon::Warning, Prompter::Buttons::Ok);
}

bool PrompterReportUi::question(QWidget *, const QString &caption, const QString &text)
{
    // Only an explicit Yes gives true; any other answer gives false.
    return prompter().message(caption, text, Prompter::Icon::Question, Prompter::Buttons::YesNo) == Prompter::Yes;
}

bool PrompterReportUi::inputText(QWidget *, const QString &caption, const QString &prompt, QString *text)
{
    return prompter().inputText(caption, prompt, text);
}

// One static instance, built on the first call, serves every preview and designer.
ReportUi &formReportUi()
{
    static PrompterReportUi ui;
    return ui;
}

QVector<PlainListColumn> plainListColumns(const QTableView *grid)
{
    QVector<PlainListColumn> out;
    const QAbstractItemModel *m = grid->model();
    if (!m)
        return out;
    const QHeaderView *h = grid->horizontalHeader();
    // Walks the visual positions and maps each to its logical column, so the list follows the
    // order the columns are shown in; hidden sections are skipped.
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (logical < 0 || h->isSectionHidden(logical))
            continue;
        out << columnOf(m, logical, grid->columnWidth(logical));
    }
    return out;
}

QVector<PlainListColumn> plainListColumns(QAbstractItemModel *model, bool showPrices)
{
    if (!model)
        return {};
    // When a grid shows the model, that grid's visible columns decide and showPrices is not
    // consulted.
    if (const QTableView *grid = gridShowing(model))
        return plainListColumns(grid);
    QVector<PlainListColumn> out;
    for (int c = 0; c < model->columnCount(); ++c) {
        // With no grid, each column gets a 100 px width, about 26.5 mm.
        PlainListColumn col = columnOf(model, c, 100);
        if (!showPrices && isPriceField(col.field))
            continue;
        out << col;
    }
    return out;
}

QByteArray plainListJson(const QVector<PlainListColumn> &columns, const PlainListOptions &options)
{
    return templateToJson(makePlainListTemplate(columns, options));
}

void attachReportSource(QAbstractItemModel *main, const QString &sourceName, QAbstractItemModel *model)
{
    // The model rides on main as a dynamic property named sourceName. FormSources reads it back by
    // name, so only the kSource2 and kSource3 names are picked up.
    main->setProperty(sourceName.toUtf8().constData(), QVariant::fromValue<QObject *>(model));
}

namespace {

// The main model and what rides on it, as the renderer's named sources.
struct FormSources {
    // sources holds pointers into this object, so the object must stay alive and unmoved while
    // anything reads from those sources. With null data, no source is registered.
    explicit FormSources(QAbstractItemModel *data) : main(data)
    {
        if (!data)
            return;
        sources.insert(kMasterSource, &main);
        for (const QString &name : {kSource2, kSource3}) {
            // A property that is missing, or that holds something other than a model, is skipped.
            auto *m = qobject_cast<QAbstractItemModel *>(data->property(name.toUtf8().constData()).value<QObject *>());
            if (!m)
                continue;
            // Each extra source is held on the heap through unique_ptr, so its address stays fixed
            // as the vector grows.
            extra.push_back(std::make_unique<ItemModelDataSource>(m));
            sources.insert(name, extra.back().get());
        }
    }
    ItemModelDataSource main;
    std::vector<std::unique_ptr<ItemModelDataSource>> extra;
    DataSources sources;
};

} // namespace

FormReport loadFormReport(Database &db, const QString &formId, QAbstractItemModel *data, bool showPrices)
{
    FormReport r;
    r.stored = ReportStore(db).OpenFormTemplate(formId);
    if (r.stored) {
        // A template that parses is returned as it is. One that fails keeps stored set and records
        // the reason in problem, then falls through to the plain list.
        QString why;
        if (templateFromJson(r.stored->report, &r.tpl, &why))
            return r;
        r.problem = QStringLiteral("打印格式“%1”无法读取（%2），改用简单列表。").arg(r.stored->printName, why);
    }
    // The plain list's title is the form caption, or formId when the caption is empty, while
    // PrintTitle gets the caption even when it is empty.
    r.tpl = makePlainListTemplate(plainListColumns(data, showPrices));
    const QString caption = formCaption(db, formId);
    r.tpl.title = caption.isEmpty() ? formId : caption;
    r.tpl.setVariable(QStringLiteral("PrintTitle"), caption);
    return r;
}

ReportDocument renderFormReport(Database &db, const QString &formId, QAbstractItemModel *data,
                                const QStringList &names, const QStringList &values, bool showPrices)
{
    // The variables are applied after loading, so the same names and values reach stored and plain
    // templates alike.
    FormReport r = loadFormReport(db, formId, data, showPrices);
    r.tpl.setVariables(names, values);
    const FormSources sources(data);
    return renderReport(r.tpl, sources.sources);
}

QPrinter &sharedPrinter()
{
    // Built once, in high resolution, on the first call; settings made through RunPrinterSetup
    // last for the rest of the run.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool RunPrinterSetup(QWidget *parent)
{
    QPrintDialog dlg(&sharedPrinter(), parent);
    dlg.setWindowTitle(QStringLiteral("打印机设置"));
    // The page range option is turned off in this dialog.
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dlg.exec() == QDialog::Accepted;
}

PrintDesk::PrintDesk(TMyPubClass &pub, QWidget *window) : m_pub(pub), m_window(window) {}

// A QPointer yields null once its widget has been destroyed elsewhere, for instance with its
// parent window, and these deletes then do nothing.
PrintDesk::~PrintDesk()
{
    delete m_manager.data();
    delete m_help.data();
}

void PrintDesk::preview(const QString &formId, QAbstractItemModel *data, const QStringList &names,
                        const QStringList &values)
{
    FormReport r;
    try {
        // A DbError while loading the template ends the preview with a message and opens no
        // dialog.
        r = loadFormReport(m_pub.BaseDB(), formId, data, m_pub.ShowPrices);
    } catch (const DbError &) {
        ShowMsg(Msg::LoadFailed);
        return;
    }
    // A stored template that failed to parse is reported, but the preview still opens on the plain
    // list.
    if (!r.problem.isEmpty())
        formReportUi().warning(m_window, QStringLiteral("温馨提示"), r.problem);
    r.tpl.setVariables(names, values);
    const FormSources form(data);
    const DataSources &sources = form.sources;
    ReportPreviewDialog dlg(m_window, &formReportUi());
    if (!r.tpl.title.isEmpty())
        dlg.setWindowTitle(dlg.windowTitle() + QStringLiteral(" - ") + r.tpl.title);
    dlg.preview()->setDocument(renderReport(r.tpl, sources));
    // CSV export reads the master source only.
    dlg.preview()->setCsvSource(sources.value(kMasterSource));
    const QPrinter &chosen = sharedPrinter();
    QPrinter *printer = dlg.preview()->printer();
    // The printer name is copied only for a native printer that has a name. Copies, duplex and
    // colour mode are always copied from the shared printer.
    if (chosen.outputFormat() == QPrinter::NativeFormat && !chosen.printerName().isEmpty())
        printer->setPrinterName(chosen.printerName());
    printer->setCopyCount(chosen.copyCount());
    printer->setDuplex(chosen.duplex());
    printer->setColorMode(chosen.colorMode());
    dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    dlg.exec();
}

void PrintDesk::design(const QString &formId, QAbstractItemModel *data, int mode)
{
    // The saver is made inside the try, so a database failure while building it also stops the
    // designer before it opens.
    std::optional<TemplateSaver> saver;
    FormReport r;
    try {
        saver.emplace(m_pub.BaseDB(), formId, mode);
        r = loadFormReport(m_pub.BaseDB(), formId, data, m_pub.ShowPrices);
    } catch (const DbError &) {
        ShowMsg(Msg::LoadFailed);
        return;
    }
    if (!r.problem.isEmpty())
        formReportUi().warning(m_window, QStringLiteral("温馨提示"), r.problem);
    const FormSources form(data);
    ReportDesignerDialog dlg(m_window, &formReportUi());
    dlg.setObjectName(QStringLiteral("frDesigner"));
    QString title = dlg.windowTitle() + QStringLiteral(" - ") + formId;
    // Mode 1 marks a new report. Otherwise a stored template's name is added to the title, and a
    // plain list adds nothing.
    if (mode == 1)
        title += QStringLiteral("（新报表）");
    else if (r.stored)
        title += QStringLiteral(" - ") + r.stored->printName;
    dlg.setWindowTitle(title);
    dlg.designer()->setTemplate(r.tpl);
    // Without data, the designer gets no sources.
    if (data)
        dlg.designer()->setDataSources(form.sources);
    // The lambda captures saver and dlg by reference; both live until exec returns, because exec
    // blocks within this call. markSaved runs only when the save reports success.
    QObject::connect(dlg.designer(), &ReportDesigner::saveRequested, &dlg, [&](const ReportTemplate &tpl) {
        if (saver->save(templateToJson(tpl)))
            dlg.designer()->markSaved();
    });
    dlg.exec();
}

TCustomReportForm *PrintDesk::reportManager()
{
    // Created on first use with m_window as its parent. If it has been destroyed, the QPointer is
    // null and a new one is made.
    if (!m_manager)
        m_manager = new TCustomReportForm(m_pub.BaseDB(), m_window);
    return m_manager;
}

void PrintDesk::manage(const QString &formId)
{
    TCustomReportForm *f = reportManager();
    // The templates load before exec, so a failed load shows a message and the manager does not
    // open.
    try {
        f->LoadTemplates(formId);
    } catch (const DbError &) {
        ShowMsg(Msg::LoadFailed);
        return;
    }
    f->exec();
}

THelpForm *PrintDesk::helpWindow()
{
    if (!m_help)
        m_help = new THelpForm(m_pub, m_window);
    return m_help;
}

void PrintDesk::showHelp(const QString &topic)
{
    THelpForm *h = helpWindow();
    // The window is shown, raised and activated before the topic opens, so a hidden or covered
    // help window comes to the front.
    h->show();
    h->raise();
    h->activateWindow();
    h->OpenTopic(topic);
}

} // namespace modista
