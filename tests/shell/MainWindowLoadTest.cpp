/*
 * Covers what the main window reads at opening and writes at closing. It reads the saved option,
 * check box and tag list from the fake desktop's settings, and the skin file and hand pointer from
 * the program folder. It also covers the occasional web site launch and the error boxes raised
 * when a setting is damaged or the store cannot be written. RestartTest swaps the fake settings
 * for an INI store in a temporary folder, so a close followed by a fresh open shows what survives
 * a restart. Each case resets what it reads from the fake desktop before it calls open, which
 * replaces the previous window.
 */
#include "MainWindowFixture.h"

#include "platform/qt/IniSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QSettings>
#include <QTableView>
#include <QTimer>

#include <functional>

using namespace tagmill;
using platform::Message;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Trailing text that every expected error box ends with, after two carriage returns.
const QString Support = "\r\rPlease email screenshot of this message to support@veldcraft.example";

class MainWindowLoadTest : public MainWindowFixture {
protected:
    // Names the first checked option in the order listed, or "none" when no radio button is
    // checked.
    QString checkedOption() {
        for (const QString name : {"tagAndValueOption", "valueOnlyOption", "wholeLineOption",
                                   "quotedOption", "hiddenOption"}) {
            if (control<QRadioButton>(name).isChecked())
                return name;
        }
        return "none";
    }

    // Reads each column header of the results model as display text, left to right.
    QStringList resultsHeaders() {
        QStringList headers;
        const ResultsTable& table = m_window->results();
        for (int column = 0; column < table.columnCount(); ++column)
            headers << table.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        return headers;
    }
};

// Only a number from 1 to 5 at the start of the text selects an option: "3abc" and " 4" pick the
// third and fourth. "7", "0", "word", "2.5", the empty text and a missing key all fall back to the
// first.
TEST_F(MainWindowLoadTest, SavedOptionByItsLeadingNumber) {
    const struct {
        std::optional<QString> saved;
        const char* selected;
    } cases[] = {
        {std::nullopt, "tagAndValueOption"},
        {"1", "tagAndValueOption"},
        {"2", "valueOnlyOption"},
        {"3", "wholeLineOption"},
        {"3abc", "wholeLineOption"},
        {" 4", "quotedOption"},
        {"5", "hiddenOption"},
        {"7", "tagAndValueOption"},
        {"0", "tagAndValueOption"},
        {"word", "tagAndValueOption"},
        {"2.5", "tagAndValueOption"},
        {"", "tagAndValueOption"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved.value_or("absent").toStdString());
        m_desktop.settings.values.clear();
        if (c.saved)
            m_desktop.settings.values["Option"] = *c.saved;
        open();
        EXPECT_EQ(checkedOption(), c.selected);
        // Even when "5" selects it, the fifth option stays out of sight.
        EXPECT_FALSE(control<QRadioButton>("hiddenOption").isVisible());
    }
    // None of these values raises an error box; unusable option text falls back silently.
    EXPECT_TRUE(m_desktop.messages.shown.empty());
}

// Ticked splits the results into two columns of 233 pixels; unticked gives one column of 467,
// which is px(7000).
TEST_F(MainWindowLoadTest, SavedCheckBoxDecidesTheResultsColumns) {
    const struct {
        std::optional<QString> saved;
        bool ticked;
    } cases[] = {
        {std::nullopt, false}, {"0", false}, {"1", true}, {"0.5", false}, {" 1 ", true},
    };
    // " 1 " counts as ticked, so surrounding spaces are ignored, while "0.5" counts as unticked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved.value_or("absent").toStdString());
        m_desktop.settings.values.clear();
        if (c.saved)
            m_desktop.settings.values["Check1"] = *c.saved;
        open();
        EXPECT_EQ(control<QCheckBox>("includeFileName").isChecked(), c.ticked);
        auto& results = control<QTableView>("results");
        if (c.ticked) {
            EXPECT_EQ(resultsHeaders(), QStringList({"Filename", "Results"}));
            EXPECT_EQ(results.columnWidth(0), 233);
            EXPECT_EQ(results.columnWidth(1), 233);
        } else {
            EXPECT_EQ(resultsHeaders(), QStringList({"Results"}));
            EXPECT_EQ(results.columnWidth(0), 467);
        }
    }
    EXPECT_TRUE(m_desktop.messages.shown.empty());
}

// Text that is not a number gives a type mismatch, and a number other than 0 or 1 gives an invalid
// value. The text for "1.5" names 2, so the value is rounded before it is checked; infinity and
// overflow count as not a number.
TEST_F(MainWindowLoadTest, DamagedCheckBoxSettingGivesOneErrorAndTheWindowStillOpens) {
    const struct {
        QString saved;
        QString description;
    } cases[] = {
        {"a", "Type mismatch: \"a\" is not a number"},
        {"", "Type mismatch: \"\" is not a number"},
        {"2", "Invalid property value: 2"},
        {"1.5", "Invalid property value: 2"},
        {"nan", "Type mismatch: \"nan\" is not a number"},
        {"inf", "Type mismatch: \"inf\" is not a number"},
        {"-inf", "Type mismatch: \"-inf\" is not a number"},
        {"infinity", "Type mismatch: \"infinity\" is not a number"},
        {"1e999", "Type mismatch: \"1e999\" is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved.toStdString());
        m_desktop.messages.shown.clear();
        // Only these two keys are set, so the single error box comes from the check box value.
        m_desktop.settings.values = {{"Check1", c.saved}, {"Tags", "td"}};
        MainWindow& window = open();
        ASSERT_EQ(m_desktop.messages.shown.size(), 1u);
        const platform::Message& box = m_desktop.messages.shown[0];
        EXPECT_EQ(box.title, "Application Error");
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
        EXPECT_EQ(box.icon, MessageIcon::Exclamation);
        EXPECT_EQ(box.text,
                  c.description + "\r\nin Gleaner2021/08/31.Form1.Form_Load at line 116" + Support);
        EXPECT_TRUE(window.isVisible());
        // After the error the box falls back to unticked and the results keep their single column.
        EXPECT_FALSE(control<QCheckBox>("includeFileName").isChecked());
        EXPECT_EQ(resultsHeaders(), QStringList({"Results"}));
        EXPECT_EQ(window.tagList().entries(), QStringList({"td"})) << "the steps before still ran";
    }
}

// The separator text splits the saved value. The empty text gives no tags at all rather than one
// empty tag, two separators in a row keep an empty tag between them, and spaces inside a tag are
// kept.
TEST_F(MainWindowLoadTest, SavedTagsSplitAtTheSeparator) {
    const QString sep = "||MySeparator12||";
    const struct {
        std::optional<QString> saved;
        QStringList tags;
    } cases[] = {
        {std::nullopt, {}},
        {"", {}},
        {"td", {"td"}},
        {"a" + sep + sep + "b", {"a", "", "b"}},
        {"price" + sep + "name" + sep + " sku ", {"price", "name", " sku "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved.value_or("absent").toStdString());
        m_desktop.settings.values.clear();
        if (c.saved)
            m_desktop.settings.values["Tags"] = *c.saved;
        EXPECT_EQ(open().tagList().entries(), c.tags);
    }
}

// A skin applies only when x/o.cjs in the program folder is a file. Its text then becomes the
// window's style sheet, and the frames, option buttons and check box take the application's button
// colour as background; without it they stay white.
TEST_F(MainWindowLoadTest, SkinOnlyFromAnOrdinaryFile) {
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    const QString sheet = "QPushButton { color: #123456; }";
    {
        SCOPED_TRACE("no skin");
        MainWindow& window = open();
        EXPECT_EQ(window.styleSheet(), "");
        for (const QString name :
             {"extractOptions", "includeOption", "tagAndValueOption", "includeFileName"})
            EXPECT_EQ(control(name).palette().color(QPalette::Window), QColor(Qt::white));
        EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
        EXPECT_EQ(control("startExtracting").palette().color(QPalette::Button), QColor(Qt::white));
    }
    {
        SCOPED_TRACE("a folder of that name");
        // A folder at the skin path must not count as a skin; it is removed again so the next
        // block can place a file there.
        QDir().mkpath(m_programFolder.filePath("x/o.cjs"));
        EXPECT_EQ(open().styleSheet(), "");
        QDir(m_programFolder.filePath("x")).removeRecursively();
    }
    {
        SCOPED_TRACE("skin file");
        placeFile("x/o.cjs", sheet.toUtf8());
        MainWindow& window = open();
        EXPECT_EQ(window.styleSheet(), sheet);
        for (const QString name : {"extractOptions", "includeOption", "tagAndValueOption",
                                   "hiddenOption", "includeFileName"})
            EXPECT_EQ(control(name).palette().color(QPalette::Window), buttonFace);
        EXPECT_EQ(window.palette().color(QPalette::Window), buttonFace);
    }
    EXPECT_TRUE(m_desktop.messages.shown.empty());
}

// The custom pointer is looked up at each opening, so a file placed after the first window reaches
// the second.
TEST_F(MainWindowLoadTest, HandPointerFromTheProgramFolder) {
    open();
    EXPECT_FALSE(m_desktop.pointers.customFile.has_value());
    const QString path = placeFile("HAND-M.CUR", "cursor bytes");
    open();
    EXPECT_EQ(m_desktop.pointers.customFile, path);
}

// The launch depends on one random fraction drawn at opening. Values from 0.06 up to but not
// including 0.07 open the site, a span of one hundredth; 0.059 and 0.07 fall just outside.
TEST_F(MainWindowLoadTest, OneStartInAHundredOpensTheWebSite) {
    const struct {
        double fraction;
        bool opens;
    } cases[] = {{0.0, false},   {0.059, false}, {0.06, true},
                 {0.0699, true}, {0.07, false},  {0.99, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        m_desktop.launcher.opened.clear();
        m_desktop.random.fractions = {c.fraction};
        open();
        const std::vector<QUrl> expected =
            c.opens ? std::vector<QUrl>{QUrl("https://www.veldcraft.example/tagmill")}
                    : std::vector<QUrl>{};
        EXPECT_EQ(m_desktop.launcher.opened, expected);
    }
    EXPECT_TRUE(m_desktop.messages.shown.empty());
}

// A failed launch raises one error box, and the opening still finishes with the normal title.
TEST_F(MainWindowLoadTest, WebSiteThatCannotBeOpenedIsReported) {
    m_desktop.random.fractions = {0.065};
    m_desktop.launcher.succeeds = false;
    MainWindow& window = open();
    ASSERT_EQ(m_desktop.messages.shown.size(), 1u);
    EXPECT_TRUE(m_desktop.messages.shown[0].text.endsWith(
        "\r\nin Gleaner2021/08/31.Form1.Form_Load at line 104" + Support));
    EXPECT_EQ(window.windowTitle(), "Tagmill");
}

// Closing saves the tags, then lets the window handle what was pending twice: an event posted
// before the close runs, and so does one that it posts in turn, both after the tags were saved.
TEST_F(MainWindowLoadTest, ClosingHandlesPendingEventsTwiceAfterSavingTheTags) {
    MainWindow& window = open();
    window.tagList().append({"td", "tr"});
    std::vector<QString> seen;
    const auto savedTags = [&] {
        const auto found = m_desktop.settings.values.find("Tags");
        return found == m_desktop.settings.values.end() ? QString("absent") : found->second;
    };
    // Queued before the close, this call runs only when the close lets pending events through; it
    // then queues a second call, which must also run within the close.
    QMetaObject::invokeMethod(
        &window,
        [&] {
            seen.push_back("first saw " + savedTags());
            QMetaObject::invokeMethod(
                &window, [&] { seen.push_back("second saw " + savedTags()); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    window.close();
    // Both calls see the joined tags, so the save happens before either pending call runs.
    EXPECT_EQ(seen, std::vector<QString>(
                        {"first saw td||MySeparator12||tr", "second saw td||MySeparator12||tr"}));
}

// Routes the settings through a real INI store, so a later window reads what an earlier close
// wrote.
class RestartTest : public MainWindowLoadTest {
protected:
    RestartTest() {
        // Points user-scope INI files at the temporary folder before any window opens, so the
        // store file is written there.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_configFolder.path());
        m_desktop.settingsBackend = &m_ini;
    }

    // Returns the raw bytes of the store file as written.
    QByteArray storeBytes() {
        QFile file(m_configFolder.filePath("Veldcraft.ini"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir m_configFolder;
    platform::IniSettings m_ini;
};

// Clicking the third option stores Option=3 and ticking the box stores Check1=1. The empty middle
// tag shows up as two separators in a row and comes back as an empty entry, while the file list is
// not restored.
TEST_F(RestartTest, ChoicesAndTagsSurviveARestart) {
    MainWindow& first = open();
    click("wholeLineOption");
    click("includeFileName");
    first.tagList().append({"td", "", "price"});
    first.close();
    EXPECT_EQ(storeBytes(), "[Tagmill]\n"
                            "Check1=1\n"
                            "Option=3\n"
                            "Snapshot=\n" // the program folder has no samples
                            "Tags=td||MySeparator12||||MySeparator12||price\n");

    MainWindow& second = open();
    EXPECT_EQ(checkedOption(), "wholeLineOption");
    EXPECT_TRUE(control<QCheckBox>("includeFileName").isChecked());
    EXPECT_EQ(resultsHeaders(), QStringList({"Filename", "Results"}));
    EXPECT_EQ(second.tagList().entries(), QStringList({"td", "", "price"}));
    EXPECT_TRUE(second.fileList().entries().isEmpty());
    EXPECT_TRUE(m_desktop.messages.shown.empty());
}

// Storing an empty tag list writes Tags with no value. The two runs leave no Option or Check1 key,
// and the next start reads back no tags.
TEST_F(RestartTest, ClosingWithNoTagsStoresTheEmptyText) {
    open().tagList().append({"td"});
    m_window->close();
    open().tagList().clear();
    m_window->close();
    EXPECT_EQ(storeBytes(), "[Tagmill]\nSnapshot=\nTags=\n");
    EXPECT_TRUE(open().tagList().entries().isEmpty());
}

// Closes the window from the event loop; true when the close ended the loop, as it ends the
// program.
bool closingEndsTheProgram(MainWindow& window) {
    // Posting the close through the event loop makes it run inside exec, where ending the program
    // returns 0.
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    // If the close does not end the loop, this timer ends it with 1 after a minute, so the test
    // fails instead of hanging.
    QTimer::singleShot(60000, &window, [] { QCoreApplication::exit(1); }); // against a hang
    return QCoreApplication::exec() == 0;
}

// Builds the expected error box: the title, the description with procedure and line in the
// program's own format, the support text, an OK button and an exclamation icon.
Message errorBox(const QString& description, const QString& procedure, int line) {
    return {"Application Error",
            description + "\r\nin Gleaner2021/08/31.Form1." + procedure + " at line " +
                QString::number(line) + Support,
            MessageButtons::Ok, MessageIcon::Exclamation};
}

// A store that cannot be written: the window opens with its defaults, the sample snapshot that
// cannot be recorded is reported while it opens, the tags that cannot be saved while it closes,
// and the program still ends.
TEST_F(RestartTest, AnUnwritableStoreIsReportedAndTheProgramStillEnds) {
    // A plain file at this path stands where the second case points the store's folder.
    const QString fileAsFolder = m_configFolder.filePath("folder");
    struct Case {
        const char* name;
        std::function<void()> spoil;
        QString description;
    };
    // Each spoil makes the store file unwritable: a folder named like the file, or a store path
    // that runs through a plain file.
    const Case cases[] = {
        {"folder in the way",
         [&] { ASSERT_TRUE(QDir().mkpath(m_configFolder.filePath("Veldcraft.ini"))); },
         m_configFolder.filePath("Veldcraft.ini") + ": Filename refers to a directory"},
        {"file in the way of the folder",
         [&] {
             QFile file(fileAsFolder);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, fileAsFolder);
         },
         fileAsFolder + "/Veldcraft.ini: Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        m_desktop.messages.shown.clear();
        MainWindow& window = open();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(checkedOption(), "tagAndValueOption");
        // At opening only the snapshot write fails, so exactly one error box names the load step,
        // and the choices keep their defaults.
        EXPECT_EQ(m_desktop.messages.shown,
                  std::vector<Message>{errorBox(c.description, "Form_Load", 106)});
        window.tagList().append({"td"});
        m_desktop.messages.shown.clear();
        // At closing the tag save fails and raises its own box, yet the loop still ends with code
        // 0.
        EXPECT_TRUE(closingEndsTheProgram(window));
        EXPECT_EQ(m_desktop.messages.shown,
                  std::vector<Message>{errorBox(c.description, "Form_QueryUnload", 100)});
    }
}

// A store of binary junk reads as an empty one; the window opens with its defaults, and closing
// writes a store that the next start reads.
TEST_F(RestartTest, AStoreOfJunkGivesTheDefaults) {
    // Makes 4096 bytes from a formula; because 73 is odd, each run of 256 bytes holds every byte
    // value once.
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk += char((i * 73 + 11) % 256);
    QFile file(m_configFolder.filePath("Veldcraft.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(junk);
    file.close();
    MainWindow& first = open();
    EXPECT_EQ(checkedOption(), "tagAndValueOption");
    EXPECT_TRUE(first.tagList().entries().isEmpty());
    first.tagList().append({"td"});
    EXPECT_TRUE(closingEndsTheProgram(first));
    // The close rewrote the store, so the next start reads the saved tag despite the junk that was
    // there.
    EXPECT_EQ(open().tagList().entries(), QStringList{"td"});
    EXPECT_TRUE(m_desktop.messages.shown.empty());
}

// Tags of 50 MB in all come back at the next start and are saved again at closing.
TEST_F(RestartTest, AHugeTagListSurvivesARestart) {
    // Makes 51,200 tags of 1000 characters each, 51,200,000 characters in all.
    const QString tag(1000, 'x');
    QStringList tags;
    for (int i = 0; i < 50 * 1024; ++i)
        tags.append(tag);
    MainWindow& first = open();
    first.tagList().append(tags);
    EXPECT_TRUE(closingEndsTheProgram(first));
    MainWindow& second = open();
    // The tags come back whole and in order, and the second close saves them again without an
    // error box.
    EXPECT_EQ(second.tagList().entries(), tags);
    EXPECT_TRUE(closingEndsTheProgram(second));
    EXPECT_TRUE(m_desktop.messages.shown.empty());
}

} // namespace
