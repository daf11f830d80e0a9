#pragma once

#include <QString>

// The instructions: HTML pages in the bundle's help folder and two pages of the maker's web site, all
// opened in the user's default browser. When no program takes the page, a warning says so and gives its
// address, so that the user can open it by hand.
namespace ui {

// Opens helpDir + page ("contents.html").
void helpReader(const QString &page);

// "https://" + the maker's host + "/" + path.
QString makerPageAddress(const QString &path);
void openMakerPage(const QString &path);

// The maker's online help page ("vlhelp.html") and the presort primer ("bulkmail101/presort.html").
QString onlineHelpPath();
QString bulkmail101Path();

} // namespace ui
