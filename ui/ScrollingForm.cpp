#include "ui/ScrollingForm.h"

#include "engine/AppGlobals.h"
#include "platform/WindowPlacement.h"
#include "ui/FormParts.h"
#include "ui/HelpPages.h"
#include "ui/Theme.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>

namespace ui {

ScrollingForm::ScrollingForm(const char *name, QWidget *mainWindow, int clientWidth, int clientHeight)
    : QDialog(mainWindow)
{
    setObjectName(QLatin1String(name));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(clientWidth, clientHeight);
    theme::styleForm(this);

    m_trackRect = new QFrame(this);
    m_trackRect->setObjectName(QStringLiteral("outerScrollBarRect"));
    m_trackRect->setGeometry(clientWidth - 11, 4, 11, 10);
    m_trackRect->setFrameShape(QFrame::NoFrame);
    theme::setFill(m_trackRect, theme::trackFill());
    m_trackRect->hide();

    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setObjectName(QStringLiteral("VertScrollBox1"));
    m_scrollBox->setGeometry(0, 0, clientWidth, clientHeight);
    m_scrollBox->setFrameShape(QFrame::NoFrame);
    m_scrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollBox->setWidgetResizable(false);
    m_scrollBox->viewport()->setAutoFillBackground(false); // the form's teal shows through
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("VertScrollBox1Content"));
    m_content->setFixedSize(clientWidth, clientHeight);
    m_scrollBox->setWidget(m_content);

    platform::applyLowWorkArea(this, m_scrollBox, m_trackRect);
}

bool ScrollingForm::applyLowWorkArea(int workAreaHeight)
{
    return platform::applyLowWorkArea(this, m_scrollBox, m_trackRect, workAreaHeight);
}

void ScrollingForm::setDefaultButton(QPushButton *button)
{
    // With a default button, a button that has the focus takes Return itself, as users expect.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(true);
    button->setDefault(true);
}

QPushButton *ScrollingForm::addHelpButton(int x, int y, std::function<QString()> page)
{
    QPushButton *help = button(m_content, "HelpBtn", QStringLiteral("Get Help"), x, y);
    connect(help, &QPushButton::clicked, this, [page = std::move(page)] { helpReader(page()); });
    return help;
}

QPushButton *ScrollingForm::addHelpButton(int x, int y, const QString &page)
{
    return addHelpButton(x, y, [page] { return page; });
}

void ScrollingForm::reject()
{
    done(2);
}

void ScrollingForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) // the window system showing it again (restored from minimised)
        return;
    platform::centreOnMainWindow(this);
    if (!m_captionSuffix.isEmpty())
        setWindowTitle(engine::mainCaption + m_captionSuffix);
    FormShow();
}

void ScrollingForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_escapeButton) {
        if (m_escapeButton->isVisible() && m_escapeButton->isEnabled())
            m_escapeButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ui
