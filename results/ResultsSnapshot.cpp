/*
 * Names a results column: "Filename" for the path column, else "Results".
 */
#include "results/ResultsSnapshot.h"

namespace tagmill {

QString resultsHeader(bool withFilename, int column) {
    return withFilename && column == 0 ? QStringLiteral("Filename") : QStringLiteral("Results");
}

} // namespace tagmill
