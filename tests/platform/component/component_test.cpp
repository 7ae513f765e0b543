/*
 * Checks the late-bound Dispatch layer through a small Counter class. Its constructor registers a
 * read-write property, a read-only property and two methods. The tests call members by identifier
 * and by name, and see events reach an advised sink during the call. They check that failing calls
 * throw Error carrying a number and description without changing state. They also cover the
 * Variant conversions the layer uses.
 */
#include "platform/component/dispatch.h"

#include <gtest/gtest.h>

using namespace q47::component;

namespace {

// A class written the way a library class is: typed members, then the dispatch table over them.
class Counter : public Dispatch {
public:
    // kTicked identifies the event Add raises and is not registered as a member. members()
    // therefore returns four entries, with Add, the third one added, at index 2.
    static constexpr DispId kValue = 0x68030000, kName = 0x68030001, kAdd = 0x60030002,
                            kSplit = 0x60030003, kTicked = 1;

    Counter()
    {
        // The setter converts through toInt32, so text such as "41" is accepted, while "12x" or an
        // out-of-range number throws before value changes.
        addProperty(kValue, "Value", [this] { return Variant(value); },
                    [this](const Variant& v) { value = v.toInt32(); });
        // An empty setter makes Name read-only; setting it fails with ErrNoSuchMember.
        addProperty(kName, "Name", [this] { return Variant(name); }, {});
        // Add takes one argument and raises kTicked with the new total before returning. It
        // returns whether the total exceeds 100: 41 plus 60 gives 101, so true.
        addMethod(kAdd, "Add", 1, [this](std::vector<Variant>& a) {
            value += a[0].toInt32();
            std::vector<Variant> ev{Variant(value)};
            raise(kTicked, ev);
            return Variant(value > 100);
        });
        // Split writes its results into the caller's argument vector: slot 1 gets the parts and
        // slot 2 their count as a 16-bit value. "a,b,c" gives three parts, and text with no comma
        // gives one.
        addMethod(kSplit, "Split", 3, [](std::vector<Variant>& a) {
            // out-arguments: a list and a 16-bit count
            TextList parts;
            std::string text = a[0].toText();
            // Each pass takes the text before the first comma and erases it together with the
            // comma; what is left after the loop is the last part.
            for (std::size_t p; (p = text.find(',')) != std::string::npos; text.erase(0, p + 1))
                parts.push_back(text.substr(0, p));
            parts.push_back(text);
            a[2] = Variant(static_cast<std::int16_t>(parts.size()));
            a[1] = Variant(std::move(parts));
            return Variant();
        });
    }

    const Identity& identity() const override
    {
        // The first field is the source that member errors report, which the failure test checks
        // as "Test.Counter".
        static const Identity id{"Test.Counter", "Counter", "00000000-0000-0000-0000-000000000001",
                                 "_Counter", "00000000-0000-0000-0000-000000000002", "__Counter",
                                 "00000000-0000-0000-0000-000000000003"};
        return id;
    }

    std::int32_t value = 0;
    std::string name = "counter";
};

} // namespace

TEST(Dispatch, PropertiesAndMethodsByIdentifierAndByName)
{
    Counter c;
    c.set(Counter::kValue, Variant("41"));        // text converted as a late-bound caller expects
    EXPECT_EQ(c.value, 41);
    EXPECT_EQ(c.get(Counter::kValue), Variant(std::int32_t{41}));
    EXPECT_EQ(c.dispIdOf("add"), Counter::kAdd);
    EXPECT_EQ(c.dispIdOf("VALUE"), Counter::kValue);
    EXPECT_FALSE(c.dispIdOf("Nope").has_value());
    EXPECT_EQ(c.call(Counter::kAdd, {Variant(std::int16_t{60})}), Variant(true));
    EXPECT_EQ(c.call(Counter::kValue, {}), Variant(std::int32_t{101}));   // property read by a call
    // The arguments go by reference, so after the call args holds Split's outputs.
    std::vector<Variant> args{Variant("a,b,c"), Variant(), Variant()};
    c.call(Counter::kSplit, args);
    EXPECT_EQ(args[1].toList(), (TextList{"a", "b", "c"}));
    EXPECT_EQ(args[2].toInt16(), 3);
    const auto members = c.members();
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[2], std::make_pair(Counter::kAdd, std::string("Add")));
}

TEST(Dispatch, EventsReachTheSinkBeforeTheCallReturns)
{
    Counter c;
    c.call(Counter::kAdd, {Variant(1)});          // no sink: nothing happens
    std::vector<std::pair<DispId, std::int32_t>> seen;
    c.advise([&](DispId id, std::vector<Variant>& a) { seen.emplace_back(id, a.at(0).toInt32()); });
    c.call(Counter::kAdd, {Variant(2)});
    c.call(Counter::kAdd, {Variant(3)});
    // The sink sees totals 3 and 6 because the earlier call without a sink still added 1.
    EXPECT_EQ(seen, (std::vector<std::pair<DispId, std::int32_t>>{{Counter::kTicked, 3}, {Counter::kTicked, 6}}));
}

TEST(Dispatch, FailuresCarryNumberSourceAndDescription)
{
    Counter c;
    struct Case {
        const char* what;
        std::function<void()> run;
        std::int32_t number;
    };
    // Lookup and argument-count failures must name Counter as the source; the test does not check
    // the source of conversion failures.
    const Case cases[] = {
        {"unknown member", [&] { c.get(0x1234); }, ErrNoSuchMember},
        {"read-only property", [&] { c.set(Counter::kName, Variant("x")); }, ErrNoSuchMember},
        {"method read as property", [&] { c.get(Counter::kAdd); }, ErrNoSuchMember},
        {"too few arguments", [&] { c.call(Counter::kAdd, {}); }, ErrArgumentCount},
        {"too many arguments", [&] { c.call(Counter::kAdd, {Variant(1), Variant(2)}); }, ErrArgumentCount},
        {"text that is no number", [&] { c.set(Counter::kValue, Variant("12x")); }, ErrTypeMismatch},
        {"list for a number", [&] { c.set(Counter::kValue, Variant(TextList{"1"})); }, ErrTypeMismatch},
        {"number out of range", [&] { c.set(Counter::kValue, Variant("99999999999")); }, ErrOverflow},
    };
    for (const Case& k : cases) {
        try {
            k.run();
            ADD_FAILURE() << k.what << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), k.number) << k.what;
            EXPECT_FALSE(e.description().empty()) << k.what;
            if (e.number() != ErrTypeMismatch && e.number() != ErrOverflow) {
                EXPECT_EQ(e.source(), "Test.Counter") << k.what;
            }
        }
    }
    // Every failing call left value at its initial 0, so a failed conversion or refused call
    // writes nothing.
    EXPECT_EQ(c.value, 0);
}

TEST(Variant, Conversions)
{
    EXPECT_EQ(Variant().toText(), "");
    // A true value reads as "True" in text and as -1 as an integer.
    EXPECT_EQ(Variant(true).toText(), "True");
    EXPECT_EQ(Variant(std::int16_t{-7}).toText(), "-7");
    EXPECT_EQ(Variant(std::int32_t{70000}).toText(), "70000");
    // Text is trimmed and a leading plus is accepted. A fraction or empty text throws rather than
    // rounding or giving 0, though an empty Variant reads as 0.
    EXPECT_EQ(Variant(" +12 ").toInt16(), 12);
    EXPECT_EQ(Variant(true).toInt32(), -1);
    EXPECT_EQ(Variant().toInt32(), 0);
    // 40000 does not fit in 16 bits, so toInt16 throws rather than wrapping.
    EXPECT_THROW(Variant(std::int32_t{40000}).toInt16(), Error);
    EXPECT_THROW(Variant("1.5").toInt32(), Error);
    EXPECT_THROW(Variant("").toInt32(), Error);
    // Boolean text matches without regard to case, numbers are true when non-zero, and any other
    // text throws.
    EXPECT_TRUE(Variant("TRUE").toBool());
    EXPECT_FALSE(Variant("false").toBool());
    EXPECT_TRUE(Variant(std::int16_t{2}).toBool());
    EXPECT_FALSE(Variant("0").toBool());
    EXPECT_THROW(Variant("maybe").toBool(), Error);
    EXPECT_THROW(Variant("x").toTable(), Error);
    EXPECT_EQ(Variant(TextTable{{"a"}, {"b"}}).toTable()[1][0], "b");
}
