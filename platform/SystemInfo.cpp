/*
 * Answers questions about the user's folders, fonts and files through Qt, trimming folder paths so
 * that they never end in a slash. documentsFolder compares its answer with homeFolder, so both go
 * through the same trimming. sameFile uses the disk's own file identity on Unix and canonical
 * paths elsewhere.
 */
#include "platform/SystemInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace platform {
namespace {

QString withoutTrailingSlash(QString path)
{
    // At least one character is kept, so "/" stays "/", while "/home/u//" becomes "/home/u".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

QString homeFolder()
{
    return withoutTrailingSlash(QDir::homePath());
}

QString documentsFolder()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty answer, or the home folder itself named as the documents location, falls back to
    // home + "/Documents": "/home/u" gives "/home/u/Documents".
    if (docs.isEmpty() || withoutTrailingSlash(docs) == homeFolder())
        return homeFolder() + QStringLiteral("/Documents");
    return withoutTrailingSlash(docs);
}

QString executablePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Without an application object, the path is read from the process's own link under /proc;
    // where that link does not exist, canonicalFilePath returns an empty string.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QStringList fontFamilies()
{
    // QFontDatabase needs a GUI application, so a plain QCoreApplication, or none at all, gives an
    // empty list.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    return QFontDatabase::families();
}

bool makePath(const QString &folder)
{
    QFileInfo info(folder);
    if (info.isDir())
        return true;
    // The second isDir check makes true mean that a folder really stands at that path afterwards.
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

bool setCurrentFolder(const QString &folder)
{
    return QDir::setCurrent(folder);
}

QString currentFolder()
{
    return QDir::currentPath();
}

bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    // The file's identity on its disk, whatever path, link or letter case led to it.
    struct stat first;
    struct stat second;
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 || ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
#else
    const QString canonical = QFileInfo(a).canonicalFilePath();
    // The case-insensitive compare treats paths that differ only in letter case as one file; an
    // empty canonical path for a gives false.
    return !canonical.isEmpty() && canonical.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#endif
}

} // namespace platform
