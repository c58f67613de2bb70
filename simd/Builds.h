#pragma once

#include "simd/Kernels.h"

namespace tagmill::simd {

// Each implementation's table. Call only those the processor runs (Implementation.cpp asks).
const Kernels& avx2Kernels();
const Kernels& sse2Kernels();
const Kernels& neonKernels();
const Kernels& portableKernels();

} // namespace tagmill::simd
