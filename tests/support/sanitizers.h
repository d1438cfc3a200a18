// Whether this build of the tests (and of the programs they run, built with
// the same options) runs under AddressSanitizer.
#pragma once

namespace orbel::testing {

inline constexpr bool kUnderAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

} // namespace orbel::testing
