// The kernels over the vector operations in plain C++ (PortableVector.h).

#include "simd/Builds.h"
#include "simd/PortableVector.h"

#include "simd/GenericKernels.h"

const tagmill::simd::Kernels& tagmill::simd::portableKernels() {
    static const Kernels kernels = kernelsOver<portable::Vector>(Implementation::Portable);
    return kernels;
}
