#pragma once
// Component identity and late-bound dispatch.
//
// A class that a host may create by identity and call by name or number derives from Dispatch:
//
//   * identity(): its programmatic identifier ("Library.Class"), class name and class identity,
//     dispatch interface name and identity, event interface name and identity (UUID texts in lower
//     case, without braces). The library that holds the class lists its identities and offers a
//     factory by programmatic identifier or class identity; there is no system-wide registration.
//   * members, declared once in the constructor with their dispatch identifiers:
//       addProperty(id, "Name", getter, setter)   either function may be empty (read-only property)
//       addMethod(id, "Name", argumentCount, fn)  fn gets the arguments by reference, so a method
//                                                 writes its out-arguments into them
//   * get(id), set(id, value), call(id, args): the dispatch entry; dispIdOf("name") finds an
//     identifier by member name, without regard to letter case.
//   * events: a host installs one sink with advise(); the class raises an event with raise(id, args),
//     which calls the sink on the caller's thread before it returns (nothing happens without a sink).
//
// Failures reach the caller as component::Error, with a number, a source and a description:
//   438 the member does not exist or does not allow that kind of access,
//   450 wrong number of arguments, 13 type mismatch, 6 overflow (see variant.h), and any error that
//   a member raises itself (for example a class's own error numbers).
// The typed C++ interface of a class and its dispatch entry give the same results; the program may
// use either. Objects are neither copied nor moved (the members refer to the object).

#include "platform/component/error.h"
#include "platform/component/variant.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace q47::component {

using DispId = std::int32_t;

struct Identity {
    std::string_view progId;        // "TalvoCommon.IniFile"
    std::string_view className;     // "IniFile"
    std::string_view classId;       // "ff2bcd6c-3854-11d7-93d1-0030210fa1a9"
    std::string_view dispatchName;  // "_IniFile"
    std::string_view dispatchId;
    std::string_view eventName;     // "__IniFile"
    std::string_view eventId;
};

// Whether `wanted` names the class of `id`: its ProgID, or its class id with or without braces,
// letter case aside (how a caller asks a library for an object).
bool namesClass(const Identity& id, std::string_view wanted);


class Dispatch {
public:
    using Getter = std::function<Variant()>;
    using Setter = std::function<void(const Variant&)>;
    using Method = std::function<Variant(std::vector<Variant>&)>;
    using EventSink = std::function<void(DispId event, std::vector<Variant>& args)>;

    Dispatch() = default;
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;
    virtual ~Dispatch() = default;

    virtual const Identity& identity() const = 0;

    std::optional<DispId> dispIdOf(std::string_view name) const;
    Variant get(DispId id) const;
    void set(DispId id, const Variant& value);
    Variant call(DispId id, std::vector<Variant>& args);
    Variant call(DispId id, std::vector<Variant>&& args) { return call(id, args); }

    void advise(EventSink sink) { sink_ = std::move(sink); }

    // Names and identifiers of the members, in declaration order.
    std::vector<std::pair<DispId, std::string>> members() const;

protected:
    void addProperty(DispId id, std::string name, Getter get, Setter set);
    void addMethod(DispId id, std::string name, std::size_t argumentCount, Method fn);
    void raise(DispId event, std::vector<Variant>& args) const;

private:
    struct Member {
        DispId id;
        std::string name;
        Getter get;
        Setter set;
        Method method;
        std::size_t argumentCount = 0;
    };
    const Member& member(DispId id) const;
    [[noreturn]] void fail(std::int32_t number, const std::string& description) const;

    std::vector<Member> members_;
    EventSink sink_;
};

} // namespace q47::component
