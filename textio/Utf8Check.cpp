/*
 * Both checks hand the bytes to the vector kernels that simd::kernels() returns.
 */
#include "textio/Utf8Check.h"

#include "simd/Implementation.h"

namespace tagmill {

bool isValidUtf8(std::string_view bytes) {
    return simd::kernels().isValidUtf8(bytes);
}

bool detail::isLongAscii(std::string_view bytes) {
    return simd::kernels().isAscii(bytes);
}

} // namespace tagmill
