#pragma once

#include "simd/Kernels.h"

#include <string>
#include <string_view>
#include <vector>

namespace tagmill::simd {

/// The implementations this processor runs, best first; portable is always the last.
const std::vector<Implementation>& runnableImplementations();

/// The name TAGMILL_SIMD gives the implementation: avx2, sse2, neon or portable.
std::string_view nameOf(Implementation implementation);

/// The kernels of an implementation the processor runs.
const Kernels& kernelsOf(Implementation implementation);

/// Why the implementation that TAGMILL_SIMD names cannot be used here, as one line for the user;
/// empty when it can, or when the variable is unset or empty.
std::string forcedChoiceFault();

const Kernels& chosenKernels();

/// The kernels chosen once, at the first call: those of the implementation TAGMILL_SIMD names
/// when the processor runs it, else those of the best one.
/// Always inline: asked on the path of every value, where a call would cost more than the answer.
[[gnu::always_inline]] inline const Kernels& kernels() {
    static const Kernels& chosen = chosenKernels();
    return chosen;
}

} // namespace tagmill::simd
