#pragma once
// The records of a report: its tables read, linked, filtered by the record selection and sorted by
// the group and sort formulas. A record is one row index per table (-1 where a link kept a row
// without a match, or for a table without a link).
//
// When every group and sort formula names a field of the first table and the reader can sort, the
// first table is read in report order a few rows first and the rest when they are needed, so the
// first page does not wait for every row; otherwise all rows are read and sorted at once.

#include "platform/report/formula.h"
#include "platform/report/tablereader.h"

#include <QHash>
#include <memory>
#include <vector>

namespace q47::report {

class Report;

class ReportData : public FormulaResolver {
public:
    // Reads what the first records need; throws ReportError.
    explicit ReportData(Report& report);

    // Whether record `record` exists, reading more rows when needed (ReportError on failure).
    bool has(int record);
    // Records known so far; all of them once has() has answered false.
    int count() const { return count_; }
    bool readsInOrder() const { return streaming_; }

    // Binds a formula of the report to these tables and named formulas.
    Formula compile(const QString& text, const QString& what) const;

    Value field(int record, FieldSlot slot) const;
    Value formula(int record, int index) const;
    // The value of group `level` for a record (records of one group are adjacent).
    const Value& groupKey(int record, int level) const { return keys_[std::size_t(record) * keyWidth_ + std::size_t(level)]; }
    int groupLevels() const { return groupLevels_; }

    // Context for evaluating bound formulas on one record (-1: no record, every field null).
    class Context : public FormulaContext {
    public:
        Context(const ReportData& data, int record) : data_(&data), record_(record) {}
        void setRecord(int record) { record_ = record; }
        int record() const { return record_; }
        Value field(FieldSlot slot) const override { return data_->field(record_, slot); }
        Value formula(int index) const override { return data_->formula(record_, index); }

    private:
        const ReportData* data_;
        int record_;
    };

    FieldSlot resolveField(const QString& table, const QString& field) const override;
    int resolveFormula(const QString& name) const override;

private:
    struct Table {
        QString name;
        TableData data;
        QHash<QString, int> fieldIndex;      // upper-case name
        std::vector<FieldCondition> conditions;
        int fullFrom = 0;                    // rows from here are the whole table; -1 while not read whole
    };
    struct LinkIndex {
        int first = -1, second = -1;
        std::vector<int> firstFields, secondFields;
        bool keepUnmatched = false;
        QHash<QString, std::vector<int>> rows;  // second table's rows by key
    };

    // The record selection, bound when a resolver is given; errors say they are in the selection.
    static Formula compileSelection(const QString& text, const FormulaResolver* resolver);
    QStringList streamOrder(Report& report) const;
    void prepareLinks(Report& report);
    void indexLink(LinkIndex& link, int fromRow);
    void readMatchingRows(LinkIndex& link, const std::vector<int>& records);
    void readWholeTables();
    void addFirstTableRows(int from, int to);
    void sortAll();
    void checkCycles() const;
    int tableIndex(const QString& name) const;

    Report* report_;
    TableReader* reader_;
    std::vector<Table> tables_;
    QStringList order_;
    bool streaming_ = false;
    bool complete_ = false;
    std::vector<QString> formulaNames_;
    std::vector<Formula> formulas_;
    Formula selection_;
    std::vector<Formula> keyFormulas_;
    std::vector<LinkIndex> links_;
    std::vector<int> rows_;  // count_ x tables_.size()
    int count_ = 0;
    std::vector<Value> keys_;
    std::size_t keyWidth_ = 0;
    int groupLevels_ = 0;
};

} // namespace q47::report
