// The kernels over SSE2's vector operations (Sse2Vector.h).

#include "simd/Builds.h"
#include "simd/Sse2Vector.h"

#include "simd/GenericKernels.h"

const tagmill::simd::Kernels& tagmill::simd::sse2Kernels() {
    static const Kernels kernels = kernelsOver<sse2::Vector>(Implementation::Sse2);
    return kernels;
}
