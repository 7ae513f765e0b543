#pragma once
// For the tests of the application's last catch, which let an exception escape an event handler on
// purpose: Qt's event delivery is built without unwinding clean-ups, so the exception leaves behind
// what Qt's own frames held (the copies of a mouse event's points, the weak references its delivery
// takes to the widgets). While an object of this class lives, the leak checker of a sanitizer build
// does not count what this thread allocates (so it goes first in such a test, before the widgets get
// their first events); outside such a build it does nothing.

#ifdef Q47_SANITIZE
#include <sanitizer/lsan_interface.h>
#endif

namespace q47::testing {

class EscapePorQt {
public:
#ifdef Q47_SANITIZE
    EscapePorQt() { __lsan_disable(); }
    ~EscapePorQt() { __lsan_enable(); }
#else
    EscapePorQt() {}   // user-provided: a guard that does nothing here is still no unused variable
#endif
    EscapePorQt(const EscapePorQt&) = delete;
    EscapePorQt& operator=(const EscapePorQt&) = delete;
};

} // namespace q47::testing
