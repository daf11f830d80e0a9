#pragma once

#include <QString>

// Opens a help page or web address with the user's default application.
namespace platform {

class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // A local path or a web address; returns whether the system accepted it.
    virtual bool open(const QString &pathOrUrl);
};

void setUrlOpener(UrlOpener *opener); // nullptr puts the real one back; the caller keeps ownership
bool openUrl(const QString &pathOrUrl);

} // namespace platform
