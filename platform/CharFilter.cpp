#include "platform/CharFilter.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <memory>

namespace platform {

CharFilter::CharFilter(const QString &allowed, QObject *parent) : QValidator(parent), m_allowed(allowed) {}

QValidator::State CharFilter::validate(QString &input, int &pos) const
{
    QString kept;
    kept.reserve(input.size());
    int newPos = 0;
    for (int i = 0; i < input.size(); ++i) {
        if (m_allowed.contains(input.at(i))) {
            kept.append(input.at(i));
            if (i < pos)
                ++newPos;
        }
    }
    input = kept;
    pos = newPos;
    return Acceptable;
}

namespace {

class PasteValidation final : public QObject
{
public:
    explicit PasteValidation(QLineEdit *box) : QObject(box), m_box(box) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only key presses and context-menu requests are looked at. Other events (a focus change among them)
        // also arrive while the box is being destroyed, when it is no longer a line edit to ask anything.
        const QEvent::Type type = event->type();
        if (watched != m_box || (type != QEvent::KeyPress && type != QEvent::ContextMenu) || m_box->isReadOnly())
            return false;
        if (type == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
            paste();
            return true;
        }
        if (type == QEvent::ContextMenu) {
            // The box's own menu, with its Paste (known by the box's own caption for it) going through here.
            std::unique_ptr<QMenu> menu(m_box->createStandardContextMenu());
            for (QAction *action : menu->actions()) {
                if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
                    action->disconnect();
                    connect(action, &QAction::triggered, this, &PasteValidation::paste);
                }
            }
            menu->exec(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        return false;
    }

private:
    void paste()
    {
        QString text = QGuiApplication::clipboard()->text();
        int caret = int(text.size());
        if (const QValidator *validator = m_box->validator())
            validator->validate(text, caret);
        m_box->insert(text);
    }

    QLineEdit *m_box;
};

} // namespace

void validatePastes(QLineEdit *box)
{
    box->installEventFilter(new PasteValidation(box));
}

} // namespace platform
