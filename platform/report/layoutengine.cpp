/*
 * Lays a report's records out into pages a step at a time, building the export table and the group
 * tree as it goes. The constructor compiles each field's formula and hooks the field's value
 * source to it. That source is evaluated against ctx_, whose record is set before each section is
 * formatted. The constructor also fixes which objects make up the exported columns. layoutUntil
 * and layoutSome drive step(), which sends footers, headers and the detail of each record through
 * band(). band() formats, grows and breaks pages, then calls place(), which draws the objects and
 * keeps export cells. A ReportError is stored and rethrown by every later call.
 */
#include "platform/report/layoutengine.h"

#include "platform/report/reporterror.h"
#include "platform/report/textfit.h"
#include "platform/text/storable.h"

#include <algorithm>
#include <cmath>

namespace q47::report {

LayoutEngine::LayoutEngine(Report& report)
    : report_(report), data_(std::make_unique<ReportData>(report)), ctx_(*data_, -1)
{
    for (Section* s : report_.sections()) {
        for (const auto& o : s->objects()) {
            if (o->kind() != ReportObject::Kind::Field)
                continue;
            auto* field = static_cast<FieldObject*>(o.get());
            fieldFormulas_.insert(field, data_->compile(field->formula(), QStringLiteral("el campo %1").arg(field->name())));
            // The lambda captures this, so the destructor clears every source set here; otherwise
            // the Report's fields would keep calling into a freed engine.
            field->setValueSource([this, field] { return fieldFormulas_.value(field).evaluate(ctx_); });
        }
    }

    // The exported row: what the group headers print (outermost first), then the detail's texts and
    // fields, each band left to right. Objects hidden by design and captions are not exported; a text
    // of a group header counts when it has a column heading of its own.
    auto exported = [](const Section& s, bool textsToo) {
        std::vector<const ReportObject*> out;
        for (const auto& o : s.objects()) {
            if (!o->isVisible() || o->rect().width() <= 0)
                continue;
            if (o->kind() == ReportObject::Kind::Field
                || (o->kind() == ReportObject::Kind::Text && (textsToo || static_cast<const TextObject&>(*o).hasColumn())))
                out.push_back(o.get());
        }
        // Left to right, then top to bottom; objects with equal left and top keep their section
        // order. Fields at left 50 and 10 export as the column at 10, then the one at 50.
        std::stable_sort(out.begin(), out.end(), [](const ReportObject* a, const ReportObject* b) {
            if (a->rect().left() != b->rect().left())
                return a->rect().left() < b->rect().left();
            return a->rect().top() < b->rect().top();
        });
        return out;
    };
    // Bands go outermost group header first and the detail last. keepCells joins band cells in
    // this same order, so it must match the column order built below.
    for (int l = 0; l < report_.groupCount(); ++l)
        exportBands_.push_back({&report_.group(l).header(), exported(report_.group(l).header(), false)});
    exportBands_.push_back({&report_.detail(), exported(report_.detail(), true)});
    for (const ExportBand& band : exportBands_)
        for (const ReportObject* o : band.objects)
            rows_.columns << (o->kind() == ReportObject::Kind::Text ? static_cast<const TextObject*>(o)->column()
                                                                    : static_cast<const FieldObject*>(o)->column());
    // One empty cell list per band; empty means the band has not printed yet, and keepCells fills
    // that gap with blank cells.
    bandCells_.resize(exportBands_.size());
}

LayoutEngine::~LayoutEngine()
{
    for (auto it = fieldFormulas_.keyBegin(); it != fieldFormulas_.keyEnd(); ++it)
        const_cast<FieldObject*>(*it)->setValueSource(nullptr);
}

void LayoutEngine::failIfNeeded()
{
    // After a failure the layout never moves again; each call rethrows the stored error.
    if (failure_)
        throw *failure_;
}

void LayoutEngine::layoutUntil(int index)
{
    failIfNeeded();
    try {
        // Steps while the last page is still the one asked for, or earlier. For index 0: with one
        // page open, 0 <= 0 goes on; once a second page opens, 1 <= 0 stops, and page 0 is
        // finished.
        while (!isComplete() && pageCount() - 1 <= index)
            step();
    } catch (const ReportError& e) {
        failure_ = e;
        throw;
    }
}

bool LayoutEngine::layoutSome(int records)
{
    failIfNeeded();
    try {
        for (int i = 0; i < records && !isComplete(); ++i)
            step();
    } catch (const ReportError& e) {
        failure_ = e;
        throw;
    }
    return !isComplete();
}

void LayoutEngine::step()
{
    const int levels = report_.groupCount();
    // The first step only prepares the pass and returns when there is a record. With no records it
    // falls through to the end with next_ = 0.
    if (phase_ == Phase::Start) {
        for (Section* s : report_.sections())
            s->beginPass();
        report_.raiseInitialize();
        phase_ = Phase::Records;
        next_ = 0;
        if (data_->has(0))
            return;
    }

    if (phase_ == Phase::Records && data_->has(next_)) {
        const int r = next_;
        int changed = 0;
        // changed is the outermost level whose key differs from the previous record. Footers close
        // from the innermost level out to changed, using the previous record; headers then reopen
        // from changed inward. With keys (A,x) then (A,y), changed = 1: footer 1 for r-1, then
        // header 1 for r. Record 0 keeps changed = 0 and prints every header.
        if (r > 0) {
            changed = levels;
            for (int l = 0; l < levels; ++l)
                if (compareForSort(data_->groupKey(r, l), data_->groupKey(r - 1, l)) != 0) {
                    changed = l;
                    break;
                }
            for (int l = levels - 1; l >= changed; --l)
                band(report_.group(l).footer(), r - 1);
        }
        for (int l = changed; l < levels; ++l) {
            addTreeNode(l, data_->groupKey(r, l));
            band(report_.group(l).header(), r);
        }
        band(report_.detail(), r);
        ++next_;
        // The last record falls through, so the end runs in the same step.
        if (data_->has(next_))
            return;
    }

    // The end: footers of the last groups, the report footer, and at least one page.
    const int last = next_ - 1;
    // last is -1 when there were no records: no group footers, and the report footer is formatted
    // with record -1.
    if (last >= 0)
        for (int l = levels - 1; l >= 0; --l)
            band(report_.group(l).footer(), last);
    band(report_.reportFooter(), last);
    // Guarantees a page even when every band was suppressed.
    if (!pageOpen_)
        openPage(last);
    closePage();
    phase_ = Phase::Done;
}

namespace {
void format(Section& s)
{
    try {
        s.raiseFormat();
    } catch (const ReportError&) {
        throw;
    } catch (const std::exception& e) {
        throw ReportError(ErrLayout, QStringLiteral("Error al preparar la sección %1: %2").arg(s.name(), QString::fromUtf8(e.what())));
    }
}
} // namespace

void LayoutEngine::band(Section& s, int record)
{
    // Set before format, so handlers and field values see this record.
    ctx_.setRecord(record);
    s.beginInstance();
    format(s);
    // A suppressed band places nothing, and its export cells go blank for the detail rows that
    // follow.
    if (s.suppress()) {
        forgetCells(s);
        return;
    }
    grow(s);
    // Breaks only a page that already has body content, so a break at the top of a page does not
    // leave an empty page.
    if ((breakPending_ || s.newPageBefore()) && pageOpen_ && pageHasBody_)
        closePage();
    breakPending_ = false;
    bool fresh = false;
    if (!pageOpen_) {
        openPage(record);
        fresh = true;
    }

    // Uses the page footer's design height. For example, 800 - 28 - 20 leaves 752 points of usable
    // height.
    const qreal bottom = report_.pageSize().height() - report_.margins().bottom() - report_.pageFooter().height();
    qreal need = s.height();
    // Reserves room for one detail band, so a header is not left alone at the foot of a page.
    if (s.keepWithNext())
        need += report_.detail().height();
    // A page without body is never broken again, so a band taller than the page is placed anyway.
    if (y_ + need > bottom && pageHasBody_) {
        closePage();
        openPage(record);
        fresh = true;
    }
    if (fresh)
        repeatHeaders(s, record);
    // closePage formats the page footer with lastPlaced_, so ctx_ is pointed back at this record
    // before place reads field values.
    ctx_.setRecord(record);
    place(s, record);
    // Group entries opened since the last placed band get the page this band actually landed on,
    // after any break.
    for (std::size_t g : pendingGroups_)
        groups_[g].page = int(pages_.size()) - 1;
    pendingGroups_.clear();
    pageHasBody_ = true;
    lastPlaced_ = record;
    if (s.newPageAfter())
        breakPending_ = true;
}

// A page that a group continues on starts with the headers of the groups still open that ask for it
// (each formatted again for the record that goes on).
void LayoutEngine::repeatHeaders(const Section& s, int record)
{
    // open counts the outer groups still running at this section. With 3 groups and the footer of
    // level 1, open = 2, so the headers of levels 0 and 1 may repeat.
    int open = report_.groupCount();  // the detail: every group is open
    for (int l = 0; l < report_.groupCount(); ++l) {
        if (&s == &report_.group(l).header())
            open = l;  // a header: the groups outside it
        else if (&s == &report_.group(l).footer())
            open = l + 1;  // a footer: its own group and those outside it
    }
    if (&s == &report_.reportFooter())
        open = 0;
    for (int l = 0; l < open; ++l) {
        Section& header = report_.group(l).header();
        if (!header.repeatOnNewPage())
            continue;
        ctx_.setRecord(record);
        header.beginInstance();
        format(header);
        if (header.suppress())
            continue;
        grow(header);
        place(header, record);
    }
}

void LayoutEngine::openPage(int record)
{
    // The page header does not count as body, so pageHasBody_ stays false.
    pages_.emplace_back();
    pageOpen_ = true;
    pageHasBody_ = false;
    y_ = report_.margins().top();
    Section& header = report_.pageHeader();
    ctx_.setRecord(record);
    header.beginInstance();
    format(header);
    if (!header.suppress()) {
        grow(header);
        place(header, record);
    }
}

void LayoutEngine::closePage()
{
    Section& footer = report_.pageFooter();
    ctx_.setRecord(lastPlaced_);
    footer.beginInstance();
    format(footer);
    if (!footer.suppress()) {
        // The footer is pinned to the foot of the page, whatever y_ has reached.
        y_ = report_.pageSize().height() - report_.margins().bottom() - footer.height();
        place(footer, lastPlaced_);
    }
    pageOpen_ = false;
}

namespace {

// A text as a report prints and exports it: a control character that a stored text brought along (a
// line end, a tab, written by another tool) is a "?", so it never breaks its row's line or spills
// into the next row.
QString printable(const QString& t)
{
    const auto control = [](QChar c) { return text::isControl(c.unicode()); };
    // Returns t unchanged when there is nothing to replace.
    if (std::none_of(t.cbegin(), t.cend(), control))
        return t;
    QString r = t;
    std::replace_if(r.begin(), r.end(), control, QChar(u'?'));
    return r;
}

QString printedText(const ReportObject& o)
{
    if (o.kind() == ReportObject::Kind::Text)
        return printable(static_cast<const TextObject&>(o).text());
    const auto& f = static_cast<const FieldObject&>(o);
    return printable(f.format(f.value()));
}

const TextStyle& styleOf(const ReportObject& o)
{
    return o.kind() == ReportObject::Kind::Text ? static_cast<const TextObject&>(o).style()
                                                : static_cast<const FieldObject&>(o).style();
}

} // namespace

// Texts that can grow make their box, and the section, as tall as their wrapped lines need.
void LayoutEngine::grow(Section& s)
{
    // Objects only enlarge; the section grows by the largest excess. A 20-point section with a
    // 12-point box that needs 30 becomes 38.
    qreal height = s.height();
    for (const auto& o : s.objects()) {
        if ((o->kind() != ReportObject::Kind::Text && o->kind() != ReportObject::Kind::Field) || !o->isVisible())
            continue;
        const TextStyle& style = styleOf(*o);
        if (!style.canGrow)
            continue;
        const QRectF r = o->rect();
        // Rounded up to whole points.
        const qreal need = std::ceil(wrappedHeight(printedText(*o), style.font, r.width()));
        if (need <= r.height())
            continue;
        o->setRect(QRectF(r.topLeft(), QSizeF(r.width(), need)));
        // Measured against s.height(), which is unchanged until the end, so the excesses of
        // several boxes take their maximum rather than adding up.
        height = std::max(height, s.height() + need - r.height());
    }
    s.setHeight(height);
}

void LayoutEngine::forgetCells(const Section& s)
{
    for (std::size_t b = 0; b < exportBands_.size(); ++b)
        if (exportBands_[b].section == &s)
            bandCells_[b].assign(exportBands_[b].objects.size(), ExportCell{});
}

void LayoutEngine::place(Section& s, int record)
{
    Q_UNUSED(record);
    // Draws onto the last page at the current y_. The background fill spans the whole width
    // between the margins.
    Page& page = pages_.back();
    const QPointF origin(report_.margins().left(), y_);
    const qreal width = report_.pageSize().width() - report_.margins().left() - report_.margins().right();
    if (s.background().isValid())
        page.items.push_back(DrawFill{QRectF(origin, QSizeF(width, s.height())), s.background()});
    for (const auto& o : s.objects())
        draw(*o, o->rect().translated(origin), page);
    keepCells(s);
    // Advances by the height after grow.
    y_ += s.height();
}

void LayoutEngine::draw(const ReportObject& o, const QRectF& r, Page& page)
{
    switch (o.kind()) {
    case ReportObject::Kind::Text:
    case ReportObject::Kind::Field: {
        if (!o.isVisible())
            break;
        const QString text = printedText(o);
        if (text.isEmpty())
            break;
        // The text as it fits its box, drawn without a second wrapping or clipping.
        const TextStyle& style = styleOf(o);
        // A growing box was measured with wrapped lines, so it is drawn wrapped too.
        const bool wrap = style.wrap || style.canGrow;
        page.items.push_back(DrawText{r, fitText(text, style.font, r.size(), wrap), style.font, style.color,
                                      int(style.align) | int(Qt::TextDontClip)});
        break;
    }
    case ReportObject::Kind::Picture: {
        const auto& p = static_cast<const PictureObject&>(o);
        if (p.isVisible() && !p.picture().isNull())
            page.items.push_back(DrawImage{r, p.picture()});
        break;
    }
    case ReportObject::Kind::Line: {
        const auto& l = static_cast<const LineObject&>(o);
        if (l.isVisible())
            page.items.push_back(DrawLine{QLineF(r.topLeft(), r.bottomRight()), l.width(), l.color()});
        break;
    }
    case ReportObject::Kind::Box: {
        const auto& b = static_cast<const BoxObject&>(o);
        if (b.isVisible())
            page.items.push_back(DrawBox{r, b.width(), b.color(), b.fill()});
        break;
    }
    case ReportObject::Kind::PageNumber: {
        const auto& n = static_cast<const PageNumberObject&>(o);
        if (n.isVisible())
            page.items.push_back(DrawPageNumber{r, n.pattern(), n.style().font, n.style().color, int(n.style().align)});
        break;
    }
    }
}

void LayoutEngine::keepCells(const Section& s)
{
    for (std::size_t b = 0; b < exportBands_.size(); ++b) {
        if (exportBands_[b].section != &s)
            continue;
        std::vector<ExportCell>& cells = bandCells_[b];
        // Rebuilt each time the band is placed. An invisible object keeps its column with an empty
        // cell.
        cells.clear();
        for (const ReportObject* o : exportBands_[b].objects) {
            if (!o->isVisible()) {
                cells.push_back({});
            } else if (o->kind() == ReportObject::Kind::Text) {
                const QString& t = static_cast<const TextObject*>(o)->text();
                cells.push_back({Value(t), printable(t)});
            } else {
                const auto* f = static_cast<const FieldObject*>(o);
                const Value v = f->value();
                cells.push_back({v, printable(f->format(v))});
            }
        }
        // Only the detail emits a row, joining the latest cells of every band. A never-printed
        // band contributes default cells, so every row keeps the columns' width.
        if (&s == &report_.detail()) {
            std::vector<ExportCell> row;
            row.reserve(std::size_t(rows_.columns.size()));
            for (std::size_t k = 0; k < bandCells_.size(); ++k) {
                // A group header not printed yet leaves its cells empty.
                if (bandCells_[k].empty())
                    row.resize(row.size() + exportBands_[k].objects.size());
                else
                    row.insert(row.end(), bandCells_[k].begin(), bandCells_[k].end());
            }
            rows_.rows.push_back(std::move(row));
        }
    }
}

void LayoutEngine::addTreeNode(int level, const Value& key)
{
    // A provisional page that is never below 0. band() replaces it once the next band is placed,
    // and a suppressed header defers that to whatever band comes next.
    groups_.push_back({level, printable(key.toDisplay()), std::max(0, int(pages_.size()) - 1)});
    pendingGroups_.push_back(groups_.size() - 1);
}

} // namespace q47::report
