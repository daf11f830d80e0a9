/*
 * Builds and runs Qt dialogs for opening an existing file or choosing a file to save, through a
 * replaceable FileChooser. setFileChooser swaps the chooser, and fileChooser returns the current
 * one.
 */
#include "platform/FileDialogs.h"

#include <QFileDialog>

namespace platform {
namespace {
FileChooser s_realChooser;
// Never null: setFileChooser falls back to the static real chooser.
FileChooser *s_chooser = &s_realChooser;
} // namespace

std::unique_ptr<QFileDialog> makeOpenDialog(QWidget *parent, const OpenRequest &request)
{
    auto dialog = std::make_unique<QFileDialog>(parent, request.title, request.initialFolder);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!request.filter.isEmpty())
        dialog->setNameFilter(request.filter);
    if (!request.fileName.isEmpty())
        dialog->selectFile(request.fileName);
    return dialog;
}

QString FileChooser::openFile(QWidget *parent, const OpenRequest &request)
{
    const std::unique_ptr<QFileDialog> dialog = makeOpenDialog(parent, request);
    // A cancel, or an accept with nothing selected, gives "".
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

QString FileChooser::saveFile(QWidget *parent, const SaveRequest &request)
{
    QFileDialog dialog(parent, request.title, request.initialFolder, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Clearing this option keeps Qt's question before an existing file is overwritten.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void setFileChooser(FileChooser *chooser)
{
    // The caller keeps ownership, so the given chooser must outlive its use here.
    s_chooser = chooser ? chooser : &s_realChooser;
}

FileChooser &fileChooser()
{
    return *s_chooser;
}

} // namespace platform
