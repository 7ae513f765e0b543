/*
 * Implements Dispatch's member table. Members are kept in declaration order in a vector and found
 * by linear search, either by identifier or by name ignoring ASCII case. Every failure is thrown
 * as component::Error with the class's ProgID as its source.
 */
#include "platform/component/dispatch.h"

#include "platform/text/names.h"

namespace q47::component {

bool namesClass(const Identity& id, std::string_view wanted)
{
    // Braces are stripped only when both are present and something lies between them, so "{abc}"
    // compares as "abc" while "{}" stays as it is.
    if (wanted.size() > 2 && wanted.front() == '{' && wanted.back() == '}')
        wanted = wanted.substr(1, wanted.size() - 2);
    return text::sameAsciiName(id.progId, wanted) || text::sameAsciiName(id.classId, wanted);
}

std::optional<DispId> Dispatch::dispIdOf(std::string_view name) const
{
    // When two members share a name, letter case aside, the first one declared wins.
    for (const Member& m : members_)
        if (text::sameAsciiName(m.name, name))
            return m.id;
    return std::nullopt;
}

std::vector<std::pair<DispId, std::string>> Dispatch::members() const
{
    std::vector<std::pair<DispId, std::string>> out;
    for (const Member& m : members_)
        out.emplace_back(m.id, m.name);
    return out;
}

Variant Dispatch::get(DispId id) const
{
    const Member& m = member(id);
    if (!m.get)
        fail(ErrNoSuchMember, "El objeto no admite esta propiedad o método");
    return m.get();
}

void Dispatch::set(DispId id, const Variant& value)
{
    const Member& m = member(id);
    if (!m.set)
        fail(ErrNoSuchMember, "El objeto no admite esta propiedad o método");
    m.set(value);
}

Variant Dispatch::call(DispId id, std::vector<Variant>& args)
{
    const Member& m = member(id);
    if (!m.method) {
        // A property read through a call with no arguments, as late-bound callers do.
        if (m.get && args.empty())
            return m.get();
        fail(ErrNoSuchMember, "El objeto no admite esta propiedad o método");
    }
    // The count must match exactly; there are no optional arguments.
    if (args.size() != m.argumentCount)
        fail(ErrArgumentCount, "Número de argumentos incorrecto");
    return m.method(args);
}

void Dispatch::addProperty(DispId id, std::string name, Getter get, Setter set)
{
    // A property has no method, so call() accepts it only with no arguments.
    members_.push_back({id, std::move(name), std::move(get), std::move(set), {}, 0});
}

void Dispatch::addMethod(DispId id, std::string name, std::size_t argumentCount, Method fn)
{
    members_.push_back({id, std::move(name), {}, {}, std::move(fn), argumentCount});
}

void Dispatch::raise(DispId event, std::vector<Variant>& args) const
{
    if (sink_)
        sink_(event, args);
}

const Dispatch::Member& Dispatch::member(DispId id) const
{
    for (const Member& m : members_)
        if (m.id == id)
            return m;
    // fail never returns, so no value is needed after it.
    fail(ErrNoSuchMember, "El objeto no admite esta propiedad o método");
}

void Dispatch::fail(std::int32_t number, const std::string& description) const
{
    throw Error(number, std::string(identity().progId), description);
}

} // namespace q47::component
