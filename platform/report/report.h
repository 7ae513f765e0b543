#pragma once
// A report object: a layout described in code (tables with their locations, links, named formula
// fields, a record selection, groups, sections and their objects, format events) and the pages it
// lays out. A layout is a subclass (or a function) that builds all this in its constructor and hooks
// its handlers to the sections' format events.

#include "platform/report/formula.h"
#include "platform/report/pagemodel.h"
#include "platform/report/section.h"
#include "platform/report/tablereader.h"

#include <QMarginsF>
#include <QPageSize>
#include <QSizeF>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace q47::report {

class Report;
class LayoutEngine;

class ReportTable {
public:
    ReportTable(Report& owner, QString name) : owner_(&owner), name_(std::move(name)) {}
    const QString& name() const { return name_; }
    // The database file the table is read from; sub-location and connection text are kept for callers
    // that set them (always empty in this system).
    void setLocation(const QString& file, const QString& subLocation = {}, const QString& connect = {});
    const QString& location() const { return location_; }
    const QString& subLocation() const { return subLocation_; }
    const QString& connect() const { return connect_; }

private:
    Report* owner_;
    QString name_, location_, subLocation_, connect_;
};

class FormulaField {
public:
    FormulaField(Report& owner, QString name, QString text) : owner_(&owner), name_(std::move(name)), text_(std::move(text)) {}
    const QString& name() const { return name_; }
    const QString& text() const { return text_; }
    void setText(const QString& text);

private:
    Report* owner_;
    QString name_, text_;
};

// The first table's fields equal the second table's fields. KeepUnmatched keeps a row of the first
// table that has no match (its second-table fields read null), as a day without a daily note.
struct Link {
    enum class Kind { Matched, KeepUnmatched };
    QString first;
    QStringList firstFields;
    QString second;
    QStringList secondFields;
    Kind kind = Kind::Matched;
};

class Group {
public:
    Group(QString key, int level);
    const QString& key() const { return key_; }
    Section& header() { return header_; }
    Section& footer() { return footer_; }

private:
    QString key_;
    Section header_, footer_;
};

// One exported row: the cells of the detail section as laid out, left to right.
struct ExportCell {
    Value value;   // the field's value, or the text object's text
    QString text;  // as printed
};
struct ExportTable {
    QStringList columns;
    std::vector<std::vector<ExportCell>> rows;
};

class Report {
public:
    explicit Report(QString title);
    virtual ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // The text a viewer window takes for its caption.
    const QString& text() const { return title_; }

    // Tables, in the report's order.
    ReportTable& addTable(const QString& name);
    int tableCount() const { return int(tables_.size()); }
    ReportTable& table(int index) { return *tables_.at(index); }
    ReportTable* findTable(const QString& name);

    void addLink(const QString& first, const QStringList& firstFields, const QString& second,
                 const QStringList& secondFields, Link::Kind kind = Link::Kind::Matched);
    const std::vector<Link>& links() const { return links_; }

    // Named formula fields, in the report's order; names compare without regard to case.
    FormulaField& addFormula(const QString& name, const QString& text = {});
    int formulaCount() const { return int(formulas_.size()); }
    FormulaField& formula(int index) { return *formulas_.at(index); }
    FormulaField* findFormula(const QString& name);

    // Only records for which this formula is true are reported; empty reports every record.
    void setSelectionFormula(const QString& text);
    const QString& selectionFormula() const { return selection_; }

    // Groups, outermost first, each by a formula ("{EMP.EMPSEC}", "{@SECTOR}"); records are sorted by
    // the group values, then by the sort formulas, keeping the tables' order among equals.
    Group& addGroup(const QString& keyFormula);
    int groupCount() const { return int(groups_.size()); }
    Group& group(int level) { return *groups_.at(level); }
    void addSort(const QString& formula) { sorts_.push_back(formula); invalidate(); }
    const QStringList& sorts() const { return sorts_; }

    Section& pageHeader() { return pageHeader_; }
    Section& detail() { return detail_; }
    Section& reportFooter() { return reportFooter_; }
    Section& pageFooter() { return pageFooter_; }
    // Every section in the order they stand in a design view.
    std::vector<Section*> sections();

    // Raised before any section is laid out (and again before a repeated layout, so every pass starts
    // from the same state).
    void onInitialize(std::function<void()> handler) { initialize_.push_back(std::move(handler)); }
    void raiseInitialize() { for (auto& h : initialize_) h(); }

    // Paper: size in points and margins; A4 portrait with 10 mm margins unless set.
    void setPage(QSizeF sizePoints, QMarginsF marginsPoints) { pageSize_ = sizePoints; margins_ = marginsPoints; invalidate(); }
    QSizeF pageSize() const { return pageSize_; }
    QMarginsF margins() const { return margins_; }

    // Where rows come from; by default the database layer.
    void setTableReader(std::shared_ptr<TableReader> reader) { reader_ = std::move(reader); invalidate(); }
    TableReader& tableReader();

    // The pages: laid out on first use, once; changing tables, formulas or selection starts again.
    // Throws ReportError when the data cannot be read or a formula is wrong.
    LayoutEngine& layout();
    bool hasLayout() const { return bool(layout_); }
    void invalidate();

private:
    QString title_;
    std::vector<std::unique_ptr<ReportTable>> tables_;
    std::vector<Link> links_;
    std::vector<std::unique_ptr<FormulaField>> formulas_;
    QString selection_;
    std::vector<std::unique_ptr<Group>> groups_;
    QStringList sorts_;
    Section pageHeader_, detail_, reportFooter_, pageFooter_;
    std::vector<std::function<void()>> initialize_;
    QSizeF pageSize_;
    QMarginsF margins_;
    std::shared_ptr<TableReader> reader_;
    std::unique_ptr<LayoutEngine> layout_;
};

} // namespace q47::report
