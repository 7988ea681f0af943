/*
 * Sends Enter and Esc presses from a result window and its grid to the two callbacks given at
 * construction. Being a child of the window, the filter goes when the window goes.
 */
#include "search_queries/windows/grid_keys.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QKeyEvent>

namespace duvo::search {

TeclasRejilla::TeclasRejilla(QDialog *ventana, QAbstractItemView *rejilla,
                             std::function<void()> enter, std::function<void()> esc)
    : QObject(ventana),
      ventana_(ventana),
      rejilla_(rejilla),
      enter_(std::move(enter)),
      esc_(std::move(esc)) {
    ventana->installEventFilter(this);
    rejilla->installEventFilter(this);
}

bool TeclasRejilla::eventFilter(QObject *o, QEvent *e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int tecla = static_cast<QKeyEvent *>(e)->key();
    // Enter is taken only from the grid, and returning true keeps it from also reaching the grid
    // or the dialog's default button. Every other key passes on.
    if (o == rejilla_ && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
        enter_();
        return true;
    }
    // Esc reaches the window itself when no box inside took it.
    if (o == ventana_ && tecla == Qt::Key_Escape) {
        esc_();
        return true;
    }
    return false;
}

}  // namespace duvo::search
