// What tagmill-cli does from its arguments to its exit status: the run into rows, a workbook or
// a file list, the rows read back, --help and --version.

#include "app/MemoryReuse.h"
#include "cli/CommandLine.h"
#include "cli/Destination.h"
#include "cli/EndSignalCleanup.h"
#include "cli/Feeder.h"
#include "cli/Inputs.h"
#include "cli/Options.h"
#include "cli/Program.h"
#include "cli/Progress.h"
#include "cli/Report.h"
#include "cli/RowOutput.h"
#include "cli/RowsFrom.h"
#include "cli/RunEvents.h"
#include "cli/StandardDescriptors.h"
#include "engine/ExtractionRun.h"
#include "output/ReplacingFile.h"
#include "output/spreadsheet/Workbook.h"
#include "simd/Implementation.h"
#include "textio/SystemError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <system_error>

namespace tagmill::cli {

namespace {

constexpr std::size_t FlushBytes = 1 << 20;

// The final flush or the file put in place; a full disk or a closed pipe must not pass for
// success.
Status finishOutput(Destination& destination, Status status) {
    if (destination.finish())
        return status;
    report(destination.name(), destination.error());
    return Status::Failed;
}

// Writes each file entry followed by end as the sources give it, so that an endless list is
// written as it comes, in bounded memory.
class EntryPrinter {
public:
    EntryPrinter(char end, Destination& destination) : m_end(end), m_destination(destination) {}

    void add(const QString& entry) {
        const QByteArray bytes = entry.toUtf8();
        m_out.append(bytes.constData(), std::size_t(bytes.size()));
        m_out += m_end;
        if (m_out.size() >= FlushBytes && !m_destination.write(m_out))
            m_stop.request_stop();
    }
    void finish() { m_destination.write(m_out); }
    /// Set once nothing more can be written.
    std::stop_token stopToken() const { return m_stop.get_token(); }

private:
    char m_end;
    Destination& m_destination;
    std::string m_out;
    std::stop_source m_stop;
};

// Hands the rows of the run to rows, file by file, while keepGoing says so, and reports the
// files that failed; true when any did. Whenever the workers fall behind, rows may hand on what
// they hold, so that a reader of a pipe sees each row soon after its file is searched. The
// progress line is looked after here too: the workers are waited for at most a twentieth of a
// second at a time, so it is redrawn while one large file is searched.
template <typename Rows, typename KeepGoing>
bool extract(ProgressDisplay& progress, RunEvents& run, Rows& rows, KeepGoing keepGoing) {
    const auto updateProgress = [&] { progress.update([&] { return run.progress(); }); };
    const auto beforeWaiting = [&] {
        rows.handOn();
        updateProgress();
    };
    bool anyFailure = false;
    qsizetype currentFile = -1;
    RunEvent event;
    while (keepGoing() && run.next(event, beforeWaiting)) {
        updateProgress();
        if (event.isFailure()) {
            anyFailure = true;
            rows.flush();
            progress.around([&] { report(event.entry, event.failure); });
            continue;
        }
        if (event.fileIndex != currentFile) {
            currentFile = event.fileIndex;
            rows.startFile(event.entry);
        }
        rows.append(event);
    }
    return anyFailure;
}

// A run whose files are searched while its list still comes in: the feeder hands the inputs'
// entries on from a thread of its own.
class FedRun {
public:
    FedRun(Inputs& inputs, const RunInput& input, int watched, ExtractionRun::Formatter formatter)
        : m_events(input, watched, std::move(formatter)), m_feeder(inputs, m_events.run()) {}

    RunEvents& events() { return m_events; }

    /// Waits for the first entry; when none comes, says why (the list that could not be read,
    /// or the run's own refusal) and gives 2.
    std::optional<Status> refusalWithoutFiles(const RunInput& input) {
        if (m_events.run().waitForEntries())
            return std::nullopt;
        if (const auto failure = m_feeder.finish())
            report(failure->path, failure->description);
        else
            report(runPreconditionMessage(input));
        return Status::Refused;
    }

    /// Once the rows are written: a list that failed part way leaves the rows of the files
    /// listed before it in place, says what went wrong, and makes the status 2.
    Status finish(Status status) {
        const auto failure = m_feeder.finish();
        if (!failure)
            return status;
        report(failure->path, failure->description);
        return worse(status, Status::Refused);
    }

private:
    RunEvents m_events;
    Feeder m_feeder; // after the run, so that it stops feeding before the run goes
};

// Writes the rows of the run; 1 when any file failed. Once the output has failed the run stops,
// as nothing more can be written.
Status search(const CommandLine& line, Inputs& inputs, const RunInput& input) {
    Destination destination(line.output);
    RowOutput output(line, destination);
    FedRun run(inputs, input, destination.watchedDescriptor(), output.formatter());
    if (const auto refusal = run.refusalWithoutFiles(input))
        return *refusal;
    if (!destination.open()) {
        report(destination.name(), destination.error());
        return Status::Failed;
    }
    ProgressDisplay progress(progressWanted(line));
    // Rows on the terminal the line may be on would run into it: it makes way for them, and
    // comes back at its next drawing.
    if (::isatty(STDOUT_FILENO))
        destination.beforeStandardOutput([&progress] { progress.erase(); });
    const bool anyFailure =
        extract(progress, run.events(), output, [&] { return destination.ok(); });
    progress.erase();
    destination.beforeStandardOutput({});
    output.finish();
    return run.finish(finishOutput(destination, anyFailure ? Status::Failed : Status::Success));
}

// The rows of the run, every one ticked, kept whole for a workbook.
struct WorkbookRows {
    void startFile(const QString& entry) { rows.startFile(entry.toUtf8().toStdString()); }
    void append(const RunEvent& event) { rows.append(event.values, true); }
    void flush() {}
    void handOn() {}

    RowStore rows;
};

// The spreadsheet library prints its own complaint, naming its temporary file, on standard
// error; the runner reports the failure once, with the path it was given. So while the workbook
// is written, standard error goes nowhere.
class QuietStandardError {
public:
    QuietStandardError() : m_saved(::dup(STDERR_FILENO)) {
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && nowhere >= 0)
            ::dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0)
            ::close(nowhere);
    }
    ~QuietStandardError() {
        if (m_saved < 0)
            return;
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int m_saved;
};

WorkbookOutcome writeQuietly(const ResultsSnapshot& table, ReplacingFile& file) {
    const QuietStandardError quiet;
    return writeWorkbook(table, file);
}

// Prepares the workbook's file; false, reported, when it cannot be written.
bool openWorkbook(ReplacingFile& file, const QString& path) {
    const QString reason = file.open(ReplacingFile::Writing::ByName);
    if (!reason.isEmpty())
        report(path, reason);
    return reason.isEmpty();
}

// Writes the table to the workbook opened already; 1 when it could not be written, when it
// could not hold everything, or when the rows were short of some already.
Status finishWorkbook(const ResultsSnapshot& table, ReplacingFile& file, const QString& path,
                   bool anyFailure) {
    const WorkbookOutcome outcome = writeQuietly(table, file);
    if (!outcome.failure.isEmpty()) {
        report(outcome.failure);
        return Status::Failed;
    }
    for (const QString& sentence : outcome.notFitted.split("\r\n", Qt::SkipEmptyParts))
        report(path, sentence);
    return anyFailure || !outcome.notFitted.isEmpty() ? Status::Failed : Status::Success;
}

// Writes the rows of the run to a workbook; 1 when any file failed, when the workbook could
// not be written, or when it could not hold everything. A workbook that cannot be written is
// refused before any row is gathered.
Status searchIntoWorkbook(const CommandLine& line, Inputs& inputs, const RunInput& input) {
    const QString& path = *line.output;
    FedRun run(inputs, input, -1, {});
    if (const auto refusal = run.refusalWithoutFiles(input))
        return *refusal;
    ReplacingFile file(path);
    if (!openWorkbook(file, path))
        return Status::Failed;
    WorkbookRows rows;
    ProgressDisplay progress(progressWanted(line));
    const bool anyFailure = extract(progress, run.events(), rows, [] { return true; });
    progress.erase();
    return run.finish(
        finishWorkbook(ResultsSnapshot(line.withFilename, rows.rows), file, path, anyFailure));
}

// Standard output is where --help and --version answer; a write that failed must not pass for
// an answer given.
Status finishStandardOutput() {
    if (wasClosedAtStart(STDOUT_FILENO))
        errno = EBADF;
    else if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return Status::Success;
    if (errno == EPIPE)
        endForGoneReader();
    report(QStringLiteral("standard output"), systemErrorText(errno));
    return Status::Failed;
}

Status printHelp() {
    std::fputs(Usage, stdout);
    std::fputs("\n", stdout);
    std::fputs(optionLines().toUtf8().constData(), stdout);
    return finishStandardOutput();
}

Status printVersion() {
    std::fputs("tagmill-cli " TAGMILL_VERSION "\n", stdout);
    return finishStandardOutput();
}

// A workbook is written by name, never to standard output.
bool lacksWorkbookOutput(const CommandLine& command) {
    if (command.format != OutputFormat::Xlsx || command.listFiles || command.output)
        return false;
    reportUsage(QStringLiteral("--format xlsx: needs --output FILE"));
    return true;
}

// The file entries, each followed by end; 1 when a scan left something out or the output
// failed, 2 when a list failed part way (the entries before it stay written).
Status listEntries(const CommandLine& command, Inputs& inputs) {
    Destination destination(command.output);
    if (!destination.open()) {
        report(destination.name(), destination.error());
        return Status::Failed;
    }
    EntryPrinter printer(command.nulSeparated ? '\0' : '\n', destination);
    bool anyLeftOut = false;
    std::optional<ListFileError> listFailure;
    try {
        inputs.feed({[&printer](const QStringList& entries) {
                         for (const QString& entry : entries)
                             printer.add(entry);
                     },
                     [&printer](const QString& entry, const QString&) { printer.add(entry); },
                     [&anyLeftOut](const QString& path, const QString& reason) {
                         report(path, reason);
                         anyLeftOut = true;
                     }},
                    printer.stopToken());
    } catch (const ListFileError& error) {
        listFailure = error;
    }
    printer.finish();
    const Status status = finishOutput(destination, anyLeftOut ? Status::Failed : Status::Success);
    if (!listFailure)
        return status;
    report(listFailure->path, listFailure->description);
    return worse(status, Status::Refused);
}

// What the command asks for, written where it asks; throws when the system refuses what the run
// needs to start.
Status writeOutput(const CommandLine& command, Inputs& inputs) {
    if (command.listFiles)
        return listEntries(command, inputs);
    const RunInput input{{}, inputs.tags(), command.option, true};
    if (input.tags.isEmpty()) {
        report(runPreconditionMessage(input));
        return Status::Refused;
    }
    if (lacksWorkbookOutput(command))
        return Status::Refused;
    return command.format == OutputFormat::Xlsx ? searchIntoWorkbook(command, inputs, input)
                                                : search(command, inputs, input);
}

// Writes rows read back, from --rows-from, as the run that found them would have; 2 when they
// cannot all be read, before anything is written.
Status writeRowsFrom(const CommandLine& command) {
    RowStore rows;
    try {
        rows = readRows(*command.rowsFrom);
    } catch (const RowsError& error) {
        report(error.message());
        return Status::Refused;
    }
    if (command.format == OutputFormat::Xlsx) {
        ReplacingFile file(*command.output);
        if (!openWorkbook(file, *command.output))
            return Status::Failed;
        return finishWorkbook(ResultsSnapshot(command.withFilename, rows), file, *command.output,
                              false);
    }
    Destination destination(command.output);
    if (!destination.open()) {
        report(destination.name(), destination.error());
        return Status::Failed;
    }
    writeRows(rows, command, destination);
    return finishOutput(destination, Status::Success);
}

// Rows read back: 2 when the command is not one that writes them, before anything is read.
Status rowsFromCommand(const CommandLine& command) {
    if (lacksWorkbookOutput(command))
        return Status::Refused;
    try {
        return writeRowsFrom(command);
    } catch (const std::system_error& failure) {
        report(QString::fromLocal8Bit(failure.what()));
        return Status::Failed;
    }
}

// What the arguments ask for, done.
Status runCommand(const QStringList& arguments) {
    switch (requestOf(arguments)) {
    case Request::Help:
        return printHelp();
    case Request::Version:
        return printVersion();
    case Request::Run:
        break;
    }
    // A bare "tagmill-cli" is someone finding out how to call it, not a run short of tags.
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "%s\n", Usage);
        return Status::Refused;
    }
    CommandLine command;
    try {
        command = parseCommandLine(arguments);
    } catch (const UsageError& error) {
        reportUsage(error.message);
        return Status::Refused;
    }
    if (command.rowsFrom)
        return rowsFromCommand(command);
    std::unique_ptr<Inputs> inputs;
    try {
        inputs = std::make_unique<Inputs>(command);
    } catch (const ListFileError& error) {
        report(error.path, error.description);
        return Status::Refused;
    }
    try {
        return writeOutput(command, *inputs);
    } catch (const std::system_error& failure) {
        report(QString::fromLocal8Bit(failure.what()));
        return Status::Failed;
    }
}

// What must hold before anything else is done; 2, reported, when it cannot.
Status prepareProcess() {
    if (!holdStandardDescriptors()) {
        report(QStringLiteral("/dev/null"), systemErrorText(errno));
        return Status::Refused;
    }
    if (!removeTemporariesOnEndSignals()) {
        report(QStringLiteral("sigaction"), systemErrorText(errno));
        return Status::Refused;
    }
    // A forced vector implementation this processor cannot run is refused before anything else.
    if (const std::string fault = simd::forcedChoiceFault(); !fault.empty()) {
        report(QString::fromStdString(fault));
        return Status::Refused;
    }
    // The workers' row buffers and batches come and go by the megabyte.
    tagmill::keepFreedMemoryForReuse();
    return Status::Success;
}

} // namespace

int runProgram(int argc, char** argv) {
    Status status = prepareProcess();
    if (status == Status::Success) {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments.append(QString::fromUtf8(argv[i]));
        status = runCommand(arguments);
    }
    return int(status);
}

} // namespace tagmill::cli
