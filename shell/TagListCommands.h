#pragma once

namespace tagmill {

class CommandContext;
class EntryListModel;
class WorkQueue;
class ReportView;

/// The commands of the tag list: adding a tag, loading tags from list files, deleting the
/// selected tag and emptying the list.
class TagListCommands {
public:
    TagListCommands(CommandContext& context, EntryListModel& tags, ReportView& view,
                    WorkQueue& loader);

    void addTag();            ///< Add Tag
    void loadTagsFromList();  ///< Load Tags From Text File
    void deleteSelectedTag(); ///< Delete Selected Tag, also while the window is busy
    void clearList();         ///< Clear List, also while the window is busy
    /// The Delete key on the list: removes the selected tag, unless the window is busy.
    void deleteKeyPressed();

private:
    void deleteSelected();

    CommandContext& m_context;
    EntryListModel& m_tags;
    ReportView& m_view;
    WorkQueue& m_loader;
};

} // namespace tagmill
