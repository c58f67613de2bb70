/*
 * Checks how an application error is turned into a message box and how ErrorTrap runs numbered
 * steps. errorLocation builds the place text, and ReportApplicationError turns a message, a place
 * and a line into one Application Error box. ErrorTrap runs each step, catches what it throws and
 * reports it at that step's line, then moves on to the next step. FakeMessageBoxes records every
 * box shown, so the tests compare the boxes and their order.
 */
#include "shell/ApplicationError.h"
#include "fakes/FakeMessageBoxes.h"
#include "shell/ErrorTrap.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tagmill;
using platform::FakeMessageBoxes;
using platform::Message;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Only the text differs between error boxes: the title, the single Ok button and the exclamation
// icon are fixed.
Message errorBox(const QString& text) {
    return {"Application Error", text, MessageButtons::Ok, MessageIcon::Exclamation};
}

// The place text is "in ", the project, a fixed part, a dot and the module-qualified procedure. It
// keeps a trailing space so that "at line N" can follow directly.
TEST(ApplicationError, LocationsNameProjectModuleAndProcedure) {
    EXPECT_EQ(errorLocation("Gleaner", "Form1.PushButton7_Click"),
              "in Gleaner2021/08/31.Form1.PushButton7_Click ");
    EXPECT_EQ(errorLocation("Hollowfen", "AddFolder.GetSubDirectories2016"),
              "in Hollowfen2021/08/31.AddFolder.GetSubDirectories2016 ");
}

TEST(ApplicationError, BoxSaysWhatWhereAndWhomToTell) {
    FakeMessageBoxes boxes;
    ReportApplicationError(boxes, "Type mismatch", "in Gleaner2021/08/31.Form1.PushButton19_Click ",
                           104);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The message and the place are joined by CRLF, but the closing request is set off by two bare
    // CRs.
    EXPECT_EQ(boxes.shown[0], errorBox("Type mismatch\r\n"
                                       "in Gleaner2021/08/31.Form1.PushButton19_Click at line 104"
                                       "\r\r"
                                       "Please email screenshot of this message to "
                                       "support@veldcraft.example"));
}

// Work a step did before it threw, such as "102 began", stays done. Each failure gets its own box
// with its own line.
TEST(ErrorTrap, EachFailureIsReportedAndTheProcedureGoesOn) {
    FakeMessageBoxes boxes;
    QStringList done;
    // Given only a procedure, the trap reports the project as Gleaner.
    ErrorTrap trap(boxes, "Form1.Form_Load");
    trap.step(100, [&] { done << "100"; });
    trap.step(102, [&] {
        done << "102 began";
        throw std::runtime_error("first failure");
    });
    trap.step(104, [&] { done << "104"; });
    trap.step(110, [&] { throw std::runtime_error("second failure"); });
    trap.step(112, [&] { done << "112"; });

    EXPECT_EQ(done, QStringList({"100", "102 began", "104", "112"}));
    ASSERT_EQ(boxes.shown.size(), 2u);
    const QString tail = "\r\rPlease email screenshot of this message to support@veldcraft.example";
    EXPECT_EQ(boxes.shown[0],
              errorBox("first failure\r\nin Gleaner2021/08/31.Form1.Form_Load at line 102" + tail));
    EXPECT_EQ(
        boxes.shown[1],
        errorBox("second failure\r\nin Gleaner2021/08/31.Form1.Form_Load at line 110" + tail));
}

TEST(ErrorTrap, FailureInACalledOperationCarriesTheCallersPlace) {
    FakeMessageBoxes boxes;
    const auto deepOperation = [] { throw std::runtime_error("No such file or directory"); };
    ErrorTrap trap(boxes, "AddFolder.GetSubDirectories2016", "Hollowfen");
    trap.step(118, [&] { deepOperation(); });
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(
        "No such file or directory\r\nin Hollowfen2021/08/31.AddFolder.GetSubDirectories2016 at "
        "line 118\r\r"));
}

} // namespace
