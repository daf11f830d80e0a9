#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Copying the settings file into one backup text file and writing it back.
// A backup file: line 1 the backed-up file names joined by "|"; then one line per name holding that
// file's lines joined by "|".
namespace shell {

// The text file's lines joined with "|". When the file cannot be read the result is "" and error
// (when given) says why.
QString backupDatFile(const QString &path, QString *error = nullptr);

// Splits text at every "|" and appends the pieces to list (always at least one piece).
QStringList parseBackup(const QString &text, QStringList list);

// Whether a name from a backup may be written into the settings folder: a plain file name, not empty,
// without a folder separator and without "..".
bool isPlainSettingsFileName(const QString &name);

class SettingsBackup
{
public:
    // "Backup Tarnwick Settings": asks where to save, writes the backup, confirms.
    static void backup(QWidget *parent);

    // "Restore Settings from Backup": asks for the backup, writes its files into the settings folder.
    // Returns true when files were restored and the application must now end (the settings in memory
    // are stale and must not be saved over the restored file).
    [[nodiscard]] static bool restore(QWidget *parent);

    // The restore of one chosen backup file, without the dialog. A file whose first line names no settings
    // file ("prefs.dat"), or that has no content line after it, is not a backup: a warning, and nothing is
    // written.
    [[nodiscard]] static bool restoreFrom(const QString &backupPath);
};

} // namespace shell
