#pragma once

#include <QString>

// How the settings lines hold the dialogs' choices: a switch as "t" or "f", a choice as its code in digits.
namespace engine {

inline QString switchText(bool on)
{
    return on ? QStringLiteral("t") : QStringLiteral("f");
}

// The code a line holds (blanks around it allowed); -1 when it holds no number.
inline int codeOf(const QString &line)
{
    bool ok = false;
    const int value = line.trimmed().toInt(&ok);
    return ok ? value : -1;
}

} // namespace engine
