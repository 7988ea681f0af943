#pragma once
// The small window that shows the structure upgrade pass at work. At start-up
// the main window is not on screen yet, so the status panel alone would show
// nothing: this window carries the same progress text ("file n of N" and its
// name) while the pass runs, and blocks the other windows meanwhile. It has no
// button and cannot be closed; it goes when the pass ends, before the pass's
// messages.

#include <QDialog>

class QLabel;

namespace duvo::maintenance {

class UpgradeProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit UpgradeProgressWindow(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *lblAvance_ = nullptr;
};

// The structure upgrade as the program installs it (the start-up's hook and the
// change of working database): the pass with this window on screen, then its
// messages. True when the working database is current.
bool prActualizaEstructuraConAvance();

}  // namespace duvo::maintenance
