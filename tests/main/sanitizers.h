#pragma once
// Whether this test program runs under AddressSanitizer and UndefinedBehaviorSanitizer
// (-DQ47_SANITIZE=ON). A test that cannot hold there skips itself with its reason:
//
//   if (q47::testing::kConSanitizers)
//       GTEST_SKIP() << "why";

namespace q47::testing {

#ifdef Q47_SANITIZE
inline constexpr bool kConSanitizers = true;
#else
inline constexpr bool kConSanitizers = false;
#endif

} // namespace q47::testing
