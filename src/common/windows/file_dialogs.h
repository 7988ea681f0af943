#pragma once
// The program's file dialogs: Qt's own dialog (the same on every desktop),
// whose file list shows its dates in the program's language ("14 dic 2024
// 10:05") rather than in the machine's locale. QtUi's openFile, saveFile and
// chooseFolder use them.

#include <QFileDialog>
#include <QIdentityProxyModel>
#include <memory>

namespace duvo::ui {

// Over a dialog's file list: the modification date column written with the
// program's locale (QLocale()), every other value as the list gives it.
class SpanishDatesModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override;
    // The text a date is shown with.
    static QString dateText(const QDateTime &t);
};

enum class FileDialogKind { Open, Save, Folder };

// A dialog set up for one kind of choice, not shown yet.
std::unique_ptr<QFileDialog> makeFileDialog(QWidget *parent, FileDialogKind kind,
                                            const QString &title, const QString &dir,
                                            const QString &filter = {});
// Shows it modally: the chosen path, or empty when cancelled.
QString runFileDialog(QWidget *parent, FileDialogKind kind, const QString &title,
                      const QString &dir, const QString &filter = {});

}  // namespace duvo::ui
