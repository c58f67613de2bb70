// The kernels over NEON's vector operations (NeonVector.h).

#include "simd/Builds.h"
#include "simd/NeonVector.h"

#include "simd/GenericKernels.h"

const tagmill::simd::Kernels& tagmill::simd::neonKernels() {
    static const Kernels kernels = kernelsOver<neon::Vector>(Implementation::Neon);
    return kernels;
}
