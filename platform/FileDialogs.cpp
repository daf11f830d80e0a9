#include "platform/FileDialogs.h"

#include <QFileDialog>

namespace platform {
namespace {
FileChooser s_realChooser;
FileChooser *s_chooser = &s_realChooser;
} // namespace

QString FileChooser::openFile(QWidget *parent, const OpenRequest &request)
{
    QFileDialog dialog(parent, request.title, request.initialFolder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString FileChooser::saveFile(QWidget *parent, const SaveRequest &request)
{
    QFileDialog dialog(parent, request.title, request.initialFolder, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void setFileChooser(FileChooser *chooser)
{
    s_chooser = chooser ? chooser : &s_realChooser;
}

FileChooser &fileChooser()
{
    return *s_chooser;
}

} // namespace platform
