// The program's file dialogs: Qt's own dialog, whose file list writes its
// dates in the program's language whatever the machine's locale.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "common/windows/application.h"
#include "common/windows/file_dialogs.h"

namespace {

using duvo::ui::FileDialogKind;

TEST(FileDialogs, TheFileListShowsItsDatesInSpanish) {
    const QLocale antes;
    duvo::ui::setSpanishMexicoLocale();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ruta = dir.filePath(QStringLiteral("ENVIOCD.zip"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        ASSERT_TRUE(f.flush());  // else closing writes and moves the time again
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 12, 14), QTime(10, 5)),
                                  QFileDevice::FileModificationTime));
    }
    // The dialogs of every kind are Qt's own, with the Spanish dates over their list.
    for (FileDialogKind k : {FileDialogKind::Open, FileDialogKind::Save, FileDialogKind::Folder}) {
        auto d = duvo::ui::makeFileDialog(nullptr, k, QStringLiteral("Abrir"), dir.path());
        EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_NE(qobject_cast<duvo::ui::SpanishDatesModel *>(d->proxyModel()), nullptr);
    }
    // The list's date column over a real folder.
    QFileSystemModel archivos;
    duvo::ui::SpanishDatesModel fechas;
    fechas.setSourceModel(&archivos);
    QSignalSpy cargado(&archivos, &QFileSystemModel::directoryLoaded);
    const QModelIndex carpeta = archivos.setRootPath(dir.path());
    ASSERT_TRUE(cargado.wait(5000) || archivos.rowCount(carpeta) > 0);
    const QModelIndex fila = fechas.mapFromSource(archivos.index(ruta, 3));
    ASSERT_TRUE(fila.isValid());
    const QString texto = fechas.data(fila, Qt::DisplayRole).toString();
    EXPECT_EQ(texto, QStringLiteral("14 dic 2024 10:05"));
    EXPECT_FALSE(texto.contains(QStringLiteral("Dec"))) << texto.toStdString();
    // Other columns are the list's own.
    const QModelIndex nombre = fechas.mapFromSource(archivos.index(ruta, 0));
    EXPECT_EQ(fechas.data(nombre, Qt::DisplayRole).toString(), QStringLiteral("ENVIOCD.zip"));
    QLocale::setDefault(antes);
}

}  // namespace
