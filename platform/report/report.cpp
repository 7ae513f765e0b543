/*
 * Holds a report's design and owns its layout engine, which is built lazily. Each setter here that
 * changes the data side calls invalidate(), which drops the engine; the next layout() then builds
 * a new one from scratch. Tables and formulas are found by name without regard to case, and the
 * first match wins. sections() gives the order the engine scans for fields.
 */
#include "platform/report/report.h"

#include "platform/report/layoutengine.h"
#include "platform/report/reporterror.h"

namespace q47::report {

void ReportTable::setLocation(const QString& file, const QString& subLocation, const QString& connect)
{
    location_ = file;
    subLocation_ = subLocation;
    connect_ = connect;
    // Any change to where a table is read from discards the current layout.
    owner_->invalidate();
}

void FormulaField::setText(const QString& text)
{
    text_ = text;
    owner_->invalidate();
}

// Section names count from 1, so level 0 gets "GroupHeader1".
Group::Group(QString key, int level)
    : key_(std::move(key)),
      header_(Section::Kind::GroupHeader, QStringLiteral("GroupHeader%1").arg(level + 1)),
      footer_(Section::Kind::GroupFooter, QStringLiteral("GroupFooter%1").arg(level + 1))
{
}

namespace {
// Points per millimetre; 10 mm is about 28.35 points.
constexpr qreal kMillimetre = 72.0 / 25.4;
}

Report::Report(QString title)
    : title_(std::move(title)),
      pageHeader_(Section::Kind::PageHeader, QStringLiteral("PageHeader")),
      detail_(Section::Kind::Detail, QStringLiteral("Detail")),
      reportFooter_(Section::Kind::ReportFooter, QStringLiteral("ReportFooter")),
      pageFooter_(Section::Kind::PageFooter, QStringLiteral("PageFooter")),
      pageSize_(QPageSize(QPageSize::A4).size(QPageSize::Point)),
      margins_(10 * kMillimetre, 10 * kMillimetre, 10 * kMillimetre, 10 * kMillimetre)
{
}

Report::~Report() = default;

ReportTable& Report::addTable(const QString& name)
{
    // Held by unique_ptr, so the returned reference stays valid as the vector grows.
    tables_.push_back(std::make_unique<ReportTable>(*this, name));
    invalidate();
    return *tables_.back();
}

ReportTable* Report::findTable(const QString& name)
{
    // With duplicate names, the earliest added is found.
    for (auto& t : tables_)
        if (t->name().compare(name, Qt::CaseInsensitive) == 0)
            return t.get();
    return nullptr;
}

void Report::addLink(const QString& first, const QStringList& firstFields, const QString& second,
                     const QStringList& secondFields, Link::Kind kind)
{
    links_.push_back({first, firstFields, second, secondFields, kind});
    invalidate();
}

FormulaField& Report::addFormula(const QString& name, const QString& text)
{
    formulas_.push_back(std::make_unique<FormulaField>(*this, name, text));
    invalidate();
    return *formulas_.back();
}

FormulaField* Report::findFormula(const QString& name)
{
    for (auto& f : formulas_)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

void Report::setSelectionFormula(const QString& text)
{
    selection_ = text;
    invalidate();
}

Group& Report::addGroup(const QString& keyFormula)
{
    // The level is the current count, so groups are added outermost first.
    groups_.push_back(std::make_unique<Group>(keyFormula, int(groups_.size())));
    invalidate();
    return *groups_.back();
}

std::vector<Section*> Report::sections()
{
    // Page header, group headers outermost first, detail, group footers innermost first, report
    // footer, page footer.
    std::vector<Section*> out{&pageHeader_};
    for (auto& g : groups_)
        out.push_back(&g->header());
    out.push_back(&detail_);
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
        out.push_back(&(*it)->footer());
    out.push_back(&reportFooter_);
    out.push_back(&pageFooter_);
    return out;
}

TableReader& Report::tableReader()
{
    // The default reader is created only when none was set.
    if (!reader_)
        reader_ = defaultTableReader();
    return *reader_;
}

LayoutEngine& Report::layout()
{
    if (!layout_)
        layout_ = std::make_unique<LayoutEngine>(*this);
    return *layout_;
}

void Report::invalidate()
{
    // Destroying the engine resets the fields' value sources, and any LayoutEngine reference taken
    // earlier from layout() is no longer valid.
    layout_.reset();
}

} // namespace q47::report
