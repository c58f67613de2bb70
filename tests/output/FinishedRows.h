#pragma once

#include "output/DeviceSink.h"
#include "output/RowFormat.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>

namespace tagmill::test {

/// What a format writes after its last row.
inline std::string finished(RowFormat& format) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    DeviceSink sink(buffer, {});
    format.finish(sink);
    EXPECT_TRUE(sink.finish());
    return buffer.data().toStdString();
}

} // namespace tagmill::test
