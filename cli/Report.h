#pragma once

#include <QString>

namespace tagmill::cli {

/// How a run ends: its exit status. Each is worse than the one before it.
enum class Status {
    Success = 0, ///< every file searched, the output written
    Failed = 1,  ///< a file, a scan's entry or the output failed; the run went on where it could
    Refused = 2, ///< a usage error, no tag or file, a list that cannot be read, bad rows
};

/// The worse of two statuses.
Status worse(Status a, Status b);

/// Writes "tagmill-cli: MESSAGE" and a line end to standard error: the one way the program
/// says anything there, so that every message names it.
void report(const QString& message);
/// "tagmill-cli: SUBJECT: REASON", for a path, a list or the output.
void report(const QString& subject, const QString& reason);
/// A usage error: the argument and the reason, then where to look.
void reportUsage(const QString& message);

} // namespace tagmill::cli
