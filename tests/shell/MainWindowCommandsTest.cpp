/*
 * Opens the main window through MainWindowFixture and works its controls by object name. The tests
 * cover the help boxes, the option and check box settings written as they are clicked, the report
 * of a failed write, the clear buttons, the pointer shape over buttons and surfaces, the hourglass
 * during a run, and ticking result rows. The fake desktop records every box, setting and pointer
 * change for checking.
 */
#include "MainWindowFixture.h"

#include <QMouseEvent>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTest>

using namespace tagmill;
using platform::Message;
using platform::MessageButtons;
using platform::MessageIcon;
using platform::Pointer;

namespace {

// Shared closing paragraph of the four option help texts.
const QString MoreFeatures =
    "If you need more extraction features please email support@veldcraft.example and I will add "
    "them if you give an example of what you have (before) and what you want for results "
    "(after).";

// Help boxes carry the title "Tagmill", one Ok button and no icon.
Message plainBox(const QString& text) {
    return {"Tagmill", text, MessageButtons::Ok, MessageIcon::None};
}

// Gathers the values of one result row for appendValues.
ValueBatch batchOf(std::initializer_list<std::string_view> values) {
    ValueBatch batch;
    for (std::string_view value : values)
        batch.append(value);
    return batch;
}

class MainWindowCommandsTest : public MainWindowFixture {
protected:
    // Sends a button-less move at (2, 2) straight to the widget, so its hover handling runs
    // without moving the real cursor.
    void moveOver(QWidget& widget) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &move);
    }
};

TEST_F(MainWindowCommandsTest, HelpTexts) {
    open();
    const struct {
        const char* button;
        QString text;
    } cases[] = {
        {"help",
         "Please click on the '?' button near each feature to get the instructions for that "
         "feature."},
        {"tagAndValueHelp",
         "Get value between tag (and include tag in results)\r\n\r\nSoftware will extract "
         "characters between <tag> and </tag> and include the tag name in results.\r\n\r\nFor "
         "example if tag is: look\r<look><here>hi</here></look> will extract "
         "<here>hi</here>\r\n\r\n" +
             MoreFeatures},
        {"valueOnlyHelp",
         "Get value between tag\r\n\r\nSoftware will extract characters between <tag> and "
         "</tag>\r\n\r\nFor example if tag is: look\r<look><here>hi</here></look> will extract "
         "hi\r\n\r\n" +
             MoreFeatures},
        {"wholeLineHelp",
         "Get entire line containing tag\r\n\r\nSoftware will extract entire line containing tag "
         "name.\r\n\r\nFor example if tag is: look\r<look><here>hi</here></look> will extract "
         "<look><here>hi</here></look>\r\n\r\n" +
             MoreFeatures},
        {"quotedHelp",
         "Get all data between quotes\r\n\r\nSoftware will extract only characters between "
         "quotes.\r\n\r\n<record from=\"53000059\" "
         "to=\"graphics/pictures/person/53000059/portrait\"/> will extract 53000059 and "
         "graphics/pictures/person/53000059/portrait\r\n\r\n" +
             MoreFeatures},
        {"tagEntryHelp", "Enter tags as\r\rtd\r\n\r\nnot\r\r<td>\r\n\r\nFor example:\r\n\r\ntd is "
                         "good\r\n\r\n<td> is bad"},
    };
    // Each help button shows exactly one box. The texts mix CRLF and bare CR and must match
    // character for character.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        m_desktop.messages.shown.clear();
        click(c.button);
        ASSERT_EQ(m_desktop.messages.shown.size(), 1u);
        EXPECT_EQ(m_desktop.messages.shown[0], plainBox(c.text));
    }
}

TEST_F(MainWindowCommandsTest, OptionHelpStartsWithTheCaptionAsShown) {
    open();
    // The help text opens with the radio button's caption as it reads now, not a fixed title.
    control<QRadioButton>("valueOnlyOption").setText("Renamed");
    click("valueOnlyHelp");
    ASSERT_EQ(m_desktop.messages.shown.size(), 1u);
    EXPECT_TRUE(m_desktop.messages.shown[0].text.startsWith("Renamed\r\n\r\nSoftware"));
}

TEST_F(MainWindowCommandsTest, OptionsAndCheckBoxAreSavedAtOnce) {
    open();
    const struct {
        const char* control;
        const char* key;
        const char* value;
    } clicks[] = {
        {"valueOnlyOption", "Option", "2"}, {"quotedOption", "Option", "4"},
        {"wholeLineOption", "Option", "3"}, {"tagAndValueOption", "Option", "1"},
        {"includeFileName", "Check1", "1"}, {"includeFileName", "Check1", "0"},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.control);
        click(c.control);
        EXPECT_EQ(m_desktop.settings.values[c.key], c.value);
    }
    // The third stored value is the samples' snapshot written during opening.
    EXPECT_EQ(m_desktop.settings.values.size(), 3u)
        << "nothing but Option and Check1, beside the samples' snapshot of the opening";
    EXPECT_EQ(m_window->results().columnCount(), 1) << "the columns wait for the next run";
}

TEST_F(MainWindowCommandsTest, SettingThatCannotBeWrittenIsReported) {
    open();
    m_desktop.settings.failWrites = true;
    click("valueOnlyOption");
    ASSERT_EQ(m_desktop.messages.shown.size(), 1u);
    EXPECT_TRUE(m_desktop.messages.shown[0].text.startsWith(
        "The settings file could not be written.\r\nin Gleaner2021/08/31.Form1.Option2_Click at "
        "line 100\r\r"));
}

TEST_F(MainWindowCommandsTest, ClearListEmptiesItsOwnListOnly) {
    MainWindow& window = open();
    const auto fill = [&] {
        window.fileList().clear();
        window.fileList().append({"a.xml"});
        window.tagList().clear();
        window.tagList().append({"td", "tr"});
        window.results().resetColumns(true);
        window.results().appendValues("a.xml", batchOf({"1", "2"}));
    };
    fill();
    click("clearResults");
    EXPECT_EQ(window.results().rowCount(), 0);
    // Clearing results leaves the two columns set by resetColumns(true).
    EXPECT_EQ(window.results().columnCount(), 2) << "the columns stay";
    EXPECT_EQ(window.tagList().entries().size(), 2);
    EXPECT_EQ(window.fileList().entries().size(), 1);

    fill();
    click("clearTags");
    EXPECT_TRUE(window.tagList().entries().isEmpty());
    // Clearing tags leaves the results and the file list as they were.
    EXPECT_EQ(window.results().rowCount(), 2);
    EXPECT_EQ(window.fileList().entries().size(), 1);
    EXPECT_TRUE(m_desktop.messages.shown.empty());
}

TEST_F(MainWindowCommandsTest, HandOverButtonsArrowOverSurfaces) {
    MainWindow& window = open();
    EXPECT_EQ(window.pointer(), Pointer::Arrow);
    const QStringList buttons{"addFiles",        "addFilesInFolder",     "loadFilesFromList",
                              "loadSamples",     "clearFiles",           "help",
                              "addTag",          "loadTagsFromList",     "deleteTag",
                              "clearTags",       "tagEntryHelp",         "startExtracting",
                              "saveAsText",      "openInSpreadsheet",    "copyToClipboard",
                              "clearResults",    "saveAsCommaDelimited", "saveAsTabDelimited",
                              "tagAndValueHelp", "valueOnlyHelp",        "wholeLineHelp",
                              "quotedHelp"};
    // Guards the list against a button being dropped or added without updating this test.
    ASSERT_EQ(buttons.size(), 22);
    for (const QString& button : buttons) {
        SCOPED_TRACE(button.toStdString());
        moveOver(control(button));
        // Each button shows the custom pointer. Moving over the window itself turns it back to the
        // arrow.
        EXPECT_EQ(window.pointer(), Pointer::Custom);
        moveOver(window);
        EXPECT_EQ(window.pointer(), Pointer::Arrow);
    }
    const QList<QWidget*> surfaces{&control("extractOptions"), &control("includeOption"),
                                   control<QTableView>("fileList").viewport(),
                                   control<QTableView>("results").viewport(),
                                   control<QTableView>("tagList").viewport()};
    // Each surface is entered straight from a help button, so its own hover must reset the pointer
    // to the arrow.
    for (QWidget* surface : surfaces) {
        moveOver(control("tagAndValueHelp"));
        moveOver(*surface);
        EXPECT_EQ(window.pointer(), Pointer::Arrow) << surface->objectName().toStdString();
    }
    // Option buttons and the check box leave the pointer as it is.
    moveOver(control("tagAndValueHelp"));
    // The custom pointer stays even after passing over an option button and the check box.
    moveOver(control("tagAndValueOption"));
    moveOver(control("includeFileName"));
    EXPECT_EQ(window.pointer(), Pointer::Custom);
    EXPECT_EQ(m_desktop.pointers.shown.back(), Pointer::Custom);
}

TEST_F(MainWindowCommandsTest, HourglassStaysWhereverThePointerGoes) {
    MainWindow& window = open();
    window.tagList().append({"td"});
    window.fileList().append({placeFile("a.xml", "<td>1</td>")});
    // The run makes the window busy, and the busy pointer then holds over buttons, surfaces and
    // the window alike.
    click("startExtracting");
    ASSERT_TRUE(window.isBusy());
    for (const QString name : {"addFiles", "extractOptions", "tagAndValueHelp", "includeOption"}) {
        moveOver(control(name));
        EXPECT_EQ(window.pointer(), Pointer::Busy) << name.toStdString();
    }
    moveOver(window);
    moveOver(*control<QTableView>("results").viewport());
    EXPECT_EQ(window.pointer(), Pointer::Busy);
    // The first box to appear ends the run; then the arrow returns, and buttons show the custom
    // pointer again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_desktop.messages.shown.empty(); }));
    EXPECT_EQ(window.pointer(), Pointer::Arrow);
    moveOver(control("addFiles"));
    EXPECT_EQ(window.pointer(), Pointer::Custom);
}

TEST_F(MainWindowCommandsTest, RowsAreTickedWithTheMouseOrTheSpaceBar) {
    MainWindow& window = open();
    window.results().resetColumns(true);
    window.results().appendValues("/data/a.xml", batchOf({"one", "two", "three"}));
    auto& view = control<QTableView>("results");
    view.setFocus();

    // The current cell is in the value column, yet space still toggles the tick of row 1.
    view.setCurrentIndex(window.results().index(1, 1)); // the value's cell, not the box's
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_TRUE(window.results().isChecked(1));
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_FALSE(window.results().isChecked(1));

    // Asks the view's style for where row 2's check indicator is drawn, so the click lands on the
    // box itself; row 0 stays unticked.
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = view.visualRect(window.results().index(2, 0));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = "/data/a.xml";
    const QRect box =
        view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(window.results().isChecked(2));
    EXPECT_FALSE(window.results().isChecked(0));
}

} // namespace
