/*
 * Lays a report template out over data sources into pages of positioned items with evaluated text.
 * run places the report titles, page header, each data band's rows with their group, column and
 * data-footer bands, then the summaries and the last footer, and finally fills in the page count.
 * Every band goes through placeBand or placeDataRow, which move the cursor m_y and break pages
 * through newPage. Hashes keyed by lower-case source name track the current row, the rows placed
 * so far and the rows on this page, and they decide which rows each aggregate sees.
 */
#include "ReportExpression.h"
#include "ReportRenderer.h"

#include <QFontMetricsF>
#include <QHash>
#include <functional>

namespace modista::report {

namespace {

// Stands in for [PAGES] until the page count is known.
const QChar kPagesMark(0xE000);
// Tolerance in mm for fit tests, so a band ending exactly at the limit still fits.
constexpr double kEps = 0.001;
constexpr double kTextPadX = 0.6;  // mm, matches the painter
constexpr double kTextPadY = 0.3;

// Half-open interval of rows an aggregate covers; empty when end <= begin.
struct Range {
    int begin = 0;
    int end = 0;  // exclusive
};

// What a band's expressions see while it is placed.
struct Context {
    QString source;  // default source of fields
    int row = -1;
    int line = 0;
    // Maps a source name to the rows its aggregates cover; page headers, footers, group bands and
    // data rows each install their own rule.
    std::function<Range(const QString &source)> range;
};

}  // namespace

// Returns, in placement order, the texts of a page's items whose object has this name; a page out
// of range gives an empty list.
QStringList ReportDocument::texts(int page, const QString &objectName) const {
    QStringList out;
    if (page < 0 || page >= m_pages.size()) return out;
    for (const auto &it : m_pages[page].items)
        if (object(it).name == objectName) out << it.text;
    return out;
}

class Layouter {
public:
    Layouter(const ReportTemplate &tpl, const DataSources &sources, const RenderOptions &opt)
        : m_sources(sources), m_opt(opt) {
        // The document owns a copy of the template. m_t and the parse cache point into it, and the
        // address survives moving m_doc out in run because only the shared pointer moves.
        m_doc.m_tpl = std::make_shared<const ReportTemplate>(tpl);
        m_t = m_doc.m_tpl.get();
        m_pageSize = m_t->page.sizeMm();
        for (int i = 0; i < m_t->bands.size(); ++i) {
            const auto type = m_t->bands[i].type;
            if (type == BandType::PageHeader && m_pageHeader < 0) m_pageHeader = i;
            if (type == BandType::PageFooter && m_pageFooter < 0) m_pageFooter = i;
        }
        // A one-pixel image at 600 dpi gives font metrics that do not depend on the screen,
        // matching pxPerMm in measuredHeight.
        m_refImage = QImage(1, 1, QImage::Format_RGB32);
        m_refImage.setDotsPerMeterX(qRound(600 / 0.0254));
        m_refImage.setDotsPerMeterY(qRound(600 / 0.0254));
    }

    ReportDocument run() {
        // The first page opens without headers so that report titles come before the page header.
        startPage(false);
        for (int i = 0; i < m_t->bands.size(); ++i)
            if (m_t->bands[i].type == BandType::ReportTitle) placeBand(i, wholeContext(master()));
        placePageHeader();
        for (int i = 0; i < m_t->bands.size(); ++i)
            if (m_t->bands[i].type == BandType::Data) runRows(i, sourceOf(m_t->bands[i]));
        for (int i = 0; i < m_t->bands.size(); ++i)
            if (m_t->bands[i].type == BandType::Summary) placeBand(i, wholeContext(master()));
        finishPage();
        // Only now is the page count known: every [PAGES] mark is replaced, e.g. by "3" in a
        // three-page report.
        const QString pages = QString::number(m_doc.m_pages.size());
        for (auto &p : m_doc.m_pages)
            for (auto &it : p.items)
                if (it.text.contains(kPagesMark)) it.text.replace(kPagesMark, pages);
        return std::move(m_doc);
    }

private:
    // --- sources and values --------------------------------------------------

    QString master() const { return kMasterSource; }
    QString sourceOf(const ReportBand &b) const { return b.source.isEmpty() ? master() : b.source; }

    const ReportDataSource *source(const QString &name) const {
        for (auto it = m_sources.begin(); it != m_sources.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
        return nullptr;
    }
    bool isSourceName(const QString &name) const { return source(name) != nullptr; }
    int rows(const QString &src) const {
        const ReportDataSource *s = source(src);
        return s ? s->rowCount() : 0;
    }

    // Misses are cached as -1 too; the key folds case, so names that differ only in case share one
    // entry.
    int fieldIndex(const QString &src, const QString &field) {
        const QString key = src.toLower() + '\n' + field.toLower();
        auto it = m_fieldCache.find(key);
        if (it != m_fieldCache.end()) return *it;
        const ReportDataSource *s = source(src);
        const int f = s ? s->fieldIndex(field) : -1;
        m_fieldCache.insert(key, f);
        return f;
    }

    QVariant field(const QString &src, int row, const QString &name) {
        const ReportDataSource *s = source(src);
        if (!s || row < 0 || row >= s->rowCount()) return {};
        const int f = fieldIndex(src, name);
        return f < 0 ? QVariant() : s->value(row, f);
    }

    // Each object is parsed once, keyed by address, which stays stable because the template copy
    // is never modified.
    const QVector<TextPart> &parts(const ReportObject &ob) {
        auto it = m_parseCache.find(&ob);
        if (it == m_parseCache.end()) it = m_parseCache.insert(&ob, parseExpressionText(ob.text));
        return *it;
    }

    // Lookup order for each part: aggregates first, then unqualified built-ins unless a template
    // variable has that name, then unqualified variables, then fields. A part's own format wins
    // over the object's.
    QString evaluate(const ReportObject &ob, const Context &ctx) {
        QString out;
        for (const TextPart &p : parts(ob)) {
            if (p.literal) {
                out += p.text;
                continue;
            }
            const QString fmt = p.format.isEmpty() ? ob.format : p.format;
            QString src = ctx.source;
            QString name = p.name;
            // A qualifier that names no source stays in the field name: "[Order.Date]" with no
            // Order source reads field "Order.Date" of the context source.
            if (!p.source.isEmpty()) {
                if (isSourceName(p.source)) src = p.source;
                else name = p.source + '.' + p.name;  // a dotted field name
            }
            if (p.aggregate != Aggregate::None) {
                const Range r = ctx.range(src);
                Accumulator acc;
                if (name.isEmpty()) {
                    out += formatValue(qMax(0, r.end - r.begin), fmt);
                    continue;
                }
                for (int row = r.begin; row < r.end; ++row) acc.add(field(src, row, name));
                // COUNT(Field) counts only non-null, non-blank values; an invalid result, such as
                // MIN over no values, prints as 0.
                const QVariant v = p.aggregate == Aggregate::Count ? QVariant(acc.nonNullCount())
                                                                   : acc.result(p.aggregate);
                out += formatValue(v.isValid() ? v : QVariant(0), fmt);
                continue;
            }
            const QString upper = name.toUpper();
            if (p.source.isEmpty() && isBuiltinName(upper) && !m_t->hasVariable(name)) {
                if (upper == QLatin1String("PAGE")) out += QString::number(m_pageNo);
                else if (upper == QLatin1String("PAGES")) out += kPagesMark;
                else if (upper == QLatin1String("DATE"))
                    out += formatValue(m_opt.now.date(), fmt.isEmpty() ? QStringLiteral("yyyy-MM-dd") : fmt);
                else if (upper == QLatin1String("TIME"))
                    out += m_opt.now.toString(fmt.isEmpty() ? QStringLiteral("hh:mm") : fmt);
                else if (upper == QLatin1String("LINE")) out += QString::number(ctx.line);
                continue;
            }
            if (p.source.isEmpty()) {
                const int vi = m_t->variableIndex(name);
                if (vi >= 0) {
                    // A variable is a constant: never parsed or formatted.
                    out += m_t->variables[vi].value;
                    continue;
                }
            }
            // The context's own row applies only to its own source; any other source reads its
            // current row, which is 0 when that source is not being iterated.
            const int row = src.compare(ctx.source, Qt::CaseInsensitive) == 0 && ctx.row >= 0
                                ? ctx.row
                                : m_currentRow.value(src.toLower(), 0);
            out += formatValue(field(src, row, name), fmt);
        }
        return out;
    }

    // --- contexts --------------------------------------------------------------

    Context wholeContext(const QString &src) {
        Context c;
        c.source = src;
        c.row = m_currentRow.value(src.toLower(), 0);
        c.range = [this](const QString &s) { return Range{0, rows(s)}; };
        return c;
    }

    // --- pages -------------------------------------------------------------------

    double footerHeight() const {
        if (m_pageFooter < 0) return 0;
        const ReportBand &f = m_t->bands[m_pageFooter];
        if (m_pageNo == 1 && !f.printOnFirstPage) return 0;
        return f.height;
    }
    double bottomLimit() const { return m_pageSize.height() - m_t->page.marginBottom - footerHeight(); }

    void startPage(bool withHeaders) {
        m_doc.m_pages.append(RenderedPage());
        ++m_pageNo;
        m_y = m_t->page.marginTop;
        m_pageRows.clear();
        m_pageStartPlaced = m_placed;
        // Until a body band lands, none can force a break, so a band taller than the free space
        // still prints on a fresh page instead of breaking again.
        m_bodyPlaced = false;
        if (!withHeaders) return;
        placePageHeader();
        // The column header of the data band being run repeats at the top of each following page.
        if (m_activeColumnHeader >= 0) placeBand(m_activeColumnHeader, wholeContext(m_activeSource), true);
    }

    void placePageHeader() {
        if (m_pageHeader < 0) return;
        const ReportBand &h = m_t->bands[m_pageHeader];
        if (m_pageNo == 1 && !h.printOnFirstPage) return;
        Context c = wholeContext(master());
        // Totals in the page header carry over what earlier pages printed.
        const QHash<QString, int> before = m_pageStartPlaced;
        // Captured by value: on page 2, after 30 rows on page 1, [SUM(Amount)] in the header sums
        // rows 0 to 29.
        c.range = [before](const QString &s) { return Range{0, before.value(s.toLower(), 0)}; };
        placeBand(m_pageHeader, c, true);
    }

    void finishPage() {
        flushColumns();
        if (m_pageFooter < 0) return;
        const ReportBand &f = m_t->bands[m_pageFooter];
        if (m_pageNo == 1 && !f.printOnFirstPage) return;
        Context c = wholeContext(master());
        const QHash<QString, Range> pageRows = m_pageRows;
        // Footer totals cover only this page's rows; a source with no rows on the page gives an
        // empty range.
        c.range = [pageRows](const QString &s) { return pageRows.value(s.toLower(), Range{0, 0}); };
        // The footer sits at a fixed spot above the bottom margin, at its design height and never
        // stretched, and it does not move m_y.
        emitBand(m_pageFooter, c, m_pageSize.height() - m_t->page.marginBottom - f.height, 0, f.height);
    }

    void newPage() {
        finishPage();
        startPage(true);
    }

    // --- bands ---------------------------------------------------------------------

    double measuredHeight(const ReportBand &b, const Context &ctx, QVector<QString> *texts) {
        double h = b.height;
        texts->resize(b.objects.size());
        for (int i = 0; i < b.objects.size(); ++i) {
            const ReportObject &ob = b.objects[i];
            if (ob.type == ObjectType::Line || ob.type == ObjectType::Box) continue;
            (*texts)[i] = evaluate(ob, ctx);
            // Only word-wrapped text in a stretching band is measured; lines and boxes get no text
            // at all.
            if (!b.stretch || ob.type != ObjectType::Text || !ob.wordWrap) continue;
            const double pxPerMm = 600 / 25.4;
            QFontMetricsF fm(makeFont(ob.font), &m_refImage);
            const double w = (ob.rect.width() - 2 * kTextPadX) * pxPerMm;
            const QRectF br = fm.boundingRect(QRectF(0, 0, qMax(1.0, w), 1e6), Qt::TextWordWrap, (*texts)[i]);
            // An object at top 2 mm whose text wraps to 10 mm gives 2 + 10 + 0.6 = 12.6 mm, which
            // replaces a design height of 8.
            h = qMax(h, ob.rect.top() + br.height() / pxPerMm + 2 * kTextPadY);
        }
        return h;
    }

    void emitItems(int bandIdx, const QVector<QString> &texts, double y, double xOffset, double height) {
        const ReportBand &b = m_t->bands[bandIdx];
        const double grow = height - b.height;
        RenderedPage &page = m_doc.m_pages.last();
        for (int i = 0; i < b.objects.size(); ++i) {
            const ReportObject &ob = b.objects[i];
            QRectF r = ob.rect.translated(m_t->page.marginLeft + xOffset, y);
            // Objects reaching the band's bottom grow with it so cell borders stay joined.
            if (grow > kEps && ob.rect.bottom() >= b.height - 0.01) r.setHeight(r.height() + grow);
            // The item keeps the band and object indexes; lines and boxes carry empty text.
            page.items.append(RenderedItem{bandIdx, i, r, texts.value(i)});
        }
    }

    void emitBand(int bandIdx, const Context &ctx, double y, double xOffset, double fixedHeight = -1) {
        QVector<QString> texts;
        const double h = measuredHeight(m_t->bands[bandIdx], ctx, &texts);
        emitItems(bandIdx, texts, y, xOffset, fixedHeight >= 0 ? fixedHeight : h);
    }

    // Places a band in the flow, starting a new page when it does not fit;
    // keepNext asks room for what must follow on the same page.
    void placeBand(int bandIdx, const Context &ctx, bool isHeader = false, double keepNext = 0) {
        // A pending row of columns closes first, so a full-width band starts below it.
        flushColumns();
        const ReportBand &b = m_t->bands[bandIdx];
        QVector<QString> texts;
        double h = measuredHeight(b, ctx, &texts);
        // Headers never break, and nothing breaks before the page's first body band; newPageBefore
        // is honoured only after that band. keepNext reserves room so a header is not left alone
        // at the page bottom.
        if (!isHeader && m_bodyPlaced && (b.newPageBefore || m_y + h + keepNext > bottomLimit() + kEps)) {
            newPage();
            h = measuredHeight(b, ctx, &texts);  // [PAGE] moved on
        }
        emitItems(bandIdx, texts, m_y, 0, h);
        m_y += h;
        if (!isHeader) m_bodyPlaced = true;
    }

    void placeDataRow(int bandIdx, const Context &ctx, const QString &src) {
        const ReportBand &b = m_t->bands[bandIdx];
        if (b.columns <= 1) {
            placeBand(bandIdx, ctx);
        } else {
            QVector<QString> texts;
            double h = measuredHeight(b, ctx, &texts);
            // Columns break only before the first column of a row; later columns share the row's
            // top.
            if (m_column == 0 && m_bodyPlaced &&
                (b.newPageBefore || m_y + h > bottomLimit() + kEps)) {
                newPage();
                h = measuredHeight(b, ctx, &texts);
            }
            // With 190 mm printable across 3 columns, the offsets are 0, 63.33 and 126.67 mm; the
            // row advances by its tallest cell when flushed.
            const double colWidth = m_t->page.printableMm().width() / b.columns;
            emitItems(bandIdx, texts, m_y, m_column * colWidth, h);
            m_columnHeight = qMax(m_columnHeight, h);
            m_bodyPlaced = true;
            if (++m_column >= b.columns) flushColumns();
        }
        // Recorded after placement, so a row that forced a break counts on the new page: the first
        // row on a page starts the range, and later rows extend it.
        Range &pr = m_pageRows[src.toLower()];
        if (pr.end <= pr.begin) pr = Range{ctx.row, ctx.row + 1};
        else pr.end = ctx.row + 1;
        m_placed[src.toLower()] = ctx.row + 1;
    }

    void flushColumns() {
        if (m_column == 0) return;
        m_y += m_columnHeight;
        m_column = 0;
        m_columnHeight = 0;
    }

    QVariant groupKey(const QString &src, int row, const QString &fieldName) { return field(src, row, fieldName); }

    // Runs one data band over its source. Group headers, column headers and data footers on the
    // same source are gathered in template order, so the first group header is the outermost
    // level.
    void runRows(int dataBand, const QString &src) {
        QVector<int> headers, footers, columnHeaders, dataFooters;
        for (int i = 0; i < m_t->bands.size(); ++i) {
            const ReportBand &b = m_t->bands[i];
            if (!bandTypeUsesSource(b.type) || sourceOf(b).compare(src, Qt::CaseInsensitive) != 0) continue;
            if (b.type == BandType::GroupHeader) headers << i;
            if (b.type == BandType::ColumnHeader) columnHeaders << i;
            if (b.type == BandType::DataFooter) dataFooters << i;
        }
        // Each group level closes with the footer on the same field.
        for (int h : headers) {
            int f = -1;
            // Each level pairs with the last group footer on the same source and field, or -1 when
            // there is none.
            for (int i = 0; i < m_t->bands.size(); ++i) {
                const ReportBand &b = m_t->bands[i];
                if (b.type == BandType::GroupFooter && sourceOf(b).compare(src, Qt::CaseInsensitive) == 0 &&
                    b.groupField.compare(m_t->bands[h].groupField, Qt::CaseInsensitive) == 0)
                    f = i;
            }
            footers << f;
        }
        const int n = rows(src);
        // A source with no rows prints nothing, not even its column headers or data footers.
        if (n == 0) return;
        const QString key = src.toLower();
        const int levels = int(headers.size());
        QVector<int> groupStart(levels, 0);
        int line = 0;

        // A group band's aggregates see the group's rows up to this row; other sources see all
        // their rows.
        auto groupContext = [&](int level, int row) {
            Context c;
            c.source = src;
            c.row = row;
            const Range g{groupStart[level], row + 1};
            c.range = [this, src, g](const QString &s) {
                return s.compare(src, Qt::CaseInsensitive) == 0 ? g : Range{0, rows(s)};
            };
            return c;
        };
        auto closeGroups = [&](int fromLevel, int lastRow) {
            for (int l = levels - 1; l >= fromLevel; --l)
                if (footers[l] >= 0) placeBand(footers[l], groupContext(l, lastRow));
        };

        const double firstDataHeight = m_t->bands[dataBand].height;
        for (int row = 0; row < n; ++row) {
            // changed is the outermost level whose key differs from the previous row, and levels
            // means none changed. With levels Region, City and rows (N,A), (N,B), (S,B): row 1
            // reopens City only, while row 2 closes City and Region and reopens both.
            int changed = levels;
            if (row == 0) changed = 0;
            else
                for (int l = 0; l < levels; ++l)
                    if (groupKey(src, row, m_t->bands[headers[l]].groupField) !=
                        groupKey(src, row - 1, m_t->bands[headers[l]].groupField)) {
                        changed = l;
                        break;
                    }
            if (row > 0 && changed < levels) closeGroups(changed, row - 1);
            // Set before any band of this row is placed, so a repeated column header on a new page
            // and references from other sources read this row.
            m_currentRow[key] = row;
            if (row == 0) {
                // Column headers print once, keeping room for one data row of design height; the
                // first one is remembered so it repeats on later pages.
                for (int ch : columnHeaders) placeBand(ch, wholeContext(src), false, firstDataHeight);
                if (!columnHeaders.isEmpty()) {
                    m_activeColumnHeader = columnHeaders.first();
                    m_activeSource = src;
                }
            }
            for (int l = changed; l < levels; ++l) {
                groupStart[l] = row;
                const double keep = (l + 1 < levels ? 0 : firstDataHeight);
                placeBand(headers[l], groupContext(l, row), false, keep);
            }
            if (changed < levels) line = 0;  // [LINE] restarts in every innermost group
            Context c;
            c.source = src;
            c.row = row;
            c.line = ++line;
            // Data-band aggregates are running totals over rows 0 to this row of their own source.
            c.range = [this, src, row](const QString &s) {
                return s.compare(src, Qt::CaseInsensitive) == 0 ? Range{0, row + 1} : Range{0, rows(s)};
            };
            placeDataRow(dataBand, c, src);
        }
        closeGroups(0, n - 1);
        // Stops the column header repeating on pages that later bands open.
        m_activeColumnHeader = -1;
        for (int df : dataFooters) placeBand(df, wholeContext(src));
    }

    const DataSources &m_sources;
    RenderOptions m_opt;
    ReportDocument m_doc;
    const ReportTemplate *m_t = nullptr;
    QSizeF m_pageSize;
    int m_pageHeader = -1;
    int m_pageFooter = -1;
    int m_pageNo = 0;
    double m_y = 0;
    bool m_bodyPlaced = false;
    int m_column = 0;
    double m_columnHeight = 0;
    int m_activeColumnHeader = -1;
    QString m_activeSource;
    QHash<QString, Range> m_pageRows;
    QHash<QString, int> m_placed;
    QHash<QString, int> m_pageStartPlaced;
    QHash<QString, int> m_currentRow;
    QHash<QString, int> m_fieldCache;
    QHash<const ReportObject *, QVector<TextPart>> m_parseCache;
    QImage m_refImage;
};

// Each call builds a fresh Layouter, so no state carries over between renders.
ReportDocument renderReport(const ReportTemplate &tpl, const DataSources &sources, const RenderOptions &options) {
    return Layouter(tpl, sources, options).run();
}

}  // namespace modista::report
