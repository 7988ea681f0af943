#pragma once
// The About window: the program's title, its version and the version of the
// database library. Opened modally from the Ayuda menu; Aceptar, Enter and Esc
// close it.

#include <QDialog>

class QLabel;
class QPushButton;

namespace duvo::ui {

class frmAcercade : public QDialog {
    Q_OBJECT
public:
    explicit frmAcercade(QWidget *parent = nullptr);

    // "Version DUVO 3.1.6", a blank line, "Version  SQLite  " and the library's version.
    static QString versionText();
    // The version of the SQLite library under the shared connection.
    static QString sqliteVersion();

    QLabel *imgBanner = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblAviso = nullptr;
    QLabel *lblVersion = nullptr;
    QPushButton *cmdOK = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

}  // namespace duvo::ui
