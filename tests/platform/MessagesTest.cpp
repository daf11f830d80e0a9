#include "platform/Messages.h"

#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The real message box, closed by a timer as soon as it runs.
TEST(MessagesTest, BoxShownWhileTheApplicationIsBusyHasThePointer)
{
    platform::setMessageSink(nullptr);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Qt::CursorShape whileShown = Qt::WaitCursor;
    QString shownText;
    QTimer::singleShot(0, [&] {
        whileShown = QGuiApplication::overrideCursor()->shape();
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shownText = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    platform::showWarning(QStringLiteral("Line one\rLine two"));
    platform::setMessageSink(&testsupport::messages());

    EXPECT_EQ(shownText, QStringLiteral("Line one\nLine two"));
    EXPECT_EQ(whileShown, Qt::ArrowCursor);
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
}

} // namespace
