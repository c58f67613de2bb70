#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tagmill {

/// The size a zip file's central directory gives for one of its entries once unpacked, read
/// through the descriptor; nothing when the file holds no such entry or is no zip file.
/// ZIP64 sizes and directories are read too.
std::optional<std::uint64_t> unpackedSize(int fd, std::string_view entry);

} // namespace tagmill
