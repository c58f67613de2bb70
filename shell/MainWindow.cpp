#include "shell/MainWindow.h"

#include "shell/FileListCommands.h"
#include "shell/ReportView.h"
#include "shell/ResultsOutputCommands.h"
#include "shell/SampleCommands.h"
#include "shell/TagListCommands.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace tagmill {

using platform::Pointer;

MainWindow::MainWindow(platform::Desktop desktop, QString programFolder,
                       detail::FolderCalls& folderCalls, QWidget* parent)
    : QWidget(parent), m_desktop(desktop), m_programFolder(std::move(programFolder)),
      m_folderCalls(folderCalls), m_settings(desktop.settings), m_pointer(desktop.pointers, *this),
      m_context(desktop, m_settings, m_applicationTitle, m_pointer) {
    buildControls();
}

// The run's workers must stop before the table they fill goes away. The list loader, the last
// member, stops its work before the lists go.
MainWindow::~MainWindow() {
    stopRun();
}

void MainWindow::connectCommands() {
    const auto onClick = [this](Button which, auto handler) {
        connect(button(which), &QPushButton::clicked, this, handler);
    };
    FileListCommands& files = *m_fileListCommands;
    TagListCommands& tags = *m_tagListCommands;
    ResultsOutputCommands& outputs = *m_resultsOutputCommands;
    onClick(Button::AddFiles, [&files] { files.addFiles(); });
    onClick(Button::AddFilesInFolder, [&files] { files.addFilesInFolder(); });
    onClick(Button::ClearFiles, [&files] { files.clearList(); });
    onClick(Button::LoadFilesFromList, [&files] { files.loadFilesFromList(); });
    onClick(Button::AddTag, [&tags] { tags.addTag(); });
    onClick(Button::LoadTagsFromList, [&tags] { tags.loadTagsFromList(); });
    onClick(Button::DeleteTag, [&tags] { tags.deleteSelectedTag(); });
    onClick(Button::ClearTags, [&tags] { tags.clearList(); });
    onClick(Button::SaveAsText, [&outputs] { outputs.saveAsText(); });
    onClick(Button::CopyToClipboard, [&outputs] { outputs.copyToClipboard(); });
    onClick(Button::SaveAsCommaDelimited, [&outputs] { outputs.saveAsCommaDelimited(); });
    onClick(Button::SaveAsTabDelimited, [&outputs] { outputs.saveAsTabDelimited(); });
    onClick(Button::OpenInSpreadsheet, [&outputs] { outputs.openInSpreadsheet(); });
    onClick(Button::LoadSamples, [this] { m_sampleCommands->loadSamples(); });
    onClick(Button::Help, &MainWindow::showHelp);
    onClick(Button::StartExtracting, &MainWindow::startExtracting);
    onClick(Button::ClearResults, &MainWindow::clearResults);
    // Each "?" reports its failures where users have always seen them.
    onClick(Button::TagAndValueHelp, [this] { showOptionHelp(1, "PushButton15_Click"); });
    onClick(Button::ValueOnlyHelp, [this] { showOptionHelp(2, "PushButton18_Click"); });
    onClick(Button::WholeLineHelp, [this] { showOptionHelp(3, "PushButton19_Click"); });
    onClick(Button::QuotedHelp, [this] { showOptionHelp(4, "PushButton20_Click"); });
    onClick(Button::TagEntryHelp, &MainWindow::showTagEntryHelp);
    for (int number = 1; number < int(m_option.size()); ++number)
        connect(m_option[std::size_t(number)], &QRadioButton::clicked, this,
                [this, number] { optionClicked(number); });
    connect(m_includeFileName, &QCheckBox::clicked, this, &MainWindow::includeFileNameClicked);
}

// Buttons show the hand and the surfaces around them the arrow. A move is reported by the
// control under the pointer alone, so a button inside a frame never passes it on to the frame.
void MainWindow::watchHover() {
    QList<QWidget*> watched{this,
                            m_extractOptions,
                            m_includeOption,
                            m_fileListView->viewport(),
                            m_resultsView->viewport(),
                            m_tagListView->viewport()};
    for (QPushButton* button : m_buttons)
        watched.append(button);
    for (QWidget* widget : watched) {
        widget->setMouseTracking(true);
        widget->setAttribute(Qt::WA_NoMousePropagation);
        widget->installEventFilter(this);
    }
    for (std::size_t number = 1; number < m_option.size(); ++number)
        m_option[number]->setAttribute(Qt::WA_NoMousePropagation);
    m_includeFileName->setAttribute(Qt::WA_NoMousePropagation);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The hourglass stays wherever the pointer goes while a long command works.
    if (event->type() == QEvent::MouseMove && !isBusy())
        setPointer(qobject_cast<QPushButton*>(watched) ? Pointer::Custom : Pointer::Arrow);
    if (watched == m_fileListView->viewport() && fileListEvent(event))
        return true;
    if (watched == m_tagListView && tagListEvent(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    endProgram();
    event->accept();
}

// A window that has not shown yet may have a window handle but no window on the screen, and
// closing such a handle sends no close event.
void MainWindow::closeFromOutside() {
    close();
    if (!m_closed)
        endProgram();
}

ErrorTrap MainWindow::errorTrap(const QString& procedure) {
    return m_context.errorTrap(procedure);
}

void MainWindow::say(const QString& text) {
    m_context.say(text);
}

void MainWindow::setPointer(Pointer pointer) {
    m_pointer.set(pointer);
}

} // namespace tagmill
