#pragma once

namespace tagmill {

/// Jsonl, Csv, Comma and Tab stream their rows as they come; Report and Xlsx need the whole
/// table first, and Xlsx, a workbook, a file to go to.
enum class OutputFormat { Jsonl, Csv, Report, Comma, Tab, Xlsx };

} // namespace tagmill
