/*
 * Runs one list job, from choosing the file to starting the barcoding run. fileReader asks for a
 * file and remembers its path in the settings. It recognises the list type by extension or,
 * failing that, by reading the file as text, then opens it as the current list and counts its
 * records and fields. Presort lists get fixed columns; every other list goes through the column
 * dialog, whose memo lines are read back into the run arguments before the run callback is called.
 * Two guards on the stack tie the busy cursor and the current list to the job, and both are undone
 * on every return.
 */
#include "listbarcoding/FileReader.h"

#include "engine/SettingsLines.h"
#include "engine/SettingsStore.h"
#include "listbarcoding/ColumnIDDlog.h"
#include "listbarcoding/ListSource.h"
#include "listbarcoding/RunMessages.h"
#include "listbarcoding/TextListFormat.h"
#include "listbarcoding/TextListSource.h"
#include "platform/CommandLine.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/OsDescription.h"
#include "platform/ProductInfo.h"
#include "platform/SettingsSave.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace listbarcoding {
namespace {

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Shows the shared read-failure warning, used wherever a list cannot be opened or is too short.
void couldNotRead(const QString &path)
{
    platform::showWarning(listReadFailure(path));
}

// The busy cursor on the main window from recognising the list until the column dialog shows or the job
// ends. Only the main window shows it: message boxes and dialogs in between keep their normal pointer.
class BusyCursor
{
public:
    explicit BusyCursor(QWidget *window) : m_window(window) {}
    // The cursor is set only once and remembered in m_on, so show and restore can be called in any
    // order and any number of times.
    void show()
    {
        if (!m_on && m_window) {
            m_window->setCursor(Qt::WaitCursor);
            m_on = true;
        }
    }
    // When the window is gone, QPointer reads null and only the flag is cleared.
    void restore()
    {
        if (m_on) {
            if (m_window)
                m_window->unsetCursor();
            m_on = false;
        }
    }
    // Puts the pointer back on every return path of the job, including the early ones.
    ~BusyCursor() { restore(); }

private:
    QPointer<QWidget> m_window;
    bool m_on = false;
};

// The job's list is released when the job ends, whichever way it ends.
struct CurrentListRelease
{
    // As a local in fileReader it is destroyed after the run callback returns, so the run still
    // reaches the list through currentList().
    ~CurrentListRelease() { setCurrentList(nullptr); }
};

} // namespace

// The OS description and the second command-line argument are read once here; fileReader and
// columnDialog use only these copies, which the setters may replace.
FileReader::FileReader(QWidget *mainWindow, TColumnIDDlog *dialog, RunStarter startRun)
    : m_mainWindow(mainWindow), m_dialog(dialog), m_startRun(std::move(startRun)),
      m_osVersion(platform::osDescription()), m_secondArgument(platform::secondArgument())
{
}

// The suffix after the last dot is compared in upper case, so "mail.Xlsx" gives excel and
// "mail.tar.dbf" gives dBase. No suffix, or any other suffix such as "mail.csv", gives "", and the
// file is then read as text.
QString FileReader::typeByExtension(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toUpper();
    using namespace listtypes;
    if (ext == QLatin1String("DBF") || ext == QLatin1String("DBT"))
        return dBase;
    if (ext == QLatin1String("XLS") || ext == QLatin1String("XLSX"))
        return excel;
    if (ext == QLatin1String("SET"))
        return pave;
    if (ext == QLatin1String("MDB"))
        return access;
    if (ext == QLatin1String("ACCDB"))
        return access2007;
    if (ext == QLatin1String("XLSB"))
        return excelBinary;
    return QString();
}

QString FileReader::asciiType(const QString &path, TextListFile &file)
{
    const TextListFile::LoadStatus status = file.load(path);
    if (status == TextListFile::LoadStatus::TooLarge) {
        platform::showWarning(QStringLiteral("Tarnwick cannot read ") + fileName(path) +
                              QStringLiteral(" because it is larger than 2 GB. Please split the list into smaller "
                                             "files and try again."));
        return QString();
    }
    if (status != TextListFile::LoadStatus::Ok) {
        platform::showWarning(QStringLiteral("Tarnwick could not read ") + fileName(path) +
                              QStringLiteral(". If the file is already open in another application, try closing it. "
                                             "Also, make sure it does not require a password to open. "));
        return QString();
    }
    // A list that gives no line as UTF-8 (malformed, empty, or only the mark) is read with the code page.
    listEncoding() = file.emptyAsUtf8() ? TextEncoding::SingleByte : file.detectEncoding();
    // listEncoding is a shared setting, and the file must decode with that same encoding before
    // any line is read from it below.
    file.setEncoding(listEncoding());
    // NUL bytes never stand in a text list: such a file is binary, whatever its first line looks like.
    if (file.lineCount() == 0 || file.containsNul()) {
        platform::showWarning(QStringLiteral("It looks like this file contains some unusual non-text characters. "
                                             "Please open your file in TextEdit or WordPad, delete any non-text "
                                             "characters, save and try again."));
        return QString();
    }
    const QString line0 = file.line(0);
    if (line0.isEmpty())
        platform::showWarning(QStringLiteral("It looks like there are one or more blank lines at the beginning of "
                                             "the file you are trying to sort.  Please remove any blank lines and "
                                             "try again."));
    const QString type = TextListFormat::classify(line0);
    if (type.isEmpty())
        platform::showWarning(QStringLiteral("Tarnwick cannot figure out the format of the of the file you are "
                                             "trying to sort.  Please make sure it is a type that Tarnwick can read, "
                                             "or send a copy of the file to ") +
                              platform::supportEmailAddress() + QStringLiteral(" for help."));
    return type;
}

int FileReader::AsciiFldCtr(const TextListFile &file, const QString &listType)
{
    // The first two records; in a comma list a quoted field may carry the first one over several lines.
    const ListFamily family = TextListFormat::family(listType);
    const int last0 = TextListSource::recordLastLine(file, 0, family);
    const int last1 = TextListSource::recordLastLine(file, last0 + 1, family);
    const int count = TextListFormat::commonFieldCount(TextListSource::recordText(file, 0, last0),
                                                       TextListSource::recordText(file, last0 + 1, last1), family);
    if (count == 0)
        platform::showWarning(QStringLiteral("Tarnwick cannot read this kind of file. See the Help file for "
                                             "instructions on exporting your mailing list to an ascii file."));
    return count;
}

void FileReader::fileReader()
{
    // The reader, the column dialog and the run each save the settings; a folder that refuses them is told once.
    const platform::SettingsWarningScope oneSettingsWarning;
    platform::OpenRequest request;
    const QString lastList = engine::prefs ? engine::prefs->line(engine::prefListFile) : QString();
    // When the OS description contains 10.12 or 10.13, the request keeps its defaults: no title
    // and no starting folder.
    if (!m_osVersion.contains(QLatin1String("10.12")) && !m_osVersion.contains(QLatin1String("10.13"))) {
        request.title = QStringLiteral("Find the file that holds your mailing list:");
        if (!lastList.isEmpty())
            request.initialFolder = QFileInfo(lastList).absolutePath();
    }
    const QString path = platform::fileChooser().openFile(m_mainWindow, request);
    // An empty path means the chooser was cancelled; nothing has changed yet, not even the
    // settings.
    if (path.isEmpty())
        return;
    // The path is written only when it differs from the stored one, so reopening the same list
    // saves nothing. A failed save warns, but the job goes on.
    if (engine::prefs && path != lastList) {
        engine::prefs->setLine(engine::prefListFile, path);
        platform::saveSettingsOrWarn(*engine::prefs, platform::choicesNotRemembered());
    }

    // Both guards exist before the busy cursor shows, so every return below puts back the pointer
    // and releases the list.
    BusyCursor busy(m_mainWindow);
    CurrentListRelease release;
    busy.show();
    // Drops the previous job's list before anything new is read, so a failing job leaves no list
    // behind.
    setCurrentList(nullptr);
    m_listType = typeByExtension(path);
    if (m_listType == listtypes::excelBinary) {
        platform::showWarning(excelBinaryRefusal());
        return;
    }
    if (m_listType == listtypes::access || m_listType == listtypes::access2007)
        return; // recognised, not read

    int records = 0;
    int fields = 0;
    // "" means the extension decided nothing, so the file is read as a text list.
    if (m_listType.isEmpty()) {
        TextListFile file;
        m_listType = asciiType(path, file);
        if (m_listType.isEmpty())
            return;
        // The field count needs the first two records, so a list of one line is refused.
        if (file.lineCount() < 2) {
            couldNotRead(path);
            return;
        }
        fields = AsciiFldCtr(file, m_listType);
        if (fields == 0)
            return;
        // The loaded file is moved into the source, so file must not be used after this line.
        auto list = std::make_unique<TextListSource>(path, m_listType, std::move(file), fields);
        records = list->recordCount();
        setCurrentList(std::move(list));
    } else {
        // A type with no opener and an opener that throws anything both end with the read-failure
        // warning.
        const ListOpener open = listOpener(m_listType);
        if (!open) {
            couldNotRead(path);
            return;
        }
        std::unique_ptr<ListSource> list;
        try {
            list = open(path);
        } catch (...) {
            couldNotRead(path);
            return;
        }
        // A null list ends the job with no message here. For dBase the type is also cleared, so
        // listType() then reports "".
        if (!list) {
            if (m_listType == listtypes::dBase)
                m_listType.clear();
            return;
        }
        records = list->recordCount();
        fields = list->fieldCount();
        setCurrentList(std::move(list));
    }
    // A list with no records ends the job silently, and the guard still releases it.
    if (records <= 0)
        return;

    RunArguments arguments;
    arguments.path = path;
    arguments.records = records;
    arguments.fields = fields;
    // The other column fields keep their ColumnChoice defaults. Since the column dialog is
    // skipped, the busy cursor stays on until the run returns.
    if (m_listType == listtypes::pave) {
        // Presort files have fixed columns.
        arguments.columns.zip5 = 1;
        arguments.columns.zip4 = 2;
        arguments.columns.dp = 3;
    } else {
        // The pointer goes back to normal before the dialog shows, because the dialog needs the
        // user.
        busy.restore();
        if (!columnDialog(path, records, fields, arguments))
            return;
    }
    // With no callback, the job ends once the columns are settled, and the list is released.
    if (m_startRun)
        m_startRun(arguments);
}

// Tag 1 asks the dialog for a normal pass. When the second argument is "NOSTOP" in any letter
// case, tag 2 asks it to settle the columns unattended during a brief show and close. Columns are
// taken from the memo lines only when the dialog ends with tag 1000 or 2.
bool FileReader::columnDialog(const QString &path, int records, int fields, RunArguments &arguments)
{
    // m_dialog must not be null, because it is dereferenced without a check.
    TColumnIDDlog &dialog = *m_dialog;
    dialog.setMemoLines(ColumnSelection::initialMemo(m_listType, path, records, fields));
    dialog.setTag(1);
    if (m_secondArgument.toUpper() != QLatin1String("NOSTOP")) {
        dialog.exec();
    } else {
        dialog.setTag(2);
        const QSize size = dialog.size();
        // Shrinks the dialog to 1 by 1 so the unattended show and close barely appears.
        dialog.resize(1, 1);
        dialog.show();
        dialog.close();
        // A tag still at 2 means the dialog settled the columns on its own. Any other tag needs
        // the user, so the message is shown and the dialog runs normally from tag 0 at its former
        // size.
        if (dialog.tag() != 2) {
            platform::showInformation(
                QStringLiteral("It looks like the name(s) of one or more of the columns in your mailing list file may "
                               "have changed.") +
                QStringLiteral(" Tarnwick needs your help figuring out which columns to use. You can do this after "
                               "you click OK on this message.") +
                QStringLiteral("\n\n") +
                QStringLiteral("This is unusual when Tarnwick is running as part of another application, so you "
                               "should check with your IT person about why this is happening."));
            dialog.setTag(0);
            dialog.resize(size); // showing centres it on the main window again
            dialog.exec();
        }
    }
    // Any other tag, such as the 1 or 0 set before exec when the dialog leaves it unchanged, ends
    // the job without a run.
    if (dialog.tag() != 1000 && dialog.tag() != 2)
        return false;
    const QStringList memo = dialog.memoLines();
    // A missing memo line reads as "-1", so for a memo of 10 lines at(12) gives -1. Text that is
    // not a number gives 0 through toInt.
    const auto at = [&memo](int line) { return memo.value(line, QStringLiteral("-1")).toInt(); };
    ColumnChoice &columns = arguments.columns;
    // These line indexes must match the lines the dialog writes its column choices into.
    columns.zip = at(5);
    columns.zip5 = at(6);
    columns.zip4 = at(7);
    columns.dp = at(12);
    columns.address = at(13);
    columns.serialread = at(14);
    columns.oel = at(18);
    columns.barcode = at(19);
    columns.tracking = at(20);
    return true;
}

} // namespace listbarcoding
