#include "shell/SettingsBackup.h"

#include "engine/AppGlobals.h"
#include "engine/SettingsStore.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/SystemInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace shell {
namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF");

// The files a backup may bring back into the settings folder. A file naming none of them in its first line
// is not a backup (a mailing list chosen by mistake, say) and writes nothing.
const QStringList settingsFiles{QStringLiteral("prefs.dat")};

// The file's lines; rawLines (when given) gets the bytes of every line that is not UTF-8, by line index.
bool readLines(const QString &path, QStringList &lines, QString *error, QHash<int, QByteArray> *rawLines = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    lines = engine::SettingsStore::parse(bytes, rawLines);
    return true;
}

// One backed-up file as its backup line holds it. A backup line holding bytes that are not UTF-8 (a settings
// line written in another code page) is split as bytes, so that every settings line gets its own bytes back:
// "|" is never part of a UTF-8 sequence. The leading mark is the one the parse takes as the file's own, and
// the closing line feed keeps an empty last piece.
engine::SettingsStore restoredFile(const QString &line, const QByteArray *rawLine)
{
    if (!rawLine)
        return engine::SettingsStore(parseBackup(line, QStringList()));
    QByteArray bytes = *rawLine;
    bytes.replace('|', '\n');
    QHash<int, QByteArray> rawLines;
    QStringList lines = engine::SettingsStore::parse(utf8Bom + bytes + '\n', &rawLines);
    return engine::SettingsStore(std::move(lines), std::move(rawLines));
}

QString notProperBackup(const QString &fileName)
{
    return fileName + QStringLiteral(" is not a proper backup file for Tarnwick.") + QStringLiteral("\r\r") +
           QStringLiteral("Please try again using the correct backup file.");
}

QString restartNotice()
{
    return QStringLiteral(
        "Tarnwick will now close.  Please restart Tarnwick for the restored settings to take effect.");
}

} // namespace

QString backupDatFile(const QString &path, QString *error)
{
    QStringList lines;
    if (!readLines(path, lines, error))
        return QString();
    return lines.join(QLatin1Char('|'));
}

QStringList parseBackup(const QString &text, QStringList list)
{
    list.append(text.split(QLatin1Char('|')));
    return list;
}

bool isPlainSettingsFileName(const QString &name)
{
    return !name.isEmpty() && name != u"." && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral(".."));
}

void SettingsBackup::backup(QWidget *parent)
{
    // The file on disk is what gets backed up: settings changed in memory and not yet saved are not in it.
    const QString settingsPath = engine::prefsDir + QStringLiteral("prefs.dat");
    QString error;
    QStringList settingsLines;
    QHash<int, QByteArray> rawSettingsLines;
    if (!readLines(settingsPath, settingsLines, &error, &rawSettingsLines)) {
        platform::showWarning(QStringLiteral("Sorry, Tarnwick could not read its settings file ") + settingsPath +
                              QStringLiteral(" (") + error + QStringLiteral("). No backup was made."));
        return;
    }

    platform::SaveRequest request;
    request.title = QStringLiteral("Save backup file as");
    request.defaultSuffix = QStringLiteral("txt");
    request.filter = QStringLiteral("text files (*.txt)");
    request.initialFolder = engine::documentsDir + QStringLiteral("TarnwickBackup.txt");
    const QString target = platform::fileChooser().saveFile(parent, request);
    if (target.isEmpty())
        return;

    const QString fileName = QFileInfo(target).fileName();
    // Written over the settings file itself, the backup would replace the settings it is meant to keep.
    if (platform::sameFile(target, settingsPath)) {
        platform::showWarning(QStringLiteral("Sorry, the backup cannot be saved over the Tarnwick settings file ") +
                              fileName + QStringLiteral(". Please choose another folder or name and try again."));
        return;
    }
    // Settings lines that are not UTF-8 go into the backup as their own bytes; the backup line holding them is
    // then kept as bytes too, just as reading the backup back will see it.
    QHash<int, QByteArray> rawBackupLines;
    QString joined = settingsLines.join(QLatin1Char('|'));
    if (!rawSettingsLines.isEmpty()) {
        QByteArray bytes;
        for (qsizetype i = 0; i < settingsLines.size(); ++i) {
            if (i > 0)
                bytes += '|';
            bytes += rawSettingsLines.value(int(i), settingsLines.at(i).toUtf8());
        }
        joined = QString::fromLatin1(bytes);
        rawBackupLines.insert(1, bytes);
    }
    const engine::SettingsStore backupFile(QStringList{QStringLiteral("prefs.dat"), joined}, rawBackupLines);
    if (!backupFile.save(target)) {
        platform::showWarning(QStringLiteral("Sorry, Tarnwick could not write the backup file ") + fileName +
                              QStringLiteral(". Please choose another folder or name and try again."));
        return;
    }
    platform::showInformation(QStringLiteral("Your settings have been saved to a file named ") + fileName +
                              QStringLiteral("."));
}

bool SettingsBackup::restore(QWidget *parent)
{
    platform::OpenRequest request;
    request.title = QStringLiteral("Open the backup file");
    request.initialFolder = engine::documentsDir;
    // Offered as a filter: typed into the name box, "*.txt" would be taken for the name of the file to open.
    request.filter = QStringLiteral("text files (*.txt)");
    const QString chosen = platform::fileChooser().openFile(parent, request);
    if (chosen.isEmpty())
        return false;
    return restoreFrom(chosen);
}

bool SettingsBackup::restoreFrom(const QString &backupPath)
{
    const QString fileName = QFileInfo(backupPath).fileName();
    QStringList lines;
    QHash<int, QByteArray> rawLines;
    if (QFileInfo::exists(backupPath)) {
        QString error;
        if (!readLines(backupPath, lines, &error, &rawLines)) {
            platform::showWarning(QStringLiteral("Sorry, Tarnwick could not read the backup file ") + fileName +
                                  QStringLiteral(" (") + error + QStringLiteral("). Nothing was restored."));
            return false;
        }
    }
    if (lines.isEmpty()) {
        platform::showWarning(notProperBackup(fileName));
        return false;
    }

    const QStringList names = parseBackup(lines.constFirst(), QStringList());
    const bool namesASettingsFile =
        std::any_of(names.cbegin(), names.cend(), [](const QString &name) { return settingsFiles.contains(name); });
    if (!namesASettingsFile) {
        platform::showWarning(notProperBackup(fileName));
        return false;
    }
    const QStringList contents = lines.mid(1);
    const int toWrite = int(qMin(names.size(), contents.size()));
    // Names without any content line (a backup cut short after its first line) would restore nothing, yet
    // end the application as if the settings had been brought back.
    if (toWrite == 0) {
        platform::showWarning(notProperBackup(fileName));
        return false;
    }

    // Only plain names in the settings folder are ever written; one bad name refuses the whole backup,
    // so that a damaged or foreign file changes nothing.
    for (int k = 0; k < toWrite; ++k) {
        if (!isPlainSettingsFileName(names.at(k))) {
            platform::showWarning(notProperBackup(fileName) + QStringLiteral("\r\r") +
                                  QStringLiteral("It names a file outside the Tarnwick settings folder (\"") +
                                  names.at(k) + QStringLiteral("\"), so nothing was restored."));
            return false;
        }
    }

    int written = 0;
    for (int k = 0; k < toWrite; ++k) {
        const QString target = engine::prefsDir + names.at(k);
        const auto raw = rawLines.constFind(k + 1);
        const engine::SettingsStore restored =
            restoredFile(contents.at(k), raw == rawLines.constEnd() ? nullptr : &raw.value());
        if (!restored.save(target)) {
            QString text = QStringLiteral("Sorry, Tarnwick could not write the settings file ") + target +
                           QStringLiteral(". The restore stopped there.");
            if (written > 0)
                text += QStringLiteral("\r\r") + QStringLiteral("The files restored before it stay restored. ") +
                        restartNotice();
            platform::showWarning(text);
            return written > 0;
        }
        ++written;
    }

    if (contents.size() > names.size()) {
        const qsizetype extra = contents.size() - names.size();
        platform::showWarning(
            QStringLiteral("The backup file ") + fileName + QStringLiteral(" holds %1 more ").arg(extra) +
            (extra == 1 ? QStringLiteral("line") : QStringLiteral("lines")) + QStringLiteral(" than it names files. ") +
            (extra == 1 ? QStringLiteral("That line was") : QStringLiteral("Those lines were")) +
            QStringLiteral(" not restored."));
    }

    platform::showInformation(QStringLiteral("Your settings have been restored.") + QStringLiteral("\r\r") +
                              restartNotice());
    return true;
}

} // namespace shell
