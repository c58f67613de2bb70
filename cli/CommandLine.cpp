#include "cli/CommandLine.h"

#include "cli/Options.h"

#include <utility>

namespace tagmill::cli {

namespace {

[[noreturn]] void refuse(const QString& message) {
    throw UsageError{message};
}

// `--name: "value" is not ...`: the value quoted, so that an empty one shows.
[[noreturn]] void refuseValue(const QString& name, const QString& value, const char* reason) {
    refuse(name + QStringLiteral(": \"") + value + QStringLiteral("\" ") +
           QLatin1String(reason));
}

ExtractionOption optionFromText(const QString& value) {
    static const QStringList numbers{"1", "2", "3", "4", "5"};
    const qsizetype at = numbers.indexOf(value);
    if (at < 0)
        refuseValue(QStringLiteral("--option"), value, "is not 1, 2, 3, 4 or 5");
    return ExtractionOption(at + 1);
}

OutputFormat formatFromText(const QString& value) {
    static const std::pair<QLatin1String, OutputFormat> formats[] = {
        {QLatin1String("jsonl"), OutputFormat::Jsonl},
        {QLatin1String("csv"), OutputFormat::Csv},
        {QLatin1String("report"), OutputFormat::Report},
        {QLatin1String("comma"), OutputFormat::Comma},
        {QLatin1String("tab"), OutputFormat::Tab},
        {QLatin1String("xlsx"), OutputFormat::Xlsx},
    };
    for (const auto& [name, format] : formats) {
        if (value == name)
            return format;
    }
    refuseValue(QStringLiteral("--format"), value, "is not jsonl, csv, report, comma, tab or xlsx");
}

void applyFlag(const QString& name, CommandLine& line) {
    if (name == QLatin1String("--with-filename"))
        line.withFilename = true;
    else if (name == QLatin1String("--files"))
        line.listFiles = true;
    else if (name == QLatin1String("--progress"))
        line.progress = true;
    else if (name == QLatin1String("--no-progress"))
        line.progress = false;
    else if (name == QLatin1String("--null"))
        line.nulSeparated = true;
    // --help and --version are answered before any parsing.
}

void applyValue(const QString& name, const QString& value, CommandLine& line) {
    static const std::pair<QLatin1String, Source::Kind> sourceOptions[] = {
        {QLatin1String("--tag"), Source::Kind::Tag},
        {QLatin1String("--tags-from"), Source::Kind::TagList},
        {QLatin1String("--scan"), Source::Kind::Folder},
        {QLatin1String("--files-from"), Source::Kind::FileList},
    };
    for (const auto& [option, kind] : sourceOptions) {
        if (name == option) {
            line.sources.append({kind, value});
            return;
        }
    }
    if (name == QLatin1String("--option")) {
        line.option = optionFromText(value);
    } else if (name == QLatin1String("--format")) {
        line.format = formatFromText(value);
    } else if (name == QLatin1String("--output")) {
        // An empty name names no file; taking it for standard output would hide a slip. "-" is
        // standard output by the name that also lets a workbook be piped.
        if (value.isEmpty())
            refuseValue(name, value, "names no file");
        line.output = value == QLatin1String("-") ? QStringLiteral("/dev/stdout") : value;
    } else if (name == QLatin1String("--rows-from")) {
        if (line.rowsFrom)
            refuse(name + QStringLiteral(": given twice; a run writes the rows of one source"));
        if (value.isEmpty())
            refuseValue(name, value, "names no file");
        line.rowsFrom = value;
    } else if (name == QLatin1String("--ext")) {
        // An empty extension is a slip, not a wish for names ending in a dot ("*.").
        if (value.isEmpty())
            refuseValue(name, value, "is no extension; --ext '*' takes every name");
        line.extension = value;
    }
}

// The option at arguments[i], with its value if it takes one: the next argument, or what
// follows "=". Moves i past what it took.
void applyOption(const QStringList& arguments, qsizetype& i, CommandLine& line) {
    const QString& argument = arguments[i];
    const qsizetype equals = argument.startsWith(QLatin1String("--")) ? argument.indexOf(u'=') : -1;
    const QString name = equals < 0 ? argument : argument.left(equals);
    const OptionDeclaration* option = findOption(name);
    if (!option)
        refuse(name + QStringLiteral(": unknown option"));
    // Each use is named by its long name, whatever name it was given by.
    const QString longName = QLatin1String(option->name);
    if (!option->value) {
        if (equals >= 0)
            refuse(name + QStringLiteral(": takes no value"));
        applyFlag(longName, line);
        return;
    }
    if (equals < 0 && i + 1 == arguments.size())
        refuse(name + QStringLiteral(": needs ") + QLatin1String(option->value));
    applyValue(longName, equals < 0 ? arguments[++i] : argument.mid(equals + 1), line);
}

// How an argument that added a source was written.
QString argumentOf(const Source& source) {
    switch (source.kind) {
    case Source::Kind::File:
        return source.text;
    case Source::Kind::Folder:
        return QStringLiteral("--scan ") + source.text;
    case Source::Kind::FileList:
        return QStringLiteral("--files-from ") + source.text;
    case Source::Kind::Tag:
        return QStringLiteral("--tag ") + source.text;
    case Source::Kind::TagList:
        return QStringLiteral("--tags-from ") + source.text;
    }
    return source.text;
}

// Rows read back are written as they are: nothing is searched, so nothing to search may be
// given.
void checkRowsFrom(const CommandLine& line) {
    if (!line.rowsFrom)
        return;
    if (line.listFiles)
        refuse(QStringLiteral("--files: not taken with --rows-from, which searches nothing"));
    if (!line.sources.isEmpty())
        refuse(argumentOf(line.sources.first()) +
               QStringLiteral(": not taken with --rows-from, which searches nothing"));
}

// Standard input can be read only once: more than one list or FILE "-" is refused.
void checkStandardInputReadOnce(const CommandLine& line) {
    qsizetype readers = 0;
    for (const Source& source : line.sources) {
        const bool isRead = source.kind == Source::Kind::File ||
                            source.kind == Source::Kind::FileList ||
                            source.kind == Source::Kind::TagList;
        if (isRead && source.text == QLatin1String("-"))
            ++readers;
    }
    if (readers > 1)
        refuse(QStringLiteral("-: standard input can be read only once, as one list or one FILE"));
}

} // namespace

Request requestOf(const QStringList& arguments) {
    for (const QString& arg : arguments) {
        if (arg == QLatin1String("--"))
            break;
        if (arg == QLatin1String("--help"))
            return Request::Help;
        if (arg == QLatin1String("--version"))
            return Request::Version;
    }
    return Request::Run;
}

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsEnded || !argument.startsWith(u'-') || argument == QLatin1String("-"))
            line.sources.append({Source::Kind::File, argument});
        else if (argument == QLatin1String("--"))
            optionsEnded = true;
        else
            applyOption(arguments, i, line);
    }
    checkRowsFrom(line);
    checkStandardInputReadOnce(line);
    return line;
}

} // namespace tagmill::cli
