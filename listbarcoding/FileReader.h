#pragma once

#include "listbarcoding/ListSource.h"
#include "listbarcoding/TextListFile.h"

#include <QString>

#include <functional>

class QWidget;

namespace listbarcoding {

class TColumnIDDlog;

// The columns and counts that the list job hands to the barcoding run.
struct RunArguments
{
    QString path;
    int records = 0;
    int fields = 0;
    ColumnChoice columns;
};

// The second step of a list job: asks for the list file, recognises it, counts it, settles its columns
// and starts the run. The opened list is reachable through currentList() until the job ends.
class FileReader
{
public:
    using RunStarter = std::function<void(const RunArguments &)>;

    FileReader(QWidget *mainWindow, TColumnIDDlog *dialog, RunStarter startRun);

    // The operating-system version text and the second command-line argument; the application's own
    // unless set.
    void setOsVersion(const QString &version) { m_osVersion = version; }
    void setSecondArgument(const QString &argument) { m_secondArgument = argument; }

    void fileReader();

    // The list type of the last job ("" when none was recognised).
    QString listType() const { return m_listType; }

    // Recognises a text list: reads it into file, chooses listEncoding and classifies line 0. Shows its
    // own messages; "" when the file is no list it can read.
    static QString asciiType(const QString &path, TextListFile &file);
    // The list's field count from its first two lines, or 0 after the warning.
    static int AsciiFldCtr(const TextListFile &file, const QString &listType);
    // The list type that the extension decides ("" for a text list).
    static QString typeByExtension(const QString &path);

private:
    bool columnDialog(const QString &path, int records, int fields, RunArguments &arguments);

    QWidget *m_mainWindow;
    TColumnIDDlog *m_dialog;
    RunStarter m_startRun;
    QString m_osVersion;
    QString m_secondArgument;
    QString m_listType;
};

// The list job's second step as the main window calls it: uses the application's column dialog
// (ColumnIDDlog, created here when missing) and hands over to inputRdr.
void fileReader();

} // namespace listbarcoding
