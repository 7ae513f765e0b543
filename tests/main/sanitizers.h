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

// Why a test that preloads the file-call fault library (tests/fallas/falla_io.c) does not run there.
inline constexpr const char* kSinFallaIo =
    "No corre con los sanitizers: su biblioteca debe cargarse antes que falla_io y hace llamadas al sistema "
    "de archivos propias, de modo que la llamada N que falla ya no es la N del programa.";

} // namespace q47::testing
