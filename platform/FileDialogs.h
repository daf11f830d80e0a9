#pragma once

#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

// The open and save dialogs. Tests install their own chooser that answers with prepared paths.
namespace platform {

struct OpenRequest
{
    QString title;         // empty: the platform's own title
    QString initialFolder; // empty: the platform's choice
    QString fileName;      // what the file name field starts with; empty: nothing
    QString filter;        // the files offered, "text files (*.txt)"; empty: every file
};

struct SaveRequest
{
    QString title;
    QString defaultSuffix; // "txt"
    QString filter;        // "text files (*.txt)"
    QString initialFolder;
};

class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // The chosen existing file's full path, or "" when the user cancelled.
    virtual QString openFile(QWidget *parent, const OpenRequest &request);
    // The confirmed file name (the dialog asks before replacing), or "" when the user cancelled.
    virtual QString saveFile(QWidget *parent, const SaveRequest &request);
};

// The open dialog the real chooser shows for a request, not yet shown.
std::unique_ptr<QFileDialog> makeOpenDialog(QWidget *parent, const OpenRequest &request);

void setFileChooser(FileChooser *chooser); // nullptr puts the real one back; the caller keeps ownership
FileChooser &fileChooser();

} // namespace platform
