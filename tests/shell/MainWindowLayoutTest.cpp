/*
 * Checks the main window's drawn layout against a table of expected places, captions and kinds.
 * The places are given in twips and turned into pixels by px. It also checks the list hints and
 * column headers, the fixed centred window, the centring arithmetic of centredClientArea, and the
 * choices at first start. Each test opens a fresh window through the fixture over the fake
 * desktop.
 */
#include "MainWindowFixture.h"
#include "shell/WindowPlacement.h"
#include "ShownLabels.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHelpEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QToolTip>

using namespace tagmill;

namespace {

// Where every control stands, in twips as the window was drawn; 15 twips are one pixel.
struct Placed {
    // Object name the widget is found by through the fixture's findChild lookup.
    const char* name;
    // Exact class name from the meta-object, so a list view subclass must match by its own name,
    // not by a base class.
    const char* kind;
    // Object name of the enclosing widget; empty means the window itself, and then the place below
    // is in window coordinates rather than those of a group box.
    const char* parent;
    // Button text or group box title; empty for the list views, matching what captionOf returns
    // for widgets that have neither.
    const char* caption;
    int left, top, width, height;
};

// Every control the layout test walks; the twenty-two push buttons here are all the window has, as
// the count at the end of the first test checks.
const Placed Controls[] = {
    {"fileList", "tagmill::ReportView", "", "", 120, 120, 7800, 1575},
    {"addFiles", "QPushButton", "", "Add XML Files", 120, 1780, 3840, 405},
    {"addFilesInFolder", "QPushButton", "", "Add All XML Files In Folder", 4080, 1780, 3840, 405},
    {"loadFilesFromList", "QPushButton", "", "Load XML Files From Text File", 120, 2290, 3840, 405},
    {"loadSamples", "QPushButton", "", "Load Sample/Example Files", 4080, 2290, 3840, 405},
    {"clearFiles", "QPushButton", "", "Clear List", 120, 2800, 3840, 405},
    {"help", "QPushButton", "", "Help", 4080, 2800, 3840, 405},
    {"tagList", "tagmill::ReportView", "", "", 120, 3315, 7800, 2610},
    {"addTag", "QPushButton", "", "Add Tag", 120, 6015, 3840, 405},
    {"loadTagsFromList", "QPushButton", "", "Load Tags From Text File", 4080, 6015, 3840, 405},
    {"deleteTag", "QPushButton", "", "Delete Selected Tag", 120, 6525, 3840, 405},
    {"clearTags", "QPushButton", "", "Clear List", 4080, 6525, 2880, 405},
    {"tagEntryHelp", "QPushButton", "", "?", 7080, 6525, 840, 405},
    {"extractOptions", "QGroupBox", "", "Extract Options", 8040, 30, 7800, 1920},
    {"tagAndValueOption", "QRadioButton", "extractOptions",
     "Get value between tag (and include tag in results)", 240, 300, 4470, 255},
    {"tagAndValueHelp", "QPushButton", "extractOptions", "?", 4750, 270, 360, 345},
    {"valueOnlyOption", "QRadioButton", "extractOptions", "Get value between tag", 240, 700, 2180,
     255},
    {"valueOnlyHelp", "QPushButton", "extractOptions", "?", 2450, 670, 360, 345},
    {"wholeLineOption", "QRadioButton", "extractOptions", "Get entire line containing tag", 240,
     1100, 2710, 255},
    {"wholeLineHelp", "QPushButton", "extractOptions", "?", 2980, 1070, 360, 345},
    {"quotedOption", "QRadioButton", "extractOptions", "Get all data between quotes", 240, 1500,
     2660, 255},
    {"quotedHelp", "QPushButton", "extractOptions", "?", 2930, 1470, 360, 345},
    {"hiddenOption", "QRadioButton", "extractOptions", "Get tag and data (visible = false)", 6840,
     1575, 600, 225},
    {"includeOption", "QGroupBox", "", "Include Option", 8040, 1980, 7800, 705},
    {"includeFileName", "QCheckBox", "includeOption", "Include filename in extraction results", 240,
     300, 5775, 255},
    {"startExtracting", "QPushButton", "", "Start Extracting", 8040, 2800, 7800, 405},
    {"results", "tagmill::ReportView", "", "", 8040, 3310, 7800, 2115},
    {"saveAsText", "QPushButton", "", "Save Results As Text File", 8040, 5520, 3840, 405},
    {"openInSpreadsheet", "QPushButton", "", "Save Results As Excel File", 12000, 5520, 3840, 405},
    {"copyToClipboard", "QPushButton", "", "Copy Results To Clipboard", 8040, 6030, 3840, 405},
    {"clearResults", "QPushButton", "", "Clear List", 12000, 6030, 3840, 405},
    {"saveAsCommaDelimited", "QPushButton", "", "Save As Comma Delimited", 8040, 6540, 3840, 405},
    {"saveAsTabDelimited", "QPushButton", "", "Save As Tab Delimited", 12000, 6540, 3840, 405},
};

// Rounds twips to the nearest pixel: 1780 twips is 118.67 pixels and comes out as 119, while 405
// twips is exactly 27.
int px(int twips) {
    return qRound(twips / 15.0);
}

// Gives the caption a control shows: a button's text, a group box's title, or an empty string for
// anything else, such as the list views.
QString captionOf(QWidget& widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        return button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(&widget))
        return frame->title();
    return {};
}

class MainWindowLayoutTest : public MainWindowFixture {};

TEST_F(MainWindowLayoutTest, EveryControlInItsPlaceWithItsCaptionAndFont) {
    MainWindow& window = open();
    for (const Placed& placed : Controls) {
        SCOPED_TRACE(placed.name);
        auto& widget = control(placed.name);
        EXPECT_STREQ(widget.metaObject()->className(), placed.kind);
        // Controls inside a group box report that box as parent, so they expect its object name;
        // direct children of the window expect the empty name.
        const QString parent =
            widget.parentWidget() == &window ? "" : widget.parentWidget()->objectName();
        EXPECT_EQ(parent, placed.parent);
        EXPECT_EQ(captionOf(widget), placed.caption);
        // Geometry is relative to the parent, so members of a group box are compared in the box's
        // own coordinates.
        EXPECT_EQ(widget.geometry(),
                  QRect(px(placed.left), px(placed.top), px(placed.width), px(placed.height)));
        // The font drawn, not the one asked for: fontconfig stands Liberation Sans in for Arial.
        const QFontInfo drawn(widget.font());
        EXPECT_EQ(drawn.family(), QString("Liberation Sans"));
        EXPECT_TRUE(drawn.bold());
        const bool isButton = QLatin1String(placed.kind) == "QPushButton";
        // Every push button asks for 11.25 points and every other control for 9; this checks the
        // size asked for, unlike the family above.
        EXPECT_EQ(widget.font().pointSizeF(), isButton ? 11.25 : 9.0);
        // Only the fifth option stays hidden; every other control must be visible once the window
        // is shown.
        EXPECT_EQ(widget.isVisible(), QLatin1String(placed.name) != "hiddenOption");
    }
    // Twenty-two matches the push buttons in the table, so a button added without a table entry
    // fails here.
    EXPECT_EQ(window.findChildren<QPushButton*>().size(), 22);
}

TEST_F(MainWindowLayoutTest, ListHintsAndColumns) {
    open();
    const struct {
        const char* list;
        const char* hint;
        const char* header;
        int widthTwips;
    } lists[] = {
        {"fileList",
         "Drag and drop files here. Double-click item to remove it. Move | line to right and out "
         "of "
         "window to reveal full names.",
         "XML File(s)", 7000},
        {"results", "Move | line to right and out of window to reveal full names.", "Results",
         7000},
        {"tagList", "Enter tags as 'td' not '<td>' (for example)",
         "Tags  -  Do not enter '<' or '/>' here", 7000},
    };
    // Each list gets one entry so that row 0 exists and the first rest point, the centre of that
    // entry, lies over an item.
    m_window->fileList().append({"/data/a.xml"});
    m_window->tagList().append({"td"});
    ValueBatch value;
    value.append("a value of its own");
    m_window->results().appendValues("/data/a.xml", value);
    for (const auto& expected : lists) {
        SCOPED_TRACE(expected.list);
        auto& view = control<QTableView>(expected.list);
        // The hint shows over an entry, over the empty part of the list and on its border, and
        // shows its text as it is: "<td>" is no markup.
        const struct {
            QWidget* widget;
            QPoint at;
        } rests[] = {{view.viewport(), view.visualRect(view.model()->index(0, 0)).center()},
                     {view.viewport(), QPoint(5, view.viewport()->height() - 5)},
                     {&view, QPoint(0, 0)}};
        for (const auto& rest : rests) {
            QHelpEvent event(QEvent::ToolTip, rest.at, rest.widget->mapToGlobal(rest.at));
            QApplication::sendEvent(rest.widget, &event);
            const QLabel* shown = shownToolTip();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(renderedText(*shown), QString(expected.hint));
            QToolTip::hideText();
        }
        // The results list has one column here because the include-filename box starts unticked;
        // ticked, it has two.
        ASSERT_EQ(view.model()->columnCount(), 1);
        EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal).toString(), expected.header);
        // 7000 twips round to 467 pixels.
        EXPECT_EQ(view.columnWidth(0), px(expected.widthTwips));
    }
}

TEST_F(MainWindowLayoutTest, FixedCentredWindowWithoutMaximiseButton) {
    MainWindow& window = open();
    EXPECT_EQ(window.windowTitle(), "Tagmill");
    EXPECT_EQ(window.applicationTitle(), "Tagmill");
    EXPECT_FALSE(window.windowIcon().isNull());
    // The size of 1064 by 469 pixels is the client area; equal minimum and maximum sizes keep the
    // window from being resized.
    EXPECT_EQ(window.size(), QSize(1064, 469));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(window.isVisible());
    // One pixel of slack allows for halving an odd difference between the window and the available
    // area.
    const QPoint screenCentre = window.screen()->availableGeometry().center();
    EXPECT_LE((window.geometry().center() - screenCentre).manhattanLength(), 1);
}

// The whole window stands centred, title bar and borders included.
TEST(WindowPlacement, TheFrameIsCentredOnTheAvailableScreen) {
    const QSize client(1064, 469);
    // The frame adds 2 to the width and 31 to the height, giving 1066 by 500. Centring that in
    // 1280 by 800 puts its corner at (107, 150), and the left and top margins of 1 and 30 move the
    // client area to (108, 180).
    EXPECT_EQ(centredClientArea(client, {1, 30, 1, 1}, {0, 0, 1280, 800}),
              QRect(108, 180, 1064, 469))
        << "the frame from (107, 150) to (1172, 649)";
    const struct {
        QMargins frame;
        QRect available;
    } cases[] = {
        {{}, {0, 0, 1280, 800}},
        {{1, 30, 1, 1}, {0, 0, 1280, 800}},
        {{4, 24, 4, 4}, {0, 24, 1280, 776}},
        {{1, 30, 1, 1}, {1280, 0, 1920, 1080}},
    };
    // Each case must keep the client size and keep the whole frame within one pixel of the centre
    // and inside the available area. The last screen starts at x = 1280, so the offset of the
    // available area must be added.
    for (const auto& c : cases) {
        const QRect placed = centredClientArea(client, c.frame, c.available);
        EXPECT_EQ(placed.size(), client);
        const QRect whole = placed.marginsAdded(c.frame);
        EXPECT_LE((whole.center() - c.available.center()).manhattanLength(), 1);
        EXPECT_TRUE(c.available.contains(whole));
    }
}

// At first start the first option is selected and the include-filename box is clear.
TEST_F(MainWindowLayoutTest, OptionOneSelectedAndBoxUntickedAtFirstStart) {
    open();
    EXPECT_TRUE(control<QRadioButton>("tagAndValueOption").isChecked());
    EXPECT_FALSE(control<QCheckBox>("includeFileName").isChecked());
}

} // namespace
