// The forward-only cursor: the rows of a query read one at a time from the running statement as the
// recordset moves on. One row is held at a time, in the same values from row to row; nothing is kept
// of the rows passed. For reading a large result once, front to back.

#include "platform/dao/cursor.h"

namespace q47::dao::detail {

namespace {

class ForwardCursor final : public Cursor {
public:
    ForwardCursor(std::shared_ptr<Connection> cn, QueryShape q, const std::vector<Value>& params)
        : Cursor(std::move(cn), RecordsetType::ForwardOnly), params_(params), st_(c(), q.sql)
    {
        setNames(std::move(q.names));
        setBase(nullptr, std::vector<int>(static_cast<std::size_t>(fieldCount()), -1));
        st_.bindAll(params_);
        row_.resize(static_cast<std::size_t>(fieldCount()));
        advance();
        setBof(!on_);
    }

    bool hasCurrent() const override { return on_; }
    std::span<const Value> current() const override { return row_; }
    long long currentRowid() const override { return 0; }

    void moveNext() override
    {
        leaveEdit();
        if (!on_)
            noCurrent();
        advance();
        setBof(false);
    }

    void moveFirst() override { backwards("MoveFirst"); }
    void moveLast() override { backwards("MoveLast"); }
    void movePrevious() override { backwards("MovePrevious"); }
    void find(const Criteria&, FindDir) override { backwards("Find"); }

    // The rows read so far (the current one included).
    long long recordCount() override
    {
        c();
        return read_;
    }

protected:
    void reloadCurrent() override {}
    void afterInsert(long long, const std::vector<Value>&) override {}
    void afterUpdate(const std::vector<Value>&) override {}
    void afterDelete() override {}

private:
    const std::vector<Value> params_; // bound without copies: they live as long as the statement runs
    Stmt st_;
    std::vector<Value> row_;
    bool on_ = false;
    long long read_ = 0;

    void advance()
    {
        c();
        on_ = st_.step();
        if (on_) {
            ++read_;
            for (std::size_t i = 0; i < row_.size(); ++i)
                row_[i] = st_.column(static_cast<int>(i));
        }
        setEof(!on_);
    }

    [[noreturn]] static void backwards(const char* what)
    {
        throw DaoError(DaoErrorCode::InvalidOperation,
                       std::string("La operación no es válida en un conjunto de registros de sólo avance (") + what + ").");
    }
};

} // namespace

std::unique_ptr<Cursor> openForwardCursor(std::shared_ptr<Connection> c, const std::string& sql, const std::vector<Value>& params)
{
    QueryShape q = shapeOf(*c, sql);
    return std::make_unique<ForwardCursor>(std::move(c), std::move(q), params);
}

} // namespace q47::dao::detail
