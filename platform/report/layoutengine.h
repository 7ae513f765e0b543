#pragma once
// Lays a report's records out into pages, a little at a time: the first page is ready as soon as
// its records are placed, long before the last one. Each section is formatted (its format event
// raised) as it is placed; the pages keep what it looked like at that moment.

#include "platform/report/pagemodel.h"
#include "platform/report/report.h"
#include "platform/report/reportdata.h"
#include "platform/report/reporterror.h"

#include <QHash>
#include <memory>
#include <limits>
#include <optional>

namespace q47::report {

class LayoutEngine {
public:
    // Reads the data (ReportError on failure); lays out nothing yet.
    explicit LayoutEngine(Report& report);
    ~LayoutEngine();

    // Lays out until page `index` (0-based) is finished or the report ends. Throws ReportError when a
    // formula or a format handler fails; the layout then stops where it was.
    void layoutUntil(int index);
    void layoutAll() { layoutUntil(std::numeric_limits<int>::max() - 1); }
    // Lays out at most `records` more records; false once the report is finished.
    bool layoutSome(int records);

    bool isComplete() const { return phase_ == Phase::Done; }
    // Pages laid out so far (the last one may still be filling while the layout is not complete).
    int pageCount() const { return int(pages_.size()); }
    // Pages that will not change any more.
    int finishedPages() const { return isComplete() ? pageCount() : std::max(0, pageCount() - 1); }
    const Page& page(int index) const { return pages_.at(std::size_t(index)); }
    QSizeF pageSize() const { return report_.pageSize(); }

    const std::vector<GroupEntry>& groups() const { return groups_; }
    const ExportTable& rows() const { return rows_; }
    // Records read so far: all of them once the layout is complete.
    int recordCount() const { return data_->count(); }
    const ReportData& data() const { return *data_; }

private:
    enum class Phase { Start, Records, Done };
    void step();
    void band(Section& s, int record);
    void openPage(int record);
    void closePage();
    void place(Section& s, int record);
    // One object of a placed section onto the page, in its box `r` on the page.
    void draw(const ReportObject& o, const QRectF& r, Page& page);
    // What the exported rows carry: a group header's cells until the next one, a row per detail.
    void keepCells(const Section& s);
    void grow(Section& s);
    void repeatHeaders(const Section& s, int record);
    void forgetCells(const Section& s);
    void addTreeNode(int level, const Value& key);
    void failIfNeeded();

    Report& report_;
    std::unique_ptr<ReportData> data_;
    ReportData::Context ctx_;
    QHash<const FieldObject*, Formula> fieldFormulas_;
    // The bands whose objects make up an exported row (group headers, then the detail), and what
    // each printed last.
    struct ExportBand {
        const Section* section;
        std::vector<const ReportObject*> objects;
    };
    std::vector<ExportBand> exportBands_;
    std::vector<std::vector<ExportCell>> bandCells_;

    Phase phase_ = Phase::Start;
    int next_ = 0;
    std::vector<Page> pages_;
    bool pageOpen_ = false;
    bool pageHasBody_ = false;
    bool breakPending_ = false;
    qreal y_ = 0;
    int lastPlaced_ = -1;
    std::vector<GroupEntry> groups_;
    std::vector<std::size_t> pendingGroups_;  // entries whose page is the page of the next placed band
    ExportTable rows_;
    std::optional<ReportError> failure_;
};

} // namespace q47::report
