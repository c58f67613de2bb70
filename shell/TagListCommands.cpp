/*
 * Carries out the tag list's buttons and its Delete key. Each command runs its steps through an
 * error trap named after its button, so a failure is reported with that step's number. New tags go
 * through the work queue and land after any list file still being loaded. Loading list files runs
 * as a queue job with the busy pointer shown until the job's finished action puts the arrow back.
 */
#include "shell/TagListCommands.h"

#include "lists/DialogSelection.h"
#include "lists/EntryListModel.h"
#include "shell/CommandContext.h"
#include "shell/ListFileJob.h"
#include "shell/ReportView.h"

namespace tagmill {

using platform::Pointer;

TagListCommands::TagListCommands(CommandContext& context, EntryListModel& tags, ReportView& view,
                                 WorkQueue& loader)
    : m_context(context), m_tags(tags), m_view(view), m_loader(loader) {}

void TagListCommands::addTag() {
    ErrorTrap trap = m_context.errorTrap("PushButton3_Click");
    std::optional<QString> tag;
    trap.step(100, [&] { tag = m_context.ask("Enter tag to add: ", QString()); });
    // A cancelled prompt gives no value and an empty answer adds nothing; either way the list
    // stays as it was.
    if (!tag || tag->isEmpty())
        return;
    trap.step(102, [&] { m_loader.append(m_tags, {*tag}, reportsAt(trap, 102)); });
}

void TagListCommands::loadTagsFromList() {
    ErrorTrap trap = m_context.errorTrap("PushButton4_Click");
    QStringList chosen;
    trap.step(100, [&] {
        chosen = m_context.desktop.files.openFiles(
            "Load List(s) - Hold Ctrl to select multiple list files", {},
            "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
    });
    if (chosen.isEmpty())
        return;
    // The dialog fails when the names chosen do not fit its result; nothing is loaded then.
    if (!fitsOpenDialogResult(chosen))
        return trap.report(100, tooManyListFilesDescription());
    trap.step(102, [&] { m_context.pointer.set(Pointer::Busy); });
    CommandContext& context = m_context;
    trap.step(104, [&] {
        m_loader.start(
            loadListFilesJob(m_context, m_tags, chosenPaths(chosen), "PushButton4_Click", 104),
            reportsAt(trap, 104), [&context] {
                // This runs later, after this method and its trap are gone, so it reaches the
                // context directly and makes a new trap for step 106.
                context.errorTrap("PushButton4_Click").step(106, [&] {
                    context.pointer.set(Pointer::Arrow);
                });
            });
    });
}

void TagListCommands::deleteSelectedTag() {
    ErrorTrap trap = m_context.errorTrap("PushButton8_Click");
    trap.step(100, [&] { deleteSelected(); });
}

void TagListCommands::clearList() {
    ErrorTrap trap = m_context.errorTrap("PushButton10_Click");
    trap.step(100, [&] { m_tags.clear(); });
}

void TagListCommands::deleteKeyPressed() {
    // While the busy pointer shows, the key does nothing; the Delete Selected Tag button still
    // works then.
    if (!m_context.pointer.isBusy())
        deleteSelected();
}

void TagListCommands::deleteSelected() {
    // A negative row means nothing is selected, and then nothing is removed.
    if (const int row = m_view.selectedRow(); row >= 0)
        m_tags.removeEntry(row);
}

} // namespace tagmill
