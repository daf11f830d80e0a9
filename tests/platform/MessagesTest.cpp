#include "platform/Messages.h"

#include "platform/WindowPlacement.h"

#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFileDialog>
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

// Right after a file dialog has closed no window is active: the box still belongs to the main window
// instead of being centred on the screen.
TEST(MessagesTest, BoxShownAfterAFileDialogHasClosedSitsOnTheMainWindow)
{
    platform::setMessageSink(nullptr);
    QWidget main;
    main.resize(400, 300);
    main.show();
    platform::setMainWindow(&main);

    QFileDialog files(&main);
    files.setOption(QFileDialog::DontUseNativeDialog);
    QTimer::singleShot(0, &files, &QFileDialog::reject);
    files.exec();

    QWidget *boxParent = nullptr;
    bool boxShown = false;
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxShown = true;
            boxParent = box->parentWidget();
            box->button(QMessageBox::Ok)->click();
        }
    });
    platform::showWarning(QStringLiteral("Sorry, Tarnwick cannot read that kind of file."));
    platform::setMainWindow(nullptr);
    platform::setMessageSink(&testsupport::messages());

    ASSERT_TRUE(boxShown);
    EXPECT_EQ(boxParent, &main);
}

// A modal form that asks for a box gets it, even before the window system has made the form active.
TEST(MessagesTest, BoxAskedForByAModalFormSitsOnThatForm)
{
    platform::setMessageSink(nullptr);
    QWidget main;
    main.show();
    platform::setMainWindow(&main);
    QDialog form(&main);
    QWidget *boxParent = nullptr;
    QTimer::singleShot(0, &form, [&] {
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxParent = box->parentWidget();
                box->button(QMessageBox::Ok)->click();
            }
        });
        platform::showInformation(QStringLiteral("Done."));
        form.reject();
    });
    form.exec();
    platform::setMainWindow(nullptr);
    platform::setMessageSink(&testsupport::messages());

    EXPECT_EQ(boxParent, &form);
}

} // namespace
