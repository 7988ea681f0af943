#pragma once
// The keys of a result window over a grid: Enter in the grid takes the row
// (the window's "Aceptar" or "Guardar"), Esc anywhere in the window is its
// "Cancelar". One filter, on the window and its grid, owned by the window.

#include <QObject>
#include <functional>

class QAbstractItemView;
class QDialog;

namespace duvo::search {

class TeclasRejilla : public QObject {
public:
    // Installs itself on `ventana` and `rejilla`; `ventana` owns it.
    TeclasRejilla(QDialog *ventana, QAbstractItemView *rejilla, std::function<void()> enter,
                  std::function<void()> esc);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QDialog *ventana_;
    QAbstractItemView *rejilla_;
    std::function<void()> enter_;
    std::function<void()> esc_;
};

}  // namespace duvo::search
