// The sizes a zip file's central directory gives, plain and ZIP64, as the workbook check reads
// them: a sheet over 4 GB is written with ZIP64 and must not read as short of rows.

#include "output/spreadsheet/ZipDirectory.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace tagmill {
namespace {

// The value as count little-endian bytes; past its eight bytes, zeros.
void put(std::string& bytes, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes += char(i < 8 ? (value >> (8 * i)) & 0xFF : 0);
}

// A central directory entry; a size of 2^32 or more is escaped into a ZIP64 extra field.
std::string entry(const std::string& name, std::uint64_t size) {
    const bool wide = size >= 0xFFFFFFFF;
    std::string record;
    put(record, 0x02014b50, 4);
    put(record, 45, 2);
    put(record, 45, 2);
    put(record, 0, 2 + 2 + 2 + 2 + 4 + 4); // flags, method, time, date, crc, packed size
    put(record, wide ? 0xFFFFFFFF : size, 4);
    put(record, name.size(), 2);
    put(record, wide ? 12 : 0, 2);
    put(record, 0, 2 + 2 + 2 + 4 + 4); // comment, disk, attributes, local header offset
    record += name;
    if (wide) {
        put(record, 0x0001, 2);
        put(record, 8, 2);
        put(record, size, 8);
    }
    return record;
}

// A zip file of no entries' data but their directory, its end record plain or ZIP64.
std::string zipOf(const std::string& directory, int entries, bool zip64) {
    std::string bytes = "PK\x03\x04 stands for the entries' data";
    const std::uint64_t offset = bytes.size();
    bytes += directory;
    if (zip64) {
        const std::uint64_t end64 = bytes.size();
        put(bytes, 0x06064b50, 4);
        put(bytes, 44, 8);
        put(bytes, 45, 2);
        put(bytes, 45, 2);
        put(bytes, 0, 4 + 4);
        put(bytes, entries, 8);
        put(bytes, entries, 8);
        put(bytes, directory.size(), 8);
        put(bytes, offset, 8);
        put(bytes, 0x07064b50, 4);
        put(bytes, 0, 4);
        put(bytes, end64, 8);
        put(bytes, 1, 4);
    }
    put(bytes, 0x06054b50, 4);
    put(bytes, 0, 2 + 2);
    put(bytes, entries, 2);
    put(bytes, entries, 2);
    put(bytes, directory.size(), 4);
    put(bytes, zip64 ? 0xFFFFFFFF : offset, 4);
    put(bytes, 0, 2);
    return bytes;
}

std::optional<std::uint64_t> sizeIn(const std::string& zip, std::string_view name) {
    const int fd = ::memfd_create("zip", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, zip.data(), zip.size()), ssize_t(zip.size()));
    const auto size = unpackedSize(fd, name);
    ::close(fd);
    return size;
}

TEST(ZipDirectory, GivesTheUnpackedSizeOfAnEntryPlainOrZip64) {
    const std::string sheet = "xl/worksheets/sheet1.xml";
    const std::string directory = entry("[Content_Types].xml", 1000) + entry(sheet, 123456);
    EXPECT_EQ(sizeIn(zipOf(directory, 2, false), sheet), 123456u);
    EXPECT_EQ(sizeIn(zipOf(directory, 2, true), sheet), 123456u);

    const std::uint64_t huge = 5'000'000'000;
    const std::string wide = entry("xl/styles.xml", 10) + entry(sheet, huge);
    EXPECT_EQ(sizeIn(zipOf(wide, 2, true), sheet), huge);

    EXPECT_EQ(sizeIn(zipOf(directory, 2, false), "xl/worksheets/sheet2.xml"), std::nullopt);
    EXPECT_EQ(sizeIn("not a zip file at all, nor long enough", sheet), std::nullopt);
    std::string cut = zipOf(directory, 2, false);
    cut.erase(40, 30); // the directory no longer where the end record says
    EXPECT_EQ(sizeIn(cut, sheet), std::nullopt);
}

} // namespace
} // namespace tagmill
