#pragma once
// The certificate table window frmTablaCertDef without its widgets: every
// certificate of DEFUNCIONES in folio order, 32 laid-out columns, read page by
// page as the grid asks for rows (so it opens at once over a million
// certificates); the description of a coded cell; the toolbar's moves; and
// the hand-over of the chosen certificate to the capture window.

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVector>

#include "search_queries/query_helpers.h"

namespace duvo::search {

// A laid-out column: its header and the column of DEFUNCIONES it shows.
struct ColumnaTabla {
    const char *encabezado;
    const char *columna;
};
const QVector<ColumnaTabla> &columnasTablaCertDef();

class CertTableModel : public QAbstractTableModel {
public:
    explicit CertTableModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    // Counts the certificates and forgets any page read before; false with err
    // on a database error (the model is then empty).
    bool abre(QSqlDatabase db, QSqlError *err = nullptr);
    void cierra();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    // The text of a cell ("" for a null or for no such cell).
    QString texto(int fila, int columna) const;
    // The error of the last page that could not be read.
    const QSqlError &error() const { return error_; }

    static constexpr int kPagina = 256;

private:
    const QVector<QStringList> *pagina(int numero) const;

    QSqlDatabase db_;
    int filas_ = 0;
    mutable QHash<int, QVector<QStringList>> paginas_;
    mutable QList<int> orden_;  // pages in the order they were read (oldest first)
    mutable QSqlError error_;
};

// The description of the cell at (fila, columna) for lblDatos(0): a catalogue's
// Descrip, a month name, a place's description; "" for a column without one.
QString BuscaDescripcion(const CertTableModel &m, int fila, int columna);

// The toolbar's moves over `filas` rows from `actual` (-1 for none): 1 first,
// 2 previous, 3 next, 4 last. The row to go to (-1 for none) and whether the
// move beeps (an end of the set was reached, or there is no row).
struct Movimiento {
    int fila;
    bool beep;
};
Movimiento mueveTabla(int boton, int actual, int filas);

// Shows the certificate with that folio in the capture window: the first one
// of the browse set in folio order, or its last certificate when the set does
// not hold the folio.
void AsignaDatos(BrowseTarget &target, const QString &folio);

}  // namespace duvo::search
