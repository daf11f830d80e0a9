/*
 * Tests CharFilter, a QValidator that strips characters outside an allowed set, both through
 * direct validate calls and installed on a QLineEdit. The direct rows trace how the caret moves
 * when characters before it are removed. The box rows show the order of filtering and maxLength
 * for setText and for pasting, where validatePastes hooks the box's paste paths.
 */
#include "platform/CharFilter.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(CharFilterTest, DropsEveryCharacterOutsideTheFilterAndKeepsTheCaretAfterWhatWasTyped)
{
    const struct
    {
        const char *typed;
        int caret;
        const char *kept;
        int keptCaret;
    } rows[] = {
        {"123", 3, "123", 3},
        {"1a2", 2, "12", 1},
        {"-12 3.4", 7, "1234", 4},
        {"12x34", 3, "1234", 2},
        {"\xD9\xA3"
         "1",
         2, "1", 1}, // an Arabic-Indic three is a digit, but not one of the ten
        {"", 0, "", 0},
    };
    // Each character removed before the caret moves it one place left: in "12x34" with the caret
    // at 3, the x lies before it, so 3 becomes 2. Every row expects Acceptable because characters
    // are dropped, not rejected.
    const platform::CharFilter filter(platform::CharFilter::digits());
    for (const auto &row : rows) {
        QString input = QString::fromUtf8(row.typed);
        int pos = row.caret;
        EXPECT_EQ(filter.validate(input, pos), QValidator::Acceptable) << row.typed;
        EXPECT_EQ(input, QString::fromUtf8(row.kept)) << row.typed;
        EXPECT_EQ(pos, row.keptCaret) << row.typed;
    }
}

TEST(CharFilterTest, TextSetByTheProgramIsCutToTheMaximumLengthThenFiltered)
{
    const struct
    {
        const char *set;
        const char *shown;
    } rows[] = {{"123456 ", "123456"}, {"12a456", "12456"}, {"12345678901", "123456789"}, {"12a4567890", "12456789"}};
    QLineEdit box;
    box.setValidator(new platform::CharFilter(platform::CharFilter::digits(), &box));
    box.setMaxLength(9);
    for (const auto &row : rows) {
        box.setText(QString::fromUtf8(row.set));
        EXPECT_EQ(box.text(), QString::fromUtf8(row.shown)) << row.set;
    }
}

TEST(CharFilterTest, PastedTextIsFilteredBeforeItIsCutToTheMaximumLength)
{
    const struct
    {
        const char *before;
        bool selectAll;
        const char *pasted;
        const char *after;
    } rows[] = {
        {"", false, " 12345", "12345"},     {"", false, "12-345-6789", "12345"},
        {"", false, "123456789", "12345"},                                        // still cut to the maximum length
        {"99", false, " 1 2 3 4", "99123"}, {"99999", true, "(123) 45", "12345"}, // replaces the selection
        {"12", false, "abc", "12"},
    };
    QLineEdit box;
    box.setValidator(new platform::CharFilter(platform::CharFilter::digits(), &box));
    box.setMaxLength(5);
    // After this call, both Ctrl+V and the context menu's Paste filter the clipboard first, so
    // "12-345-6789" becomes 123456789 and is then cut to 12345.
    platform::validatePastes(&box);
    for (const bool fromMenu : {false, true}) {
        for (const auto &row : rows) {
            box.setText(QString::fromUtf8(row.before));
            box.end(false);
            if (row.selectAll)
                box.selectAll();
            QGuiApplication::clipboard()->setText(QString::fromUtf8(row.pasted));
            if (fromMenu) {
                // The box's context menu comes up; its Paste is chosen.
                QTimer::singleShot(0, [] {
                    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                    ASSERT_TRUE(menu);
                    for (QAction *action : menu->actions()) {
                        if (action->text().startsWith(QStringLiteral("&Paste")))
                            action->trigger();
                    }
                    menu->close();
                });
                QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
                QApplication::sendEvent(&box, &event);
            } else {
                QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
            }
            EXPECT_EQ(box.text(), QString::fromUtf8(row.after)) << row.pasted << (fromMenu ? " from the menu" : "");
        }
    }
}
