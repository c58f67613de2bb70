// Builds the window's controls where they have always stood.

#include "shell/MainWindow.h"

#include "shell/FileListCommands.h"
#include "shell/ReportView.h"
#include "shell/ResultsOutputCommands.h"
#include "shell/SampleCommands.h"
#include "shell/TagListCommands.h"
#include "shell/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace tagmill {

namespace {

// The window's fixed client area in twips; buildControls converts it to pixels through the same
// pixels() as every control, so the controls and the window scale together.
constexpr int ClientWidthTwips = 15960;
constexpr int ClientHeightTwips = 7035;

// A rectangle in twips, with left and top measured from the parent control, not from the window,
// whenever the control sits inside a frame.
struct Twips {
    int left, top, width, height;
};

// Each of the four fields is converted on its own, so a pixel width comes from the twips width
// alone and not from the difference of two converted edges.
QRect pixels(Twips t) {
    return {pixelsOfTwips(t.left), pixelsOfTwips(t.top), pixelsOfTwips(t.width),
            pixelsOfTwips(t.height)};
}

using Button = MainWindow::Button;

// One push button: the slot in m_buttons it fills, its object name, its caption and its place in
// its parent.
struct ButtonPlace {
    Button button;
    const char* name;
    const char* caption;
    Twips where;
};

// Buttons on the window itself; the four "?" of the options sit in the options' frame.
constexpr ButtonPlace WindowButtons[] = {
    {Button::AddFiles, "addFiles", "Add XML Files", {120, 1780, 3840, 405}},
    {Button::AddFilesInFolder,
     "addFilesInFolder",
     "Add All XML Files In Folder",
     {4080, 1780, 3840, 405}},
    {Button::LoadFilesFromList,
     "loadFilesFromList",
     "Load XML Files From Text File",
     {120, 2290, 3840, 405}},
    {Button::LoadSamples, "loadSamples", "Load Sample/Example Files", {4080, 2290, 3840, 405}},
    {Button::ClearFiles, "clearFiles", "Clear List", {120, 2800, 3840, 405}},
    {Button::Help, "help", "Help", {4080, 2800, 3840, 405}},
    {Button::AddTag, "addTag", "Add Tag", {120, 6015, 3840, 405}},
    {Button::LoadTagsFromList,
     "loadTagsFromList",
     "Load Tags From Text File",
     {4080, 6015, 3840, 405}},
    {Button::DeleteTag, "deleteTag", "Delete Selected Tag", {120, 6525, 3840, 405}},
    {Button::ClearTags, "clearTags", "Clear List", {4080, 6525, 2880, 405}},
    {Button::TagEntryHelp, "tagEntryHelp", "?", {7080, 6525, 840, 405}},
    {Button::StartExtracting, "startExtracting", "Start Extracting", {8040, 2800, 7800, 405}},
    {Button::SaveAsText, "saveAsText", "Save Results As Text File", {8040, 5520, 3840, 405}},
    {Button::OpenInSpreadsheet,
     "openInSpreadsheet",
     "Save Results As Excel File",
     {12000, 5520, 3840, 405}},
    {Button::CopyToClipboard,
     "copyToClipboard",
     "Copy Results To Clipboard",
     {8040, 6030, 3840, 405}},
    {Button::ClearResults, "clearResults", "Clear List", {12000, 6030, 3840, 405}},
    {Button::SaveAsCommaDelimited,
     "saveAsCommaDelimited",
     "Save As Comma Delimited",
     {8040, 6540, 3840, 405}},
    {Button::SaveAsTabDelimited,
     "saveAsTabDelimited",
     "Save As Tab Delimited",
     {12000, 6540, 3840, 405}},
};

// number indexes m_option directly, and help is placed in the same options frame as the option it
// explains.
struct OptionPlace {
    int number;
    const char* name;
    const char* caption;
    Twips where;
    ButtonPlace help;
};

// Only options 1 to 4 are listed here; buildFrames builds the hidden option 5 on its own.
constexpr OptionPlace Options[] = {
    {1,
     "tagAndValueOption",
     "Get value between tag (and include tag in results)",
     {240, 300, 4470, 255},
     {Button::TagAndValueHelp, "tagAndValueHelp", "?", {4750, 270, 360, 345}}},
    {2,
     "valueOnlyOption",
     "Get value between tag",
     {240, 700, 2180, 255},
     {Button::ValueOnlyHelp, "valueOnlyHelp", "?", {2450, 670, 360, 345}}},
    {3,
     "wholeLineOption",
     "Get entire line containing tag",
     {240, 1100, 2710, 255},
     {Button::WholeLineHelp, "wholeLineHelp", "?", {2980, 1070, 360, 345}}},
    {4,
     "quotedOption",
     "Get all data between quotes",
     {240, 1500, 2660, 255},
     {Button::QuotedHelp, "quotedHelp", "?", {2930, 1470, 360, 345}}},
};

QFont arialBold(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPointSizeF(points);
    return font;
}

// A child widget paints no background of its own unless autoFillBackground is set, so without it
// the palette's Window colour would not show.
void setBackground(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// Control needs a (caption, parent) constructor; the Qt parent owns the control, and setGeometry
// places it in the parent's coordinates.
template <typename Control>
Control* place(QWidget* parent, const QString& name, const QString& caption, Twips where) {
    auto* control = new Control(caption, parent);
    control->setObjectName(name);
    control->setGeometry(pixels(where));
    return control;
}

ReportView* placeList(QWidget* parent, const char* name, const char* hint, Twips where) {
    auto* list = new ReportView(parent);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(pixels(where));
    list->setToolTip(QLatin1String(hint));
    return list;
}

} // namespace

// The order matters: the command objects take the list views built by buildLists, connectCommands
// dereferences those objects, and watchHover needs every view and button in place. The flags leave
// out the maximise button, which suits the fixed size.
void MainWindow::buildControls() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(pixels({0, 0, ClientWidthTwips, ClientHeightTwips}).size());
    setFont(arialBold(9));
    setBackground(*this, Qt::white);
    buildLists();
    buildFrames();
    buildButtons();
    // FileListCommands turns off dragging on the view and connects to the model's signals as soon
    // as it is built, so both must already exist.
    m_fileListCommands = std::make_unique<FileListCommands>(
        m_context, m_files, *m_fileListView, m_fileLoader, m_programFolder, m_folderCalls);
    m_tagListCommands =
        std::make_unique<TagListCommands>(m_context, m_tags, *m_tagListView, m_tagLoader);
    m_resultsOutputCommands =
        std::make_unique<ResultsOutputCommands>(m_context, m_results, m_writer);
    // Selecting option 1 from code does what a click on it does: the choice is saved. What
    // fails is the sample command's to report, not the option's.
    m_sampleCommands = std::make_unique<SampleCommands>(m_context, m_files, m_fileLoader, m_tags,
                                                        m_tagLoader, m_programFolder, [this] {
                                                            // setChecked from code emits no clicked signal, so
                                                            // optionClicked never runs; the choice is saved by
                                                            // the explicit call that follows.
                                                            m_option[1]->setChecked(true);
                                                            saveOption(1);
                                                        });
    connectCommands();
    connectListEvents();
    // watchHover and buildButtons dereference every m_buttons slot; each of the 22 Button values
    // gets a place in WindowButtons (18) or Options (4), so a new Button needs an entry in one of
    // these tables.
    watchHover();
}

void MainWindow::buildLists() {
    m_fileListView = placeList(this, "fileList",
                               "Drag and drop files here. Double-click item to remove it. Move | "
                               "line to right and out of window to reveal full names.",
                               {120, 120, 7800, 1575});
    // The view shows the window's own model member, which outlives the view because the view is a
    // child widget of this window.
    m_fileListView->setModel(&m_files);
    m_tagListView = placeList(this, "tagList", "Enter tags as 'td' not '<td>' (for example)",
                              {120, 3315, 7800, 2610});
    m_tagListView->setModel(&m_tags);
    m_resultsView =
        placeList(this, "results", "Move | line to right and out of window to reveal full names.",
                  {8040, 3310, 7800, 2115});
    m_resultsView->setModel(&m_results);
}

void MainWindow::buildFrames() {
    m_extractOptions =
        place<QGroupBox>(this, "extractOptions", "Extract Options", {8040, 30, 7800, 1920});
    setBackground(*m_extractOptions, Qt::white);
    for (const OptionPlace& option : Options) {
        // The radio buttons share one parent, so Qt makes them mutually exclusive, the hidden
        // option 5 included.
        m_option[std::size_t(option.number)] =
            place<QRadioButton>(m_extractOptions, option.name, option.caption, option.where);
        button(option.help.button) = place<QPushButton>(m_extractOptions, option.help.name,
                                                        option.help.caption, option.help.where);
    }
    // Option 5 can only be chosen through the saved setting.
    m_option[5] = place<QRadioButton>(m_extractOptions, "hiddenOption",
                                      "Get tag and data (visible = false)", {6840, 1575, 600, 225});
    // Hidden, it still belongs to the exclusive group: when it is checked, none of options 1 to 4
    // is, and runInput falls through to ExtractionOption::Nothing.
    m_option[5]->hide();
    // This is the default choice; checking it unchecks any other option in the frame.
    m_option[1]->setChecked(true);
    // Slot 0 of m_option stays null, so the loop starts at 1.
    for (std::size_t number = 1; number < m_option.size(); ++number)
        setBackground(*m_option[number], Qt::white);

    m_includeOption =
        place<QGroupBox>(this, "includeOption", "Include Option", {8040, 1980, 7800, 705});
    setBackground(*m_includeOption, Qt::white);
    m_includeFileName =
        place<QCheckBox>(m_includeOption, "includeFileName",
                         "Include filename in extraction results", {240, 300, 5775, 255});
    setBackground(*m_includeFileName, Qt::white);
}

void MainWindow::buildButtons() {
    // buildFrames has already filled the four option help slots; this loop fills the remaining 18,
    // so buildFrames must run first.
    for (const ButtonPlace& placed : WindowButtons)
        button(placed.button) = place<QPushButton>(this, placed.name, placed.caption, placed.where);
    const QFont font = arialBold(11.25);
    // This runs over all buttons, the options' "?" buttons included, giving every one the larger
    // 11.25-point font in place of the window's 9 points and a white face.
    for (QPushButton* button : m_buttons) {
        button->setFont(font);
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button, Qt::white);
        button->setPalette(palette);
    }
}

} // namespace tagmill
