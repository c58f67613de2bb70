/*
 * Writes the program's messages to standard error, each line starting with its name.
 */
#include "cli/Report.h"

#include <algorithm>
#include <cstdio>

namespace tagmill::cli {

Status worse(Status a, Status b) {
    // Statuses rank by their values, so the larger one is the worse.
    return std::max(a, b);
}

void report(const QString& message) {
    std::fprintf(stderr, "tagmill-cli: %s\n", message.toUtf8().constData());
}

void report(const QString& subject, const QString& reason) {
    report(subject + QStringLiteral(": ") + reason);
}

void reportUsage(const QString& message) {
    report(message);
    report(QStringLiteral("try 'tagmill-cli --help'"));
}

} // namespace tagmill::cli
