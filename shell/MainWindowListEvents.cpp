// How the file list and the tag list pass the mouse, the keyboard and drops to their commands.

#include "shell/MainWindow.h"

#include "shell/FileListCommands.h"
#include "shell/ReportView.h"
#include "shell/TagListCommands.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tagmill {

void MainWindow::connectListEvents() {
    m_fileListView->setAcceptDrops(true);
    connect(m_fileListView, &QAbstractItemView::pressed, this,
            [this](const QModelIndex& index) { m_fileListCommands->entryPressed(index.row()); });
    m_tagListView->installEventFilter(this);
}

// True when the event is used up here; presses, moves and releases go on to the list, which
// selects the entry under the pointer.
bool MainWindow::fileListEvent(QEvent* event) {
    FileListCommands& files = *m_fileListCommands;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        files.mousePressed();
        return false;
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        const int row = m_fileListView->indexAt(move->position().toPoint()).row();
        files.mouseMoved(row, int(move->globalPosition().y()));
        return false;
    }
    case QEvent::MouseButtonRelease:
        files.mouseReleased();
        return false;
    case QEvent::MouseButtonDblClick:
        files.removeSelected();
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (FileListCommands::acceptsDrop(*drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!FileListCommands::acceptsDrop(*drop->mimeData())) {
            drop->ignore();
            return true;
        }
        files.addDropped(*drop->mimeData());
        drop->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}

// The Delete key removes the selected tag; every other key is the list's own.
bool MainWindow::tagListEvent(QEvent* event) {
    if (event->type() != QEvent::KeyPress ||
        static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete)
        return false;
    m_tagListCommands->deleteKeyPressed();
    return true;
}

} // namespace tagmill
