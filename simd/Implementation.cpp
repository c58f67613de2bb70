/*
 * Picks the table of vector kernels for this run. The build's target fixes which implementations
 * exist, and on x86-64 the processor is asked whether it has AVX2; the resulting list, best first,
 * is computed once and kept. TAGMILL_SIMD may name one by its text in Names; chosenKernels takes
 * it only when that list holds it, and forcedChoiceFault gives the user a line saying why not.
 */
#include "simd/Implementation.h"

#include "simd/Builds.h"

#include <array>
#include <cstdlib>
#include <optional>

namespace tagmill::simd {

namespace {

// Kept in the enum's order, since nameOf indexes this array by the enum's value.
constexpr std::array<std::pair<Implementation, std::string_view>, 4> Names{
    {{Implementation::Avx2, "avx2"},
     {Implementation::Sse2, "sse2"},
     {Implementation::Neon, "neon"},
     {Implementation::Portable, "portable"}}};

// What this build holds, asked of the processor it runs on. The only place that knows which
// processor the program was built for.
std::vector<Implementation> runnableHere() {
    std::vector<Implementation> runnable;
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2"))
        runnable.push_back(Implementation::Avx2);
    // SSE2 is not asked of the processor, because the x86-64 code takes it as present.
    runnable.push_back(Implementation::Sse2);
#elif defined(__aarch64__)
    runnable.push_back(Implementation::Neon);
#endif
    // Portable is added on every target, so the list is never empty and front() is always valid.
    runnable.push_back(Implementation::Portable);
    return runnable;
}

std::optional<Implementation> named(std::string_view name) {
    for (const auto& [implementation, text] : Names)
        if (text == name)
            return implementation;
    return std::nullopt;
}

bool runs(Implementation implementation) {
    for (Implementation runnable : runnableImplementations())
        if (runnable == implementation)
            return true;
    return false;
}

std::string_view forcedName() {
    const char* name = std::getenv("TAGMILL_SIMD");
    // An unset variable becomes empty, which no entry in Names matches.
    return name ? name : "";
}

} // namespace

const std::vector<Implementation>& runnableImplementations() {
    static const std::vector<Implementation> runnable = runnableHere();
    return runnable;
}

std::string_view nameOf(Implementation implementation) {
    return Names[std::size_t(implementation)].second;
}

const Kernels& kernelsOf(Implementation implementation) {
    switch (implementation) {
#if defined(__x86_64__)
    case Implementation::Avx2:
        return avx2Kernels();
    case Implementation::Sse2:
        return sse2Kernels();
#elif defined(__aarch64__)
    case Implementation::Neon:
        return neonKernels();
#endif
    // Reached by any implementation not compiled for this target, which then gets the portable
    // table.
    default:
        return portableKernels();
    }
}

std::string forcedChoiceFault() {
    const std::string_view name = forcedName();
    if (name.empty())
        return {};
    const auto implementation = named(name);
    if (implementation && runs(*implementation))
        return {};
    std::string fault = "TAGMILL_SIMD=" + std::string(name) + ": ";
    fault += implementation ? "this processor cannot run it (it can run:"
                            : "no such implementation (this processor can run:";
    for (Implementation runnable : runnableImplementations())
        fault += (runnable == runnableImplementations().front() ? " " : ", ") +
                 std::string(nameOf(runnable));
    return fault + ")";
}

const Kernels& chosenKernels() {
    const auto forced = named(forcedName());
    // An unknown or unrunnable name quietly falls back to the best runnable one.
    return kernelsOf(forced && runs(*forced) ? *forced : runnableImplementations().front());
}

} // namespace tagmill::simd
