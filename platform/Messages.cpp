#include "platform/Messages.h"

#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {
namespace {

// The window that asked for the box: the modal form in front, else the active window. Right after a file
// dialog or another modal form has closed, no window is active yet (or the closed one still counts as
// active), and a box without a parent would be centred on the screen, far from the application: it goes on
// the main window then.
QWidget *boxParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    QWidget *active = QApplication::activeWindow();
    if (active && active->isVisible())
        return active;
    return mainWindow();
}

class BoxSink final : public MessageSink
{
public:
    void show(MessageKind kind, const QString &text) override
    {
        // Texts may break lines with carriage returns, which a Qt label would not show as breaks.
        QString shown = text;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        QWidget *parent = boxParent();
        const QString title = QStringLiteral("Tarnwick");
        // A busy cursor held for the whole application (while a list is opened) must not hide the pointer from OK.
        const bool busy = QGuiApplication::overrideCursor() != nullptr;
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        switch (kind) {
        case MessageKind::Warning:
            QMessageBox::warning(parent, title, shown, QMessageBox::Ok);
            break;
        case MessageKind::Error:
            QMessageBox::critical(parent, title, shown, QMessageBox::Ok);
            break;
        case MessageKind::Information:
            QMessageBox::information(parent, title, shown, QMessageBox::Ok);
            break;
        }
        if (busy)
            QGuiApplication::restoreOverrideCursor();
    }
};

BoxSink s_boxSink;
MessageSink *s_sink = &s_boxSink;

} // namespace

void setMessageSink(MessageSink *sink)
{
    s_sink = sink ? sink : &s_boxSink;
}

MessageSink &messageSink()
{
    return *s_sink;
}

void showWarning(const QString &text)
{
    s_sink->show(MessageKind::Warning, text);
}

void showError(const QString &text)
{
    s_sink->show(MessageKind::Error, text);
}

void showInformation(const QString &text)
{
    s_sink->show(MessageKind::Information, text);
}

} // namespace platform
