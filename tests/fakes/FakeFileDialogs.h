/*
 * Stands in for the file choosers. Each call logs a Request and then takes the next scripted
 * answer, so a test queues answers in call order and compares requests afterwards.
 */
#pragma once

#include "platform/FileDialogs.h"

#include <deque>
#include <vector>

namespace tagmill::platform {

/// Records every chooser opened and answers with scripted choices; without a script the user
/// cancels.
class FakeFileDialogs : public FileDialogs {
public:
    enum class Kind { OpenFiles, SaveFile, ExistingFolder };
    struct Request {
        Kind kind;
        QString title;
        QString folder;
        QString filter;
        bool operator==(const Request&) const = default;
    };

    QStringList openFiles(const QString& title, const QString& folder,
                          const QString& filter) override {
        requests.push_back({Kind::OpenFiles, title, folder, filter});
        return take();
    }
    QString saveFile(const QString& title, const QString& folder, const QString& filter) override {
        requests.push_back({Kind::SaveFile, title, folder, filter});
        // The single-path chooser keeps only the first entry of its answer; an empty or missing
        // answer gives an empty string. For example, {"a.xml", "b.xml"} gives "a.xml".
        return take().value(0);
    }
    QString existingFolder(const QString& title, const QString& start) override {
        // The folder chooser has no filter, so its start folder is logged as folder and filter
        // stays empty.
        requests.push_back({Kind::ExistingFolder, title, start, {}});
        return take().value(0);
    }

    std::vector<Request> requests;
    std::deque<QStringList> answers;

private:
    QStringList take() {
        if (answers.empty())
            return {};
        QStringList answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace tagmill::platform
