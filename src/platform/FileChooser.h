#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace lirwen {

// What an open panel asks: a file or a folder, its texts, the file-name filters and the folder
// it starts in.
struct FileChoiceRequest {
    QString title;
    QString message;
    QString prompt;
    bool choosesFolders = false;
    QStringList nameFilters; // "*.csv *.CSV": names are case-sensitive here
    QString startFolder; // empty: the panel's own choice
};

// The panel's answer: the chosen path; none when the user cancelled or when no panel could
// open, which `failure` then explains in a sentence for the user.
struct FileChoice {
    std::optional<QString> path;
    std::optional<QString> failure;
};

// The open panel: asks the user for one file or folder and answers later, on the GUI thread.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual void choose(const FileChoiceRequest &request, std::function<void(FileChoice)> done) = 0;
};

} // namespace lirwen
