/*
 * Keeps every option of the command in one table, from which the name lookup and the --help lines
 * are both derived, so an option added to the table is found and listed at once. findOption scans
 * it by long name or alias, and optionLines formats each entry into one padded help line.
 */
#include "cli/Options.h"

namespace tagmill::cli {

namespace {

// The order here is the order of --help; the FILE entry stands for the arguments that are no
// option, and has no alias or value.
const OptionDeclaration Declarations[] = {
    {"--option", nullptr, "N",
     "1 whole element (default), 2 value, 3 whole line, 4 quoted, 5 none"},
    {"--tag", nullptr, "TAG", "add TAG to the tag list"},
    {"--tags-from", nullptr, "LIST", "add each line of the file LIST (- standard input) as a tag"},
    {"--with-filename", nullptr, nullptr, "give each row the entry of its file too"},
    {"--format", nullptr, "FORMAT",
     "jsonl (default), csv, report, comma, tab, or xlsx (needs --output)"},
    {"--output", nullptr, "FILE", "write to FILE, replaced once whole, instead of standard output"},
    {"--files", nullptr, nullptr, "print the file list and search nothing"},
    {"--ext", nullptr, "EXT", "folder scans add only names ending in .EXT"},
    {"--scan", nullptr, "DIR", "add every openable file below the folder DIR"},
    {"--progress", nullptr, nullptr,
     "show the progress line on standard error, even if not a terminal"},
    {"--no-progress", nullptr, nullptr, "never show the progress line"},
    {"--files-from", nullptr, "LIST",
     "add each line of the file LIST (- standard input) as a file entry"},
    {"--null", "-0", nullptr, "lists are split at NUL bytes, and --files ends each entry with one"},
    {"--rows-from", nullptr, "ROWS",
     "write the JSON lines rows of ROWS (- standard input), search nothing"},
    {"FILE", nullptr, nullptr,
     "add FILE as it is, - standard input; after -- every argument is a FILE"},
    {"--help", nullptr, nullptr, "print this help and exit"},
    {"--version", nullptr, nullptr, "print the version and exit"},
};

// The names and value of each line are filled out to this width, the longest of them
// ("--files-from LIST") included, and two spaces set the help text off.
constexpr qsizetype NamesWidth = 17;

} // namespace

std::span<const OptionDeclaration> optionDeclarations() {
    return Declarations;
}

// A linear scan comparing the long name, then the alias when there is one; the first match wins,
// so "-0" finds --null, and an unknown name gives nullptr.
const OptionDeclaration* findOption(QStringView name) {
    for (const OptionDeclaration& option : Declarations) {
        if (name == QLatin1String(option.name) ||
            (option.alias && name == QLatin1String(option.alias)))
            return &option;
    }
    return nullptr;
}

QString optionLines() {
    QString lines;
    for (const OptionDeclaration& option : Declarations) {
        // The alias leads, then the long name and the value: "-0, --null" has ten characters,
        // "--tag TAG" nine.
        QString names = option.alias ? QString::fromLatin1(option.alias) + QStringLiteral(", ")
                                     : QString();
        names += QLatin1String(option.name);
        if (option.value)
            names += u' ' + QLatin1String(option.value);
        // Two spaces indent, and leftJustified pads the names to NamesWidth without cutting a
        // longer one, so "--tag TAG" gets eight spaces of padding before the two that set off the
        // help.
        lines += QStringLiteral("  ") + names.leftJustified(NamesWidth) + QStringLiteral("  ") +
                 QLatin1String(option.help) + u'\n';
    }
    return lines;
}

} // namespace tagmill::cli
