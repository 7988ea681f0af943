#include "common/windows/file_dialogs.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QLocale>

namespace duvo::ui {

namespace {
// The file list's column of the modification date.
constexpr int kColumnaFecha = 3;
}  // namespace

QString SpanishDatesModel::dateText(const QDateTime &t) {
    return QLocale().toString(t, QStringLiteral("d MMM yyyy H:mm"));
}

QVariant SpanishDatesModel::data(const QModelIndex &index, int role) const {
    if (role == Qt::DisplayRole && index.column() == kColumnaFecha)
        if (const auto *archivos = qobject_cast<const QFileSystemModel *>(sourceModel())) {
            const QDateTime t = archivos->lastModified(mapToSource(index));
            if (t.isValid()) return dateText(t);
        }
    return QIdentityProxyModel::data(index, role);
}

std::unique_ptr<QFileDialog> makeFileDialog(QWidget *parent, FileDialogKind kind,
                                            const QString &title, const QString &dir,
                                            const QString &filter) {
    auto d = std::make_unique<QFileDialog>(parent, title, dir, filter);
    // The desktop's own dialog writes dates in the machine's language: Qt's
    // dialog is used, with its dates through the program's locale.
    d->setOption(QFileDialog::DontUseNativeDialog, true);
    d->setProxyModel(new SpanishDatesModel(d.get()));
    // Size, type and date are shown whole; the name takes the rest.
    if (auto *lista = d->findChild<QTreeView *>(QStringLiteral("treeView")))
        for (int c = 1; c <= kColumnaFecha; ++c)
            lista->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    QSize tamano(820, 480);
    if (const QScreen *s = parent ? parent->screen() : d->screen())
        tamano = tamano.boundedTo(s->availableGeometry().size() - QSize(40, 80));
    d->resize(tamano);
    switch (kind) {
        case FileDialogKind::Open:
            d->setAcceptMode(QFileDialog::AcceptOpen);
            d->setFileMode(QFileDialog::ExistingFile);
            break;
        case FileDialogKind::Save:
            d->setAcceptMode(QFileDialog::AcceptSave);
            d->setFileMode(QFileDialog::AnyFile);
            break;
        case FileDialogKind::Folder:
            d->setAcceptMode(QFileDialog::AcceptOpen);
            d->setFileMode(QFileDialog::Directory);
            d->setOption(QFileDialog::ShowDirsOnly, true);
            break;
    }
    return d;
}

QString runFileDialog(QWidget *parent, FileDialogKind kind, const QString &title,
                      const QString &dir, const QString &filter) {
    const std::unique_ptr<QFileDialog> d = makeFileDialog(parent, kind, title, dir, filter);
    // A save dialog given a file's path proposes its name in its folder.
    if (kind == FileDialogKind::Save && !dir.isEmpty() && !QFileInfo(dir).isDir())
        d->selectFile(dir);
    if (d->exec() != QDialog::Accepted) return {};
    const QStringList elegidos = d->selectedFiles();
    return elegidos.isEmpty() ? QString() : elegidos.first();
}

}  // namespace duvo::ui
