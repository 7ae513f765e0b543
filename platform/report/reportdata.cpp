#include "platform/report/reportdata.h"

#include "platform/report/report.h"
#include "platform/report/reporterror.h"

#include <algorithm>
#include <numeric>

namespace q47::report {

namespace {

// Link values match by their printed form without regard to case, as the database compares texts;
// so a number 20240131 matches a text "20240131".
QString linkKey(const std::vector<Value>& row, const std::vector<int>& fields)
{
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

ReportData::ReportData(Report& report)
{
    for (int i = 0; i < report.formulaCount(); ++i)
        formulaNames_.push_back(report.formula(i).name().toUpper());

    const Formula selection = Formula::parse(report.selectionFormula());
    readTables(report, selection);

    for (int i = 0; i < report.formulaCount(); ++i) {
        const FormulaField& f = report.formula(i);
        formulas_.push_back(compile(f.text(), QStringLiteral("la fórmula %1").arg(f.name())));
    }
    checkCycles();

    join(report);
    Formula bound = selection;
    bound.bind(*this);
    select(bound);
    sort(report);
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

void ReportData::readTables(Report& report, const Formula& selection)
{
    const auto conditions = selection.numericConditions();
    TableReader& reader = report.tableReader();
    for (int t = 0; t < report.tableCount(); ++t) {
        ReportTable& rt = report.table(t);
        std::vector<FieldCondition> own;
        for (const auto& c : conditions)
            if (c.table.compare(rt.name(), Qt::CaseInsensitive) == 0)
                own.push_back(c);
        Table table;
        table.name = rt.name().toUpper();
        table.data = reader.read(rt.location(), rt.name(), own);
        for (int f = 0; f < table.data.fields.size(); ++f)
            table.fieldIndex.insert(table.data.fields[f].toUpper(), f);
        tables_.push_back(std::move(table));
    }
}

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

int ReportData::resolveFormula(const QString& name) const
{
    for (std::size_t i = 0; i < formulaNames_.size(); ++i)
        if (formulaNames_[i] == name.toUpper())
            return int(i);
    throw ReportError(ErrUnknownName, QStringLiteral("el informe no tiene la fórmula {@%1}.").arg(name));
}

void ReportData::checkCycles() const
{
    // Depth-first search over {@NAME} references: a formula that reaches itself has no value.
    std::vector<int> state(formulas_.size(), 0);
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

void ReportData::join(Report& report)
{
    const std::size_t width = tables_.size();
    rows_.clear();
    if (width == 0) {
        count_ = 0;
        return;
    }
    auto tableIndex = [&](const QString& name) {
        for (std::size_t t = 0; t < width; ++t)
            if (tables_[t].name == name.toUpper())
                return int(t);
        throw ReportError(ErrUnknownName, QStringLiteral("Un enlace del informe nombra la tabla %1, que el informe no tiene.").arg(name));
    };
    auto fieldIndexes = [&](int t, const QStringList& names) {
        std::vector<int> out;
        for (const QString& n : names)
            out.push_back(resolveField(tables_[std::size_t(t)].name, n).field);
        return out;
    };

    // Start from every row of the first table.
    std::vector<int> current;
    const int firstRows = int(tables_[0].data.rows.size());
    current.reserve(std::size_t(firstRows) * width);
    for (int r = 0; r < firstRows; ++r) {
        current.push_back(r);
        current.insert(current.end(), width - 1, -1);
    }

    for (const Link& link : report.links()) {
        const int a = tableIndex(link.first);
        const int b = tableIndex(link.second);
        const std::vector<int> af = fieldIndexes(a, link.firstFields);
        const std::vector<int> bf = fieldIndexes(b, link.secondFields);
        if (af.size() != bf.size() || af.empty())
            throw ReportError(ErrUnknownName, QStringLiteral("El enlace de %1 con %2 no tiene la misma cantidad de campos de cada lado.").arg(link.first, link.second));

        QHash<QString, std::vector<int>> index;
        const auto& brows = tables_[std::size_t(b)].data.rows;
        for (int r = 0; r < int(brows.size()); ++r) {
            const QString key = linkKey(brows[std::size_t(r)], bf);
            if (!key.isNull())
                index[key].push_back(r);
        }

        std::vector<int> next;
        next.reserve(current.size());
        const auto& arows = tables_[std::size_t(a)].data.rows;
        for (std::size_t rec = 0; rec < current.size(); rec += width) {
            const int ar = current[rec + std::size_t(a)];
            const std::vector<int>* matches = nullptr;
            if (ar >= 0) {
                const auto it = index.constFind(linkKey(arows[std::size_t(ar)], af));
                if (it != index.constEnd())
                    matches = &*it;
            }
            if (!matches) {
                if (link.kind == Link::Kind::KeepUnmatched)
                    next.insert(next.end(), current.begin() + long(rec), current.begin() + long(rec + width));
                continue;
            }
            for (int br : *matches) {
                const std::size_t at = next.size();
                next.insert(next.end(), current.begin() + long(rec), current.begin() + long(rec + width));
                next[at + std::size_t(b)] = br;
            }
        }
        current.swap(next);
    }
    rows_.swap(current);
    count_ = int(rows_.size() / width);
}

Value ReportData::field(int record, FieldSlot slot) const
{
    if (record < 0 || record >= count_ || slot.table < 0)
        return {};
    const int row = rows_[std::size_t(record) * tables_.size() + std::size_t(slot.table)];
    if (row < 0)
        return {};
    return tables_[std::size_t(slot.table)].data.rows[std::size_t(row)][std::size_t(slot.field)];
}

Value ReportData::formula(int record, int index) const
{
    return formulas_.at(std::size_t(index)).evaluate(Context(*this, record));
}

void ReportData::select(const Formula& selection)
{
    if (selection.isEmpty() || count_ == 0)
        return;
    const std::size_t width = tables_.size();
    std::vector<int> kept;
    kept.reserve(rows_.size());
    Context ctx(*this, 0);
    for (int r = 0; r < count_; ++r) {
        ctx.setRecord(r);
        const Value v = selection.evaluate(ctx);
        if (!v.isNull() && !v.isBoolean())
            throw ReportError(ErrFormulaValue, QStringLiteral("La selección de registros \"%1\" debe dar verdadero o falso, no un %2.")
                                                   .arg(selection.text(), typeName(v.type())));
        if (v.boolean())
            kept.insert(kept.end(), rows_.begin() + long(std::size_t(r) * width), rows_.begin() + long(std::size_t(r + 1) * width));
    }
    rows_.swap(kept);
    count_ = int(rows_.size() / width);
}

void ReportData::sort(Report& report)
{
    std::vector<Formula> keys;
    for (int g = 0; g < report.groupCount(); ++g)
        keys.push_back(compile(report.group(g).key(), QStringLiteral("el grupo %1").arg(g + 1)));
    for (const QString& s : report.sorts())
        keys.push_back(compile(s, QStringLiteral("el orden")));
    groupLevels_ = report.groupCount();
    keyWidth_ = keys.size();
    if (keys.empty())
        return;

    std::vector<Value> values(std::size_t(count_) * keyWidth_);
    Context ctx(*this, 0);
    for (int r = 0; r < count_; ++r) {
        ctx.setRecord(r);
        for (std::size_t k = 0; k < keyWidth_; ++k)
            values[std::size_t(r) * keyWidth_ + k] = keys[k].evaluate(ctx);
    }
    std::vector<int> order(static_cast<std::size_t>(count_));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        for (std::size_t k = 0; k < keyWidth_; ++k) {
            const int c = compareForSort(values[std::size_t(x) * keyWidth_ + k], values[std::size_t(y) * keyWidth_ + k]);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    const std::size_t width = tables_.size();
    std::vector<int> rows(rows_.size());
    keys_.assign(values.size(), Value());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t from = std::size_t(order[i]);
        std::copy_n(rows_.begin() + long(from * width), width, rows.begin() + long(i * width));
        for (std::size_t k = 0; k < keyWidth_; ++k)
            keys_[i * keyWidth_ + k] = std::move(values[from * keyWidth_ + k]);
    }
    rows_.swap(rows);
}

} // namespace q47::report
