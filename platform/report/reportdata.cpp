/*
 * Builds the report's records from its tables. The constructor reads the tables, compiles the
 * named formulas, record selection and group and sort keys against them, indexes the links, and
 * lays out records for the first-table rows read so far. A record is a run of tables_.size() row
 * numbers in rows_, with its key values in keys_, so both arrays grow and shrink together. When
 * the first table can come from the database in report order, only its first rows are read; has()
 * reads the rest, and all linked tables whole, the first time a record past count_ is asked for.
 * Otherwise every record is read and then sorted.
 */
#include "platform/report/reportdata.h"

#include "platform/report/report.h"
#include "platform/report/reporterror.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include <QSet>

namespace q47::report {

namespace {

// Rows of the first table read before the first page; the rest come in one read when needed. Until
// then the other tables hold only the rows those first rows link to.
constexpr int kFirstRows = 120;

// Link values match by their printed form without regard to case, as the database compares texts;
// so a number 20240131 matches a text "20240131".
QString linkKey(const std::vector<Value>& row, const std::vector<int>& fields)
{
    // The key is each field's upper-cased display text followed by a 0x1F separator, so the pair
    // ("AB","C") and the pair ("A","BC") give different keys.
    QString key;
    for (int f : fields) {
        const Value& v = row[std::size_t(f)];
        if (v.isNull())
            return {};  // null never matches
        key += v.toDisplay().toUpper();
        key += QChar(0x1F);
    }
    return key;
}

} // namespace

TableData TableReader::readMatching(const QString& location, const QString& table,
                                    const std::vector<FieldCondition>& conditions, const QString& field,
                                    const std::vector<Value>& values)
{
    TableData all = read(location, table, conditions);
    // An empty field name, or a field the table does not have, gives -1, and then no row is kept:
    // the caller gets the table's field names and an empty row list.
    const qsizetype at = field.isEmpty() ? -1 : all.fields.indexOf(field);
    std::vector<std::vector<Value>> kept;
    if (at >= 0) {
        QSet<QString> wanted;
        for (const Value& v : values)
            wanted.insert(v.toDisplay().toUpper());
        for (auto& row : all.rows)
            if (!row[std::size_t(at)].isNull() && wanted.contains(row[std::size_t(at)].toDisplay().toUpper()))
                kept.push_back(std::move(row));
    }
    all.rows = std::move(kept);
    return all;
}

// Readers that can sort must override this. The constructor and has() only call it when
// canReadOrdered() is true.
TableData TableReader::readOrdered(const QString&, const QString& table, const std::vector<FieldCondition>&,
                                   const QStringList&, int, int)
{
    throw ReportError(ErrData, QStringLiteral("La tabla %1 no se puede leer ordenada.").arg(table));
}

ReportData::ReportData(Report& report) : report_(&report), reader_(&report.tableReader())
{
    // The names are collected before any formula is compiled, so a formula can refer to one that
    // comes after it.
    for (int i = 0; i < report.formulaCount(); ++i)
        formulaNames_.push_back(report.formula(i).name().toUpper());
    // This first compile has no resolver, because no table's fields are known yet. Its numeric
    // conditions go to the reader, so rows can be filtered as they are read.
    const Formula selection = compileSelection(report.selectionFormula(), nullptr);
    const auto conditions = selection.numericConditions();

    // Tables: every one but the first is read whole; the first maybe in report order, a part first.
    for (int t = 0; t < report.tableCount(); ++t) {
        ReportTable& rt = report.table(t);
        std::vector<FieldCondition> own;
        for (const auto& c : conditions)
            if (c.table.compare(rt.name(), Qt::CaseInsensitive) == 0)
                own.push_back(c);
        Table table;
        table.name = rt.name().toUpper();
        table.conditions = own;
        try {
            if (t == 0) {
                order_ = streamOrder(report);
                // streamOrder returns an empty list when the order cannot come from the database.
                // A usable order always starts with "", so a report without groups or sorts still
                // streams, and order_.mid(1) is then empty.
                streaming_ = reader_->canReadOrdered() && !order_.isEmpty();
                if (streaming_)
                    table.data = reader_->readOrdered(rt.location(), rt.name(), own, order_.mid(1), 0, kFirstRows);
                else
                    table.data = reader_->read(rt.location(), rt.name(), own);
            } else if (streaming_) {
                // With an empty field, TableReader::readMatching keeps no rows, so this table
                // starts with its field names only. Its rows arrive through readMatchingRows.
                table.data = reader_->readMatching(rt.location(), rt.name(), own, QString(), {});
                // -1 marks the table as held in part, so prepareLinks does not index it yet.
                table.fullFrom = -1;
            } else {
                table.data = reader_->read(rt.location(), rt.name(), own);
            }
        } catch (const ReportError& e) {
            // A field the table does not have can only come from the selection's conditions.
            if (e.code() == ErrUnknownName && !own.empty())
                throw ReportError(e.code(), QStringLiteral("En la selección de registros: %1").arg(e.text()));
            throw;
        }
        // fieldIndex must be filled before anything is compiled, since resolveField looks fields
        // up through it.
        for (int f = 0; f < table.data.fields.size(); ++f)
            table.fieldIndex.insert(table.data.fields[f].toUpper(), f);
        tables_.push_back(std::move(table));
    }

    for (int i = 0; i < report.formulaCount(); ++i) {
        const FormulaField& f = report.formula(i);
        formulas_.push_back(compile(f.text(), QStringLiteral("la fórmula %1").arg(f.name())));
    }
    // Runs after every formula is compiled, because it follows each formula's {@NAME} references
    // into the others' compiled forms.
    checkCycles();
    // Compiled again, now bound to the tables, for evaluation in addFirstTableRows.
    selection_ = compileSelection(report.selectionFormula(), this);
    // Group keys go first and sort keys after them, so groupKey(record, level) for level <
    // groupLevels_ reads a group key, while keyWidth_ counts both kinds.
    for (int g = 0; g < report.groupCount(); ++g)
        keyFormulas_.push_back(compile(report.group(g).key(), QStringLiteral("el grupo %1").arg(g + 1)));
    for (const QString& s : report.sorts())
        keyFormulas_.push_back(compile(s, QStringLiteral("el orden")));
    groupLevels_ = report.groupCount();
    keyWidth_ = keyFormulas_.size();
    // This needs fieldIndex and fullFrom from the table loop, and must come before any record is
    // added.
    prepareLinks(report);

    if (tables_.empty()) {
        complete_ = true;
        return;
    }
    const int read = int(tables_[0].data.rows.size());
    addFirstTableRows(0, read);
    if (!streaming_) {
        // Sorting is left out while streaming, because the rows already come in report order.
        sortAll();
        complete_ = true;
    } else if (read < kFirstRows) {
        // Every row is read: what the report needs of the other tables is there already.
        complete_ = true;
    }
}

// The first table's fields that give the report's order, "" first when that order can come from the
// database; empty when it cannot (a group or sort that is not a plain field of the first table).
QStringList ReportData::streamOrder(Report& report) const
{
    if (report.tableCount() == 0)
        return {};
    const QString first = report.table(0).name().toUpper();
    // A link that leads into the first table rules out streaming.
    for (const Link& l : report.links())
        if (l.second.toUpper() == first)
            return {};
    QStringList formulas;
    for (int g = 0; g < report.groupCount(); ++g)
        formulas << report.group(g).key();
    formulas << report.sorts();
    QStringList fields{QString()};
    for (QString text : formulas) {
        // The formula must be a bare reference, followed through {@NAME} formulas. For example,
        // group key {@F}, where F is {ORDERS.DATE}, resolves at depth 1 to field DATE. A chain of
        // more than 16 hops, which includes a formula cycle, gives up instead of looping.
        for (int depth = 0;; ++depth) {
            std::optional<std::pair<QString, QString>> ref;
            try {
                ref = Formula::parse(text).reference();
            } catch (const ReportError&) {
                return {};  // reported when the formula is compiled
            }
            if (!ref || depth > 16)
                return {};
            if (ref->first == u"@") {
                FormulaField* named = report.findFormula(ref->second);
                if (!named)
                    return {};
                text = named->text();
                continue;
            }
            // Any field of another table means the order can only be worked out after linking, so
            // streaming is ruled out.
            if (ref->first != first)
                return {};
            fields << ref->second;
            break;
        }
    }
    return fields;
}

Formula ReportData::compileSelection(const QString& text, const FormulaResolver* resolver)
{
    try {
        Formula f = Formula::parse(text);
        if (resolver)
            f.bind(*resolver);
        return f;
    } catch (const ReportError& e) {
        throw ReportError(e.code(), QStringLiteral("En la selección de registros: %1").arg(e.text()));
    }
}

Formula ReportData::compile(const QString& text, const QString& what) const
{
    try {
        Formula f = Formula::parse(text);
        f.bind(*this);
        return f;
    } catch (const ReportError& e) {
        throw ReportError(e.code(), QStringLiteral("En %1: %2").arg(what, e.text()));
    }
}

// Table and field names match without regard to case, and the first table with the name is used.
// The slot is the table's position in tables_ and the field's column in its rows.
FieldSlot ReportData::resolveField(const QString& table, const QString& field) const
{
    for (std::size_t t = 0; t < tables_.size(); ++t) {
        if (tables_[t].name != table.toUpper())
            continue;
        const auto it = tables_[t].fieldIndex.constFind(field.toUpper());
        if (it == tables_[t].fieldIndex.constEnd())
            throw ReportError(ErrUnknownName, QStringLiteral("la tabla %1 no tiene el campo %2.").arg(table, field));
        return {int(t), *it};
    }
    throw ReportError(ErrUnknownName, QStringLiteral("el informe no tiene la tabla %1 (campo {%1.%2}).").arg(table, field));
}

// The returned index is valid for formulaNames_, for formulas_ and for report.formula(), since all
// three were filled in the same order.
int ReportData::resolveFormula(const QString& name) const
{
    for (std::size_t i = 0; i < formulaNames_.size(); ++i)
        if (formulaNames_[i] == name.toUpper())
            return int(i);
    throw ReportError(ErrUnknownName, QStringLiteral("el informe no tiene la fórmula {@%1}.").arg(name));
}

int ReportData::tableIndex(const QString& name) const
{
    for (std::size_t t = 0; t < tables_.size(); ++t)
        if (tables_[t].name == name.toUpper())
            return int(t);
    throw ReportError(ErrUnknownName, QStringLiteral("Un enlace del informe nombra la tabla %1, que el informe no tiene.").arg(name));
}

void ReportData::checkCycles() const
{
    // Depth-first search over {@NAME} references: a formula that reaches itself has no value.
    std::vector<int> state(formulas_.size(), 0);
    // State 0 means not visited, 1 means on the current path, and 2 means finished. For example,
    // when A refers to B and B to A, visit(A) marks A, visit(B) marks B, and B's reference reaches
    // A while A is still 1, so the error names A. Finished formulas are not walked again.
    std::function<void(int)> visit = [&](int i) {
        if (state[std::size_t(i)] == 2)
            return;
        if (state[std::size_t(i)] == 1)
            throw ReportError(ErrFormulaSyntax, QStringLiteral("La fórmula %1 se refiere a sí misma.").arg(formulaNames_[std::size_t(i)]));
        state[std::size_t(i)] = 1;
        for (const QString& n : formulas_[std::size_t(i)].formulaNames())
            visit(resolveFormula(n));
        state[std::size_t(i)] = 2;
    };
    for (std::size_t i = 0; i < formulas_.size(); ++i)
        visit(int(i));
}

void ReportData::prepareLinks(Report& report)
{
    for (const Link& link : report.links()) {
        LinkIndex li;
        // Both tables and every field are resolved by name here; an unknown name throws
        // ReportError.
        li.first = tableIndex(link.first);
        li.second = tableIndex(link.second);
        for (const QString& n : link.firstFields)
            li.firstFields.push_back(resolveField(tables_[std::size_t(li.first)].name, n).field);
        for (const QString& n : link.secondFields)
            li.secondFields.push_back(resolveField(tables_[std::size_t(li.second)].name, n).field);
        // A link needs at least one field, and the same number of fields on each side, because
        // keys are compared field by field.
        if (li.firstFields.size() != li.secondFields.size() || li.firstFields.empty())
            throw ReportError(ErrUnknownName, QStringLiteral("El enlace de %1 con %2 no tiene la misma cantidad de campos de cada lado.").arg(link.first, link.second));
        li.keepUnmatched = link.kind == Link::Kind::KeepUnmatched;
        // Only tables held whole are indexed now. A table held in part (-1) is indexed as its rows
        // arrive.
        const int from = tables_[std::size_t(li.second)].fullFrom;
        if (from >= 0)
            indexLink(li, from);
        links_.push_back(std::move(li));
    }
}

void ReportData::indexLink(LinkIndex& link, int fromRow)
{
    const auto& rows = tables_[std::size_t(link.second)].data.rows;
    // Rows with a null key field are not indexed, so they never match. Row numbers under a key
    // keep row order, and a key shared by several rows later yields one record per row.
    for (int r = fromRow; r < int(rows.size()); ++r) {
        const QString key = linkKey(rows[std::size_t(r)], link.secondFields);
        if (!key.isNull())
            link.rows[key].push_back(r);
    }
}

// Reads the second table's rows that the given records link to, while that table is not read whole.
void ReportData::readMatchingRows(LinkIndex& link, const std::vector<int>& records)
{
    Table& b = tables_[std::size_t(link.second)];
    if (b.fullFrom >= 0)
        return;
    const std::size_t width = tables_.size();
    const auto& arows = tables_[std::size_t(link.first)].data.rows;
    // Only the link's first field is sent to the reader. A link of several fields is then checked
    // in full by the key lookup in addFirstTableRows.
    const int field = link.firstFields[0];
    QSet<QString> seen;
    std::vector<Value> values;
    // Values are collected from the records' own first-side rows, and deduplicated by their
    // upper-cased text. Records whose first side is -1, because an earlier link kept them without
    // a match, add nothing.
    for (std::size_t rec = 0; rec < records.size(); rec += width) {
        const int ar = records[rec + std::size_t(link.first)];
        if (ar < 0)
            continue;
        const Value& v = arows[std::size_t(ar)][std::size_t(field)];
        if (!v.isNull() && !seen.contains(v.toDisplay().toUpper())) {
            seen.insert(v.toDisplay().toUpper());
            values.push_back(v);
        }
    }
    if (values.empty())
        return;
    ReportTable& rt = report_->table(link.second);
    TableData part = reader_->readMatching(rt.location(), rt.name(), b.conditions, b.data.fields[link.secondFields[0]], values);
    // New rows are appended after those already held, and only they are indexed, so existing row
    // numbers stay valid.
    const int from = int(b.data.rows.size());
    for (auto& row : part.rows)
        b.data.rows.push_back(std::move(row));
    indexLink(link, from);
}

// Reads whole every table held in part; records laid out so far keep the rows they point at.
void ReportData::readWholeTables()
{
    // Starts at 1, because the first table is read by the caller.
    for (std::size_t t = 1; t < tables_.size(); ++t) {
        Table& table = tables_[t];
        if (table.fullFrom >= 0)
            continue;
        ReportTable& rt = report_->table(int(t));
        TableData whole = reader_->read(rt.location(), rt.name(), table.conditions);
        // Rows held before this point stay in place for the records that point at them. Only the
        // whole table's rows, from fullFrom on, are indexed, so no row is found twice.
        table.fullFrom = int(table.data.rows.size());
        for (auto& row : whole.rows)
            table.data.rows.push_back(std::move(row));
    }
    for (LinkIndex& link : links_) {
        // Old entries point at the partial rows, so they are dropped before the index is rebuilt
        // over the whole rows.
        link.rows.clear();
        indexLink(link, tables_[std::size_t(link.second)].fullFrom);
    }
}

// Links first-table rows [from, to) to the other tables, keeps the records the selection accepts
// and works out their group and sort values.
void ReportData::addFirstTableRows(int from, int to)
{
    const std::size_t width = tables_.size();
    std::vector<int> current;
    // Each first-table row starts a record with -1 in every other slot. For example, with 3
    // tables, rows 5 and 6 give [5,-1,-1, 6,-1,-1].
    current.reserve(std::size_t(to - from) * width);
    for (int r = from; r < to; ++r) {
        current.push_back(r);
        current.insert(current.end(), width - 1, -1);
    }
    // Links are applied in report order. A link's first table must already be filled, by table 0
    // or an earlier link; otherwise its slot is -1 and the record counts as unmatched.
    for (LinkIndex& link : links_) {
        readMatchingRows(link, current);
        std::vector<int> next;
        next.reserve(current.size());
        const auto& arows = tables_[std::size_t(link.first)].data.rows;
        for (std::size_t rec = 0; rec < current.size(); rec += width) {
            const int ar = current[rec + std::size_t(link.first)];
            const std::vector<int>* matches = nullptr;
            if (ar >= 0) {
                const auto it = link.rows.constFind(linkKey(arows[std::size_t(ar)], link.firstFields));
                if (it != link.rows.constEnd())
                    matches = &*it;
            }
            // An unmatched record is dropped unless the link keeps unmatched rows, in which case
            // it goes on with -1 for the second table.
            if (!matches) {
                if (link.keepUnmatched)
                    next.insert(next.end(), current.begin() + long(rec), current.begin() + long(rec + width));
                continue;
            }
            // One copy of the record per matching row: an order row that matches 3 lines becomes 3
            // records.
            for (int br : *matches) {
                const std::size_t at = next.size();
                next.insert(next.end(), current.begin() + long(rec), current.begin() + long(rec + width));
                next[at + std::size_t(link.second)] = br;
            }
        }
        current.swap(next);
    }

    // The selection and keys are evaluated on the record just appended. count_ is raised first so
    // that field() accepts the record's index.
    Context ctx(*this, 0);
    for (std::size_t rec = 0; rec < current.size(); rec += width) {
        rows_.insert(rows_.end(), current.begin() + long(rec), current.begin() + long(rec + width));
        ctx.setRecord(count_);
        ++count_;  // visible to the formulas while they look at it
        if (!selection_.isEmpty()) {
            const Value v = selection_.evaluate(ctx);
            if (!v.isNull() && !v.isBoolean())
                throw ReportError(ErrFormulaValue, QStringLiteral("En la selección de registros: la fórmula \"%1\" debe dar verdadero o falso, no un %2.")
                                                       .arg(formulaExcerpt(selection_.text()), typeName(v.type())));
            // A rejected record is taken back out by lowering count_ and trimming its slots from
            // rows_, so the next record reuses the same index.
            if (!v.boolean()) {
                --count_;
                rows_.resize(rows_.size() - width);
                continue;
            }
        }
        // Keys are pushed only for kept records, which keeps keys_ at count_ times keyWidth_
        // values.
        for (const Formula& k : keyFormulas_)
            keys_.push_back(k.evaluate(ctx));
    }
}

bool ReportData::has(int record)
{
    if (record < count_)
        return record >= 0;
    if (!complete_ && streaming_) {
        complete_ = true;  // one read brings the rest
        // The linked tables are read whole first, so readMatchingRows does nothing from here on
        // and the remaining rows link through full indexes.
        readWholeTables();
        const int from = int(tables_[0].data.rows.size());
        ReportTable& rt = report_->table(0);
        // Asks for the first table's rows from the count already read to the end (-1), in the same
        // order as the first read.
        TableData rest = reader_->readOrdered(rt.location(), rt.name(), tables_[0].conditions, order_.mid(1), from, -1);
        for (auto& row : rest.rows)
            tables_[0].data.rows.push_back(std::move(row));
        addFirstTableRows(from, int(tables_[0].data.rows.size()));
    }
    return record >= 0 && record < count_;
}

Value ReportData::field(int record, FieldSlot slot) const
{
    // Records out of range, and slots with a negative table, give a null value, as do slots whose
    // row is -1 because a link kept the record without a match.
    if (record < 0 || record >= count_ || slot.table < 0)
        return {};
    const int row = rows_[std::size_t(record) * tables_.size() + std::size_t(slot.table)];
    if (row < 0)
        return {};
    return tables_[std::size_t(slot.table)].data.rows[std::size_t(row)][std::size_t(slot.field)];
}

Value ReportData::formula(int record, int index) const
{
    // Evaluated again on every call, with a context bound to the record.
    return formulas_.at(std::size_t(index)).evaluate(Context(*this, record));
}

void ReportData::sortAll()
{
    if (keyWidth_ == 0 || count_ == 0)
        return;
    std::vector<int> order(static_cast<std::size_t>(count_));
    std::iota(order.begin(), order.end(), 0);
    // Compared key by key, groups first. For example, ("A", 2) against ("A", 1) is decided by the
    // second key. The sort is stable, so ties keep the order in which records were added.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        for (std::size_t k = 0; k < keyWidth_; ++k) {
            const int c = compareForSort(keys_[std::size_t(x) * keyWidth_ + k], keys_[std::size_t(y) * keyWidth_ + k]);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    const std::size_t width = tables_.size();
    std::vector<int> rows(rows_.size());
    std::vector<Value> keys(keys_.size());
    // rows_ and keys_ are permuted together, so a record's row numbers and keys stay at the same
    // index.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t from = std::size_t(order[i]);
        std::copy_n(rows_.begin() + long(from * width), width, rows.begin() + long(i * width));
        for (std::size_t k = 0; k < keyWidth_; ++k)
            keys[i * keyWidth_ + k] = std::move(keys_[from * keyWidth_ + k]);
    }
    rows_.swap(rows);
    keys_.swap(keys);
}

} // namespace q47::report
