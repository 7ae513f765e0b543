#include "platform/report/layoutengine.h"

#include "platform/report/reporterror.h"

#include <algorithm>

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
            field->setValueSource([this, field] { return fieldFormulas_.value(field).evaluate(ctx_); });
        }
    }

    // The exported row is the detail section's texts and fields, left to right.
    for (const auto& o : report_.detail().objects())
        if (o->kind() == ReportObject::Kind::Text || o->kind() == ReportObject::Kind::Field)
            exportObjects_.push_back(o.get());
    std::stable_sort(exportObjects_.begin(), exportObjects_.end(), [](const ReportObject* a, const ReportObject* b) {
        if (a->rect().left() != b->rect().left())
            return a->rect().left() < b->rect().left();
        return a->rect().top() < b->rect().top();
    });
    for (const ReportObject* o : exportObjects_)
        rows_.columns << (o->kind() == ReportObject::Kind::Text ? static_cast<const TextObject*>(o)->column()
                                                                : static_cast<const FieldObject*>(o)->column());
}

LayoutEngine::~LayoutEngine()
{
    for (auto it = fieldFormulas_.keyBegin(); it != fieldFormulas_.keyEnd(); ++it)
        const_cast<FieldObject*>(*it)->setValueSource(nullptr);
}

void LayoutEngine::failIfNeeded()
{
    if (failure_)
        throw *failure_;
}

void LayoutEngine::layoutUntil(int index)
{
    failIfNeeded();
    try {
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
        if (data_->has(next_))
            return;
    }

    // The end: footers of the last groups, the report footer, and at least one page.
    const int last = next_ - 1;
    if (last >= 0)
        for (int l = levels - 1; l >= 0; --l)
            band(report_.group(l).footer(), last);
    band(report_.reportFooter(), last);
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
    ctx_.setRecord(record);
    format(s);
    if (s.suppress())
        return;
    if ((breakPending_ || s.newPageBefore()) && pageOpen_ && pageHasBody_)
        closePage();
    breakPending_ = false;
    if (!pageOpen_)
        openPage(record);

    const qreal bottom = report_.pageSize().height() - report_.margins().bottom() - report_.pageFooter().height();
    qreal need = s.height();
    if (s.keepWithNext())
        need += report_.detail().height();
    if (y_ + need > bottom && pageHasBody_) {
        closePage();
        openPage(record);
    }
    ctx_.setRecord(record);
    place(s, record);
    for (std::size_t g : pendingGroups_)
        groups_[g].page = int(pages_.size()) - 1;
    pendingGroups_.clear();
    pageHasBody_ = true;
    lastPlaced_ = record;
    if (s.newPageAfter())
        breakPending_ = true;
}

void LayoutEngine::openPage(int record)
{
    pages_.emplace_back();
    pageOpen_ = true;
    pageHasBody_ = false;
    y_ = report_.margins().top();
    Section& header = report_.pageHeader();
    ctx_.setRecord(record);
    format(header);
    if (!header.suppress())
        place(header, record);
}

void LayoutEngine::closePage()
{
    Section& footer = report_.pageFooter();
    ctx_.setRecord(lastPlaced_);
    format(footer);
    if (!footer.suppress()) {
        y_ = report_.pageSize().height() - report_.margins().bottom() - footer.height();
        place(footer, lastPlaced_);
    }
    pageOpen_ = false;
}

void LayoutEngine::place(Section& s, int record)
{
    Q_UNUSED(record);
    Page& page = pages_.back();
    const QPointF origin(report_.margins().left(), y_);
    const qreal width = report_.pageSize().width() - report_.margins().left() - report_.margins().right();
    if (s.background().isValid())
        page.items.push_back(DrawFill{QRectF(origin, QSizeF(width, s.height())), s.background()});

    const bool isDetail = &s == &report_.detail();
    std::vector<ExportCell> row;
    for (const auto& o : s.objects()) {
        const QRectF r = o->rect().translated(origin);
        switch (o->kind()) {
        case ReportObject::Kind::Text: {
            const auto& t = static_cast<const TextObject&>(*o);
            if (t.isVisible() && !t.text().isEmpty())
                page.items.push_back(DrawText{r, t.text(), t.style().font, t.style().color,
                                              int(t.style().align) | (t.style().wrap ? int(Qt::TextWordWrap) : 0)});
            break;
        }
        case ReportObject::Kind::Field: {
            const auto& f = static_cast<const FieldObject&>(*o);
            if (!f.isVisible())
                break;
            const QString text = f.format(f.value());
            if (!text.isEmpty())
                page.items.push_back(DrawText{r, text, f.style().font, f.style().color,
                                              int(f.style().align) | (f.style().wrap ? int(Qt::TextWordWrap) : 0)});
            break;
        }
        case ReportObject::Kind::Picture: {
            const auto& p = static_cast<const PictureObject&>(*o);
            if (p.isVisible() && !p.picture().isNull())
                page.items.push_back(DrawImage{r, p.picture()});
            break;
        }
        case ReportObject::Kind::Line: {
            const auto& l = static_cast<const LineObject&>(*o);
            if (l.isVisible())
                page.items.push_back(DrawLine{QLineF(r.topLeft(), r.bottomRight()), l.width(), l.color()});
            break;
        }
        case ReportObject::Kind::Box: {
            const auto& b = static_cast<const BoxObject&>(*o);
            if (b.isVisible())
                page.items.push_back(DrawBox{r, b.width(), b.color(), b.fill()});
            break;
        }
        case ReportObject::Kind::PageNumber: {
            const auto& n = static_cast<const PageNumberObject&>(*o);
            if (n.isVisible())
                page.items.push_back(DrawPageNumber{r, n.pattern(), n.style().font, n.style().color, int(n.style().align)});
            break;
        }
        }
    }
    if (isDetail) {
        for (const ReportObject* o : exportObjects_) {
            if (!o->isVisible()) {
                row.push_back({});
            } else if (o->kind() == ReportObject::Kind::Text) {
                const QString& t = static_cast<const TextObject*>(o)->text();
                row.push_back({Value(t), t});
            } else {
                const auto* f = static_cast<const FieldObject*>(o);
                const Value v = f->value();
                row.push_back({v, f->format(v)});
            }
        }
        rows_.rows.push_back(std::move(row));
    }
    y_ += s.height();
}

void LayoutEngine::addTreeNode(int level, const Value& key)
{
    groups_.push_back({level, key.toDisplay(), std::max(0, int(pages_.size()) - 1)});
    pendingGroups_.push_back(groups_.size() - 1);
}

} // namespace q47::report
