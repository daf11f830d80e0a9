#include "platform/SystemInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStandardPaths>

namespace platform {

static QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString homeFolder()
{
    return withoutTrailingSlash(QDir::homePath());
}

QString documentsFolder()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty() || withoutTrailingSlash(docs) == homeFolder())
        return homeFolder() + QStringLiteral("/Documents");
    return withoutTrailingSlash(docs);
}

QString executablePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QStringList fontFamilies()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    return QFontDatabase::families();
}

bool makePath(const QString &folder)
{
    QFileInfo info(folder);
    if (info.isDir())
        return true;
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

} // namespace platform
