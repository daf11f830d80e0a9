#pragma once

#include <QString>
#include <QValidator>

namespace platform {

// Keeps only the allowed characters of what the user types or pastes into an edit box; every other
// character is dropped rather than refusing the whole edit. A QLineEdit runs its validator on text set by
// the program as well (after cutting it to the maximum length), so such text is filtered too.
class CharFilter : public QValidator
{
public:
    explicit CharFilter(const QString &allowed, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;

    // The filter of the Mailer ID, serial, ZIP and tray-number boxes.
    static QString digits() { return QStringLiteral("1234567890"); }

private:
    QString m_allowed;
};

} // namespace platform
