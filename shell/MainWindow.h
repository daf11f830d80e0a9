#pragma once

#include "listbarcoding/MainWindowProgressView.h"
#include "ui/DialogHook.h"

#include <QImage>
#include <QMainWindow>

#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScrollArea;
class QTimer;

namespace shell {

// The one main window: the start panel, the progress panel of a run, the message sub-heading and the
// menu bar. Every job starts here. The dialogs it opens live in other modules and are bound once by
// main() through the set...() hooks; a menu item whose hook is not bound does nothing.
class TMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainWindow(QWidget *parent = nullptr);
    ~TMainWindow() override;

    // Operations other modules call.
    void EndApplication();
    void dimMainMenu();
    void undimMainMenu();
    int IMBSetup(); // the barcode setup dialog with Tag 1; its modal result (2 when not bound)

    // Hooks.
    void setImbSetupDialog(ui::DialogHook hook) { m_imbSetup = std::move(hook); }
    void setFileReader(std::function<void()> reader) { m_fileReader = std::move(reader); }
    void setReplyDialog(ui::DialogHook hook) { m_reply = std::move(hook); }
    void setMailCategoryDialog(ui::DialogHook hook) { m_mailCategory = std::move(hook); }
    void setTagsDialog(ui::DialogHook hook) { m_tags = std::move(hook); }
    void setPlacardsDialog(ui::DialogHook hook) { m_placards = std::move(hook); }
    void setSerialNumbersHandler(std::function<void()> handler) { m_serialNumbers = std::move(handler); }
    // Called each time the window is shown (the progress display resets its state there).
    void setFormShowHook(std::function<void()> hook) { m_formShow = std::move(hook); }

    // Components other modules use.
    QLabel *subheading() const { return m_subheading; }
    QWidget *panel1() const { return m_panel1; }
    QWidget *panel3() const { return m_panel3; }
    QLabel *preparingLabel() const { return m_preparingLabel; }
    QLabel *progressLabel() const { return m_progressLabel; }
    // The envelope drawing: draw into envelopeBitmap() (132 by 130), then showEnvelopeBitmap().
    QLabel *envelopeCanvas() const { return m_envelopeCanvas; }
    QImage &envelopeBitmap() { return m_envelopeBitmap; }
    void showEnvelopeBitmap();
    QTimer *envelopeTimer() const { return m_envelopeTimer; }
    // The components and menu operations the progress display drives, handed to it from here.
    listbarcoding::ProgressWidgets progressWidgets();
    QScrollArea *vertScrollBox() const { return m_vertScrollBox; }
    QFrame *outerScrollBarRect() const { return m_outerScrollBarRect; }

    // The low-work-area rule for a given work-area height (creation applies it with the screen's own).
    bool applyLowWorkArea(int workAreaHeight);

    // True while the list job (setup, list reader and run) is on the stack.
    bool listJobRunning() const { return m_listJobDepth > 0; }

    // Menu and picture handlers.
    void About2Click();
    void Quit1Click();
    void pagesetupClick();
    void BackupTarnwickSettings1Click();
    void RestoreTarnwickSettings1Click();
    void AddBarcodestoaFile1Click();
    void SerialNumbers1Click();
    void OneAddressataTime1Click();
    void IntelligentTags1Click();
    void ContainerPlacards1Click();
    void TableofContents1Click();
    void ForAsciiCsvMailMergeorOtherTextFiles1Click();
    void FordBaseFiles1Click();
    void ForExcelWorksheets1Click();
    void ForFilemakerProFiles1Click();
    void Bulkmail101Click();
    void AskAQuestion1Click();
    void helpImageClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildComponents();
    void buildMenus();
    QMenu *addTopMenu(const QString &objectName, const QString &caption);
    QAction *addItem(QMenu *menu, const QString &objectName, const QString &caption, void (TMainWindow::*handler)());
    void setTopMenusEnabled(bool enabled);

    QScrollArea *m_vertScrollBox = nullptr;
    QFrame *m_outerScrollBarRect = nullptr;
    QLabel *m_bannerImage = nullptr;
    QLabel *m_barcodeImage = nullptr;
    QLabel *m_helpImage = nullptr;
    QLabel *m_subheading = nullptr;
    QWidget *m_panel1 = nullptr;
    QWidget *m_panel3 = nullptr;
    QLabel *m_preparingLabel = nullptr;
    QLabel *m_progressLabel = nullptr;
    QLabel *m_envelopeCanvas = nullptr;
    QImage m_envelopeBitmap;
    QTimer *m_envelopeTimer = nullptr;
    QList<QMenu *> m_dimmedMenus;

    ui::DialogHook m_imbSetup;
    ui::DialogHook m_reply;
    ui::DialogHook m_mailCategory;
    ui::DialogHook m_tags;
    ui::DialogHook m_placards;
    std::function<void()> m_fileReader;
    std::function<void()> m_serialNumbers;
    std::function<void()> m_formShow;

    int m_listJobDepth = 0;
    bool m_endPending = false;
};

// The one main window, from its creation to its destruction.
extern TMainWindow *MainWindow;

// The same operations on the one main window; EndApplication also works before it exists.
void EndApplication();
void dimMainMenu();
void undimMainMenu();

} // namespace shell
