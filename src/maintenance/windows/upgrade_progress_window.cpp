/*
 * Shows the structure upgrade pass in a modal dialog that cannot be closed by the user. Its close
 * event is ignored and every key press is swallowed, so only code can hide it.
 * prActualizaEstructuraConAvance centres it, shows it, lets events run once so it paints, then
 * runs ejecutaPase. A callback writes each progress text into the label.
 */
#include "maintenance/windows/upgrade_progress_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "maintenance/structure_upgrade.h"

namespace duvo::maintenance {

UpgradeProgressWindow::UpgradeProgressWindow(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("DUVO"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    auto *lay = new QVBoxLayout(this);
    lblAvance_ = new QLabel(this);
    lblAvance_->setMinimumWidth(480);
    lblAvance_->setWordWrap(true);
    lay->addWidget(lblAvance_);
}

void UpgradeProgressWindow::setText(const QString &text) {
    lblAvance_->setText(text);
}

QString UpgradeProgressWindow::text() const {
    return lblAvance_->text();
}

void UpgradeProgressWindow::closeEvent(QCloseEvent *event) {
    event->ignore();
}

void UpgradeProgressWindow::keyPressEvent(QKeyEvent *event) {
    // Esc would reject the dialog: the pass cannot be interrupted.
    event->accept();
}

bool prActualizaEstructuraConAvance() {
    ResultadoPase pase;
    {
        // The window lives only in this block, so it is gone before informaPase shows its
        // messages.
        UpgradeProgressWindow w;
        w.adjustSize();
        if (const QScreen *sc = w.screen()) {
            QRect r = w.frameGeometry();
            r.moveCenter(sc->availableGeometry().center());
            w.move(r.topLeft());
        }
        w.show();
        QApplication::processEvents();
        pase = ejecutaPase([&w](const QString &t) { w.setText(t); });
        w.hide();
    }
    return informaPase(pase);
}

}  // namespace duvo::maintenance
