/*
 * Recordset is a thin front over a detail::Cursor it owns. Every call goes through cur(), which
 * raises ObjectClosed once the cursor is gone. Field names and positions are checked here before
 * the cursor sees them. FieldRef holds a Recordset and a position and turns reads and assignments
 * into Recordset::get and set.
 */
#include "platform/dao/recordset.h"

#include "platform/dao/cursor.h"

namespace q47::dao {

FieldRef& FieldRef::operator=(const Value& v)
{
    rs_.set(index_, v);
    return *this;
}

FieldRef& FieldRef::operator=(Value&& v)
{
    rs_.set(index_, std::move(v));
    return *this;
}

// Assigning one FieldRef to another copies the value read from the other field; it never rebinds
// this reference to a different field.
FieldRef& FieldRef::operator=(const FieldRef& other)
{
    rs_.set(index_, other.value());
    return *this;
}

FieldRef::operator Value() const { return value(); }
Value FieldRef::value() const { return rs_.get(index_); }

namespace {

// Rejects positions outside 0..fieldCount()-1 with FieldNotFound; with 3 fields, both -1 and 3
// fail.
void checkIndex(const detail::Cursor& c, int index)
{
    if (index < 0 || index >= c.fieldCount())
        throw DaoError(DaoErrorCode::FieldNotFound, "No existe el campo número " + std::to_string(index) + ".");
}

} // namespace

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
// A moved-from Recordset has a null cursor, so it behaves as closed.
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::Recordset(std::unique_ptr<detail::Cursor> c) : c_(std::move(c)) {}

detail::Cursor& Recordset::cur() const
{
    if (!c_)
        throw DaoError(DaoErrorCode::ObjectClosed, "El conjunto de registros está cerrado.");
    return *c_;
}

// Unlike the other members, isOpen() answers false instead of failing when there is no cursor.
bool Recordset::isOpen() const { return c_ && c_->isOpen(); }
RecordsetType Recordset::type() const { return cur().type(); }
// Dropping the cursor is all that closing does; later calls other than isOpen() fail through
// cur().
void Recordset::close() { c_.reset(); }

void Recordset::moveFirst() { cur().moveFirst(); }
void Recordset::moveLast() { cur().moveLast(); }
void Recordset::moveNext() { cur().moveNext(); }
void Recordset::movePrevious() { cur().movePrevious(); }
// cur().c() is called before the flag is read, as the row cursor also does in recordCount().
bool Recordset::bof() const { cur().c(); return cur().bof(); }
bool Recordset::eof() const { cur().c(); return cur().eof(); }
long long Recordset::recordCount() const { return cur().recordCount(); }

void Recordset::setIndex(std::string_view name) { cur().setIndex(name); }
std::string Recordset::index() const { return cur().index(); }
void Recordset::seek(const std::vector<Value>& key) { cur().seek(key); }
bool Recordset::noMatch() const { return cur().noMatch(); }

void Recordset::findFirst(const Criteria& c) { cur().find(c, detail::FindDir::First); }
void Recordset::findLast(const Criteria& c) { cur().find(c, detail::FindDir::Last); }
void Recordset::findNext(const Criteria& c) { cur().find(c, detail::FindDir::Next); }
void Recordset::findPrevious(const Criteria& c) { cur().find(c, detail::FindDir::Previous); }

void Recordset::addNew() { cur().addNew(); }
void Recordset::edit() { cur().edit(); }
void Recordset::update() { cur().update(); }
void Recordset::cancelUpdate() { cur().cancelUpdate(); }
void Recordset::deleteCurrent() { cur().deleteCurrent(); }
EditMode Recordset::editMode() const { return cur().editMode(); }

int Recordset::fieldCount() const { return cur().fieldCount(); }

std::string Recordset::fieldName(int index) const
{
    checkIndex(cur(), index);
    return cur().fieldName(index);
}

// No check here: an unknown name comes back from the cursor's field() as -1.
int Recordset::fieldIndex(std::string_view name) const { return cur().field(name); }

// Name lookup shared by get, set and operator[]: an unknown name fails with FieldNotFound instead
// of yielding -1.
int Recordset::requireField(std::string_view name) const
{
    const int i = cur().field(name);
    if (i < 0)
        throw DaoError(DaoErrorCode::FieldNotFound, "No se encuentra el campo '" + std::string(name) + "'.");
    return i;
}

Value Recordset::get(std::string_view name) const { return cur().get(requireField(name)); }

Value Recordset::get(int index) const
{
    checkIndex(cur(), index);
    return cur().get(index);
}

void Recordset::set(std::string_view name, const Value& v) { cur().set(requireField(name), Value(v)); }
void Recordset::set(std::string_view name, Value&& v) { cur().set(requireField(name), std::move(v)); }
// Copies the value and goes through the rvalue overload, so the position check lives in one place.
void Recordset::set(int index, const Value& v) { set(index, Value(v)); }

void Recordset::set(int index, Value&& v)
{
    checkIndex(cur(), index);
    cur().set(index, std::move(v));
}

FieldRef Recordset::operator[](std::string_view name) { return FieldRef(*this, requireField(name)); }

} // namespace q47::dao
