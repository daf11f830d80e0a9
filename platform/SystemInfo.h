#pragma once

#include <QString>
#include <QStringList>

// What the operating system tells about the user's folders and installed fonts.
namespace platform {

QString homeFolder();      // without a trailing "/"
QString documentsFolder(); // without a trailing "/"; home + "/Documents" when the system names none
QString executablePath();  // the running program's full path
QStringList fontFamilies(); // installed font family names; empty without a GUI application
[[nodiscard]] bool makePath(const QString &folder); // creates the folder with all missing parents
[[nodiscard]] bool setCurrentFolder(const QString &folder);
QString currentFolder();
// Whether two paths name the same existing file, also through links or in another letter case where the
// disk ignores case. False when either does not exist.
bool sameFile(const QString &a, const QString &b);

} // namespace platform
