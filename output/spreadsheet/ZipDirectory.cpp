/*
 * Finds a zip file's central directory from its end record, or from the ZIP64 end record when the
 * plain one's fields are escaped, reads the whole directory into memory and walks its entries to
 * give one entry's unpacked size. readAt fills a buffer at a fixed offset, little decodes the
 * little-endian fields, findDirectory gives the directory's offset and size, and zip64Size reads
 * the extra field when an entry's 32-bit size is escaped. A short read, a wrong signature or a
 * record that runs past its bounds gives nothing rather than a guess.
 */
#include "output/spreadsheet/ZipDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace tagmill {

namespace {

constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint32_t End64LocatorSignature = 0x07064b50;
constexpr std::uint32_t End64Signature = 0x06064b50;
constexpr std::uint32_t EntrySignature = 0x02014b50;
constexpr std::size_t EndSize = 22;
constexpr std::size_t EntrySize = 46;
constexpr std::uint32_t Escaped32 = 0xFFFFFFFF; // the value is in the ZIP64 field instead

// Reads count bytes as a little-endian number, starting from the last byte: bytes 0x34 0x12 with
// count 2 give 0x1234.
std::uint64_t little(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// pread may give fewer bytes than asked, so it loops until the buffer is full; the end of the file
// (0) or an error gives false. The file position is left as it was.
bool readAt(int fd, std::uint64_t at, std::vector<unsigned char>& into) {
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = ::pread(fd, into.data() + done, into.size() - done, off_t(at + done));
        if (got <= 0)
            return false;
        done += std::size_t(got);
    }
    return true;
}

// Both in bytes, the offset counted from the start of the file.
struct Directory {
    std::uint64_t offset;
    std::uint64_t size;
};

// The central directory, found from the end record in the file's last 64 KiB (its comment may
// take that much), through the ZIP64 end record when the plain one's fields are escaped.
std::optional<Directory> findDirectory(int fd) {
    // A file shorter than an end record cannot be a zip file.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || std::uint64_t(status.st_size) < EndSize)
        return std::nullopt;
    const std::uint64_t fileSize = std::uint64_t(status.st_size);
    // The end record is 22 bytes and its comment at most 65535, so the record starts within this
    // tail.
    const std::uint64_t tail = std::min<std::uint64_t>(fileSize, 65535 + EndSize);
    std::vector<unsigned char> bytes(tail);
    if (!readAt(fd, fileSize - tail, bytes))
        return std::nullopt;
    // Searches backwards from the last place a whole end record fits, so the record nearest the
    // file's end is found first.
    for (std::size_t at = tail - EndSize + 1; at-- > 0;) {
        if (little(&bytes[at], 4) != EndSignature)
            continue;
        // The directory's size is at byte 12 of the end record and its offset at byte 16.
        Directory directory{little(&bytes[at + 16], 4), little(&bytes[at + 12], 4)};
        // The ZIP64 end record is followed only when the offset is escaped and a locator with its
        // signature sits in the 20 bytes just before; otherwise the plain values are returned as
        // they stand.
        if (directory.offset != Escaped32 || at < 20 ||
            little(&bytes[at - 20], 4) != End64LocatorSignature)
            return directory;
        std::vector<unsigned char> end64(56);
        // The locator holds the ZIP64 end record's 8-byte offset at its own byte 8, that is 12
        // bytes before the plain end record.
        if (!readAt(fd, little(&bytes[at - 12], 8), end64) ||
            little(end64.data(), 4) != End64Signature)
            return std::nullopt;
        // The ZIP64 end record holds the directory's size at byte 40 and its offset at byte 48.
        return Directory{little(&end64[48], 8), little(&end64[40], 8)};
    }
    return std::nullopt;
}

// The unpacked size of a ZIP64 extra field, when the entry's own is escaped.
std::optional<std::uint64_t> zip64Size(const unsigned char* extra, std::size_t length) {
    // The extra field is a run of blocks, each a 2-byte id and a 2-byte length followed by its
    // data; in block id 1 the first 8 bytes are taken as the unpacked size.
    for (std::size_t at = 0; at + 4 <= length;) {
        const std::uint64_t id = little(extra + at, 2);
        const std::size_t size = std::size_t(little(extra + at + 2, 2));
        if (id == 0x0001 && size >= 8 && at + 4 + 8 <= length)
            return little(extra + at + 4, 8);
        // A block is skipped by its stated length; the loop ends once fewer than 4 bytes remain.
        at += 4 + size;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint64_t> unpackedSize(int fd, std::string_view entry) {
    const std::optional<Directory> directory = findDirectory(fd);
    // A directory over 1 GiB is refused, which keeps the allocation below bounded.
    if (!directory || directory->size > (std::uint64_t(1) << 30))
        return std::nullopt;
    std::vector<unsigned char> bytes(directory->size);
    if (!readAt(fd, directory->offset, bytes))
        return std::nullopt;
    // Each entry is 46 fixed bytes followed by its name, extra field and comment.
    for (std::size_t at = 0; at + EntrySize <= bytes.size();) {
        const unsigned char* record = &bytes[at];
        if (little(record, 4) != EntrySignature)
            return std::nullopt;
        // The name, extra and comment lengths sit at bytes 28, 30 and 32 of the entry.
        const std::size_t nameLength = std::size_t(little(record + 28, 2));
        const std::size_t extraLength = std::size_t(little(record + 30, 2));
        const std::size_t commentLength = std::size_t(little(record + 32, 2));
        // The comment is not checked here: when it runs past the end, the loop condition stops the
        // walk at the next entry.
        if (at + EntrySize + nameLength + extraLength > bytes.size())
            return std::nullopt;
        const std::string_view name(reinterpret_cast<const char*>(record + EntrySize), nameLength);
        if (name == entry) {
            // The entry's 32-bit unpacked size sits at byte 24; Escaped32 sends the read to the
            // ZIP64 extra field.
            const std::uint64_t size = little(record + 24, 4);
            if (size != Escaped32)
                return size;
            return zip64Size(record + EntrySize + nameLength, extraLength);
        }
        at += EntrySize + nameLength + extraLength + commentLength;
    }
    return std::nullopt;
}

} // namespace tagmill
