#include "app/core/AppError.h"
#include "app/core/Helpers.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

TEST(Helpers, MinutosAHora)
{
    struct Case {
        std::int32_t minutes;
        const char* format;
        const char* text;
    } cases[] = {
        {510, "00", "08:30"}, {6039, "00", "100:39"}, {90, "000", "001:30"}, {0, "00", "00:00"},
        {-90, "00", "-01:-30"}, {-5, "00", "00:-05"}, {59, "00", "00:59"}, {60, "0", "1:00"},
        {1439, "00", "23:59"}, {600000, "000", "10000:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MinutosAHora(c.minutes, c.format), c.text) << c.minutes << " " << c.format;
}

TEST(Helpers, HoraAMinutos)
{
    struct Case {
        const char* text;
        std::int32_t minutes;
    } cases[] = {
        {"08:30", 510}, {"100:39", 6039}, {"-001:30", -90}, {"+01:30", 90}, {"  :  ", 0}, {"8:30", -1}, {"", -1},
        {"0830", -1}, {"23:59", 1439}, {" 8:30", 510}, {"08: 5", 485}, {"ab:cd", 0}, {"-01:-30", -90}, {"001:30", 90},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HoraAMinutos(c.text), c.minutes) << '"' << c.text << '"';
    for (std::int32_t m = 0; m <= 5999; ++m)
        ASSERT_EQ(HoraAMinutos(MinutosAHora(m, "00")), m) << m;
    // The ends of the 32-bit range, and one step beyond them: an overflow, not a wrapped value.
    EXPECT_EQ(HoraAMinutos("35791394:07"), 2147483647);
    EXPECT_EQ(HoraAMinutos("-35791394:08"), -2147483648LL);
    for (const char* text : {"35791395:00", "35791394:08", "-35791394:09", "99999999999:00"})
        EXPECT_THROW(HoraAMinutos(text), q47::core::AppError) << text;
}

TEST(Helpers, ParteHorasYMinutos)
{
    struct Case {
        std::int32_t minutes;
        std::int16_t hours, rest;
    } cases[] = {{0, 0, 0}, {59, 0, 59}, {60, 1, 0}, {510, 8, 30}, {-90, -1, -30}, {1439, 23, 59}};
    for (const auto& c : cases) {
        EXPECT_EQ(ParteHoras(c.minutes), c.hours) << c.minutes;
        EXPECT_EQ(ParteMinutos(c.minutes), c.rest) << c.minutes;
    }
    EXPECT_EQ(ParteHoras(1966079), 32767);
    EXPECT_EQ(ParteHoras(-1966080), -32768);
    for (std::int32_t m : {1966080, 2000000, -1966140, 2147483647})
        EXPECT_THROW(ParteHoras(m), q47::core::AppError) << m;
}

TEST(Helpers, isHoraValidaYNormalizarHora)
{
    struct Case {
        const char* text;
        bool valid;
        const char* normalized;
    } cases[] = {
        {"  :  ", true, "  :  "}, {":", true, "  :  "}, {"", false, "  :  "}, {"08:30", true, "08:30"},
        {"8:3", true, "08:30"},   {"8:", false, "08:00"}, {"12:3", true, "12:30"}, {"123:45", true, "123:45"},
        {":30", false, "  :  "},  {"830", false, "  :  "}, {"25:99", true, "25:99"}, {"ab:cd", false, "ab:cd"},
        {"-1:30", true, "-1:30"}, {"1,5:30", true, "1,5:30"}, {"8:3:0", false, "08:3:0"}, {" 8:30 ", true, " 8:30 "},
        {":30:", false, ":30:0"}, {"::", false, "::000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isHoraValida(c.text), c.valid) << '"' << c.text << '"';
        EXPECT_EQ(NormalizarHora(c.text), c.normalized) << '"' << c.text << '"';
    }
}

TEST(Helpers, NombreModelo)
{
    const char* names[] = {"Ardel", "Veltra", "Sondex", "Ardel Touch", "Markon II", "Markon I", "Omnivo", "Markon Cosecha"};
    for (std::int16_t i = 0; i < 8; ++i)
        EXPECT_EQ(NombreModelo(i), names[i]);
    for (std::int16_t i : {-1, 8, 100, -32768, 32767})
        EXPECT_EQ(NombreModelo(i), "") << i;
}

TEST(Helpers, EsperarCountsMonotonicTimeAndPumpsEveryTurn)
{
    q47::ui::ScriptedUi ui;
    q47::ui::ScopedUi scope(ui);
    // A fake monotonic clock one second before midnight of some day: the wait still ends 3 s later.
    const std::int64_t start = 86'399'000;
    ui.useFakeClock(start, 10);
    Esperar(3);
    EXPECT_GT(ui.monotonicMs(), start + 3000);
    EXPECT_LE(ui.monotonicMs(), start + 3010);
    EXPECT_EQ(ui.pumps(), 301); // one pump per turn, one turn per 10 ms of this clock
    ui.clear();
    Esperar(0);
    Esperar(-1);
    EXPECT_EQ(ui.pumps(), 0);
}

TEST(Helpers, EsperarSleepsBetweenTurns)
{
    // Real clock. Every check holds however late the scheduler wakes the wait up, so a busy machine
    // cannot make it fail: the times of the pumps tell what each turn did.
    q47::ui::ScriptedUi ui;
    q47::ui::ScopedUi scope(ui);
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> turns;
    ui.onPump = [&] { turns.push_back(Clock::now()); };
    const auto t0 = Clock::now();
    Esperar(0.2);
    const auto t1 = Clock::now();
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    EXPECT_GE(ms(t1 - t0), 200.0);
    ASSERT_GE(turns.size(), 1u);
    EXPECT_EQ(ui.pumps(), static_cast<int>(turns.size()));
    // No turn starts once the time is up: every turn but the last began within the 200 ms (and the
    // millisecond the clock rounds away) after the first.
    if (turns.size() >= 2) {
        EXPECT_LE(ms(turns[turns.size() - 2] - turns.front()), 201.0);
    }
    // Not a spinning core: the wait sleeps at least a millisecond between two turns...
    double shortest = 1e9;
    for (std::size_t i = 1; i < turns.size(); ++i) {
        EXPECT_GE(ms(turns[i] - turns[i - 1]), 0.9) << "turn " << i;
        shortest = std::min(shortest, ms(turns[i] - turns[i - 1]));
    }
    // ...and only briefly: of all its sleeps, the shortest is a few milliseconds at most.
    ASSERT_GE(turns.size(), 3u);
    EXPECT_LT(shortest, 50.0);
}

} // namespace
