/*
 * Backs the certificate table window with a read-only model over DEFUNCIONES. abre counts the rows
 * once and later reads fetch them on demand in pages of kPagina rows, of which at most
 * kPaginasGuardadas stay cached. texto gives the text of one cell to both the grid and
 * BuscaDescripcion, which looks up a coded cell in its catalogue and may read other cells of the
 * same row for dependent keys. mueveTabla computes the toolbar's moves without touching the model,
 * and AsignaDatos hands a chosen folio to the browse target.
 */
#include "search_queries/cert_table.h"

#include <QSqlQuery>

#include "catalog_lookup/lookups.h"
#include "common/db/database.h"
#include "common/session.h"

namespace duvo::search {

namespace {

// The table's columns as the SELECT names them; the date pieces and the cause's
// category and rest are generated columns of DEFUNCIONES.
const QStringList &expresiones() {
    static const QStringList l = [] {
        QStringList r;
        // Built once, in the order of columnasTablaCertDef, so result column i of a page is table
        // column i in texto, headerData and BuscaDescripcion.
        for (const ColumnaTabla &c : columnasTablaCertDef()) r << db::ident(QString::fromLatin1(c.columna));
        return r;
    }();
    return l;
}

// With kPagina at 256, at most 16 × 256 = 4096 rows are held at once.
constexpr int kPaginasGuardadas = 16;

}  // namespace

const QVector<ColumnaTabla> &columnasTablaCertDef() {
    // The positions matter: the case numbers of BuscaDescripcion's switch are indexes into this
    // list, so inserting or moving an entry shifts every description after it.
    static const QVector<ColumnaTabla> l = {
        {"Folio", "DEFFOLIO"},
        {"Folio Ctrl", "DEFFOLIOCO"},
        {"Nombre", "DEFNOMBRE"},
        {"Día Nac.", "DEFDIA_NAC"},
        {"Mes Nac.", "DEFMES_NAC"},
        {"Año Nac.", "DEFANO_NAC"},
        {"Sexo", "DEFSEXO"},
        {"Cve.Edad", "DEFCLV_EDA"},
        {"Años cumpl.", "DEFEDAD"},
        {"Nacionalidad", "DEFNACION"},
        {"Edo. Conyugal", "DEFEDO_CIV"},
        {"Edo. Hab.", "DEFENT_HAB"},
        {"Mpo/Del  Hab.", "DEFDEL_HAB"},
        {"Loc. Hab.", "DEFLOC_HAB"},
        {"Ocupación", "DEFOCUPACI"},
        {"Escolaridad", "DEFESCOLAR"},
        {"Derechohabiencia", "DEFDERECHO"},
        {"Edo. Def.", "DEFENT_DEF"},
        {"Mpo/Del. Def.", "DEFDEL_DEF"},
        {"Sitio  Def.", "DEFSITIO"},
        {"Día  Def.", "DEFDIA_DEF"},
        {"Mes  Def.", "DEFMES_DEF"},
        {"Año  Def.", "DEFANO_DEF"},
        {"Hora  Def.", "DEFHORA"},
        {"Atencion méd.", "DEFATENCIO"},
        {"Causa  Def.", "DEFCAUSA"},
        {"Desd. Def.", "DEFDESDO"},
        {"¿Embarazada?", "DEFTPO_EMB"},
        {"Cons. Emb.", "DEFCOM_EMB"},
        {"Presunto", "DEFPRESUNT"},
        {"Des.Trabajo", "DEFDESEMPE"},
        {"Lugar Acc.", "DEFLUG_OCU"},
    };
    return l;
}

bool CertTableModel::abre(QSqlDatabase db, QSqlError *err) {
    beginResetModel();
    db_ = db;
    paginas_.clear();
    orden_.clear();
    error_ = QSqlError();
    QSqlError e;
    const QVariant n = db::scalar(db, QStringLiteral("SELECT count(*) FROM DEFUNCIONES"), {}, &e);
    // A failed count leaves the model with zero rows rather than a stale number; the error still
    // reaches the caller through err.
    filas_ = e.isValid() ? 0 : n.toInt();
    endResetModel();
    if (err) *err = e;
    return !e.isValid();
}

void CertTableModel::cierra() {
    beginResetModel();
    filas_ = 0;
    paginas_.clear();
    orden_.clear();
    // Resetting db_ here means any later page read runs against an invalid connection instead of
    // the old one.
    db_ = QSqlDatabase();
    endResetModel();
}

int CertTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : filas_;
}

int CertTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columnasTablaCertDef().size());
}

const QVector<QStringList> *CertTableModel::pagina(int numero) const {
    auto it = paginas_.constFind(numero);
    // A cache hit does not move the page in orden_, so eviction below removes the page read
    // longest ago, not the one used least recently.
    if (it != paginas_.constEnd()) return &it.value();
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    // Folio order (the folio index serves it); ties in the order the rows were stored.
    const QString sql =
        QStringLiteral("SELECT ") + expresiones().join(QStringLiteral(", ")) +
        QStringLiteral(" FROM DEFUNCIONES ORDER BY DEFFOLIO, rowid LIMIT ? OFFSET ?");
    // Page numero starts at row numero × kPagina: page 3 reads LIMIT 256 OFFSET 768. A failed read
    // is not cached, so the next request for that page tries again.
    if (!db::execQuery(q, sql, {kPagina, numero * kPagina}, &error_)) return nullptr;
    QVector<QStringList> filas;
    filas.reserve(kPagina);
    const int n = static_cast<int>(expresiones().size());
    while (q.next()) {
        QStringList f;
        f.reserve(n);
        for (int i = 0; i < n; ++i) f << (q.value(i).isNull() ? QString() : q.value(i).toString());
        filas << f;
    }
    // Evicts before inserting, keeping the cache at kPaginasGuardadas pages.
    if (orden_.size() >= kPaginasGuardadas) paginas_.remove(orden_.takeFirst());
    orden_ << numero;
    return &paginas_.insert(numero, filas).value();
}

QString CertTableModel::texto(int fila, int columna) const {
    // Rows are bounded by the count taken in abre; rows added to DEFUNCIONES afterwards stay out
    // of reach until abre runs again.
    if (fila < 0 || fila >= filas_ || columna < 0 || columna >= columnCount()) return {};
    const QVector<QStringList> *p = pagina(fila / kPagina);
    if (!p) return {};
    // Row 600 is on page 2 at position 88. The size check covers a page shorter than expected when
    // rows were removed after the count.
    const int k = fila % kPagina;
    return k < p->size() ? p->at(k).value(columna) : QString();
}

QVariant CertTableModel::data(const QModelIndex &index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return texto(index.row(), index.column());
}

QVariant CertTableModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row headers are numbered from 1.
    if (o == Qt::Vertical) return section + 1;
    if (section < 0 || section >= columnCount()) return {};
    return QString::fromUtf8(columnasTablaCertDef().at(section).encabezado);
}

// ---------------------------------------------------------------- descriptions

QString BuscaDescripcion(const CertTableModel &m, int fila, int columna) {
    const QString v = m.texto(fila, columna);
    // Reads another cell of the same row: a municipality needs the state in column 11 (or 17), and
    // a locality needs columns 11 and 12.
    auto col = [&](int c) { return m.texto(fila, c); };
    // A catalogue whose key column equals the cell.
    auto catalogo = [&](const char *tabla, const char *clave) {
        return catalog::fnDescripcionCatalogo(
            catalog::lookup(QString::fromLatin1(tabla), QString::fromLatin1(clave), v));
    };
    // The catalogue's marker for a key it does not hold is shown as "CLAVE INEXISTENTE"; any other
    // result passes through unchanged.
    auto oClave = [](const QString &d) {
        return d == catalog::cveInexistente() ? QStringLiteral("CLAVE INEXISTENTE") : d;
    };
    switch (columna) {
    case 4: {
        bool ok = false;
        const int mes = v.trimmed().toInt(&ok);
        const QStringList &meses = Session::meses();
        // The month indexes Session::meses directly; a non-numeric or out-of-range value yields
        // "".
        return ok && mes >= 0 && mes < meses.size() ? meses.at(mes) : QString();
    }
    case 6: return oClave(catalogo("CatSexo", "IdSexo"));
    case 7: return oClave(catalogo("CatTipoEdad", "IdTipoEdad"));
    case 9: return oClave(catalogo("CatNacionalidad", "IdNacionalidad"));
    case 10: return oClave(catalogo("CatEdoConyugal", "IdEdoCivil"));
    case 11:
    case 17: return catalog::fnDescripcionEstado(v, 0);
    case 12: return catalog::fnDescripcionMunicipio(col(11), v, 0);
    case 13: return catalog::fnDescripcionLocalidad(col(11), col(12), v, 0);
    case 14: return oClave(catalogo("CATOCUHA", "LLAVEOCU"));
    case 15: return oClave(catalogo("CatEscolaridad", "IdEscolaridad"));
    case 16: return oClave(catalogo("CATDEREC", "LLAVEDER"));
    case 18: return catalog::fnDescripcionMunicipio(col(17), v, 0);
    case 19: return oClave(catalogo("CatSitios", "IdSitio"));
    case 24: return oClave(catalogo("CatSiNo", "IdSINO"));
    case 25:
    case 26:
        // Columns 25 and 26 are joined into a single LISTADET key, so both cells show the same
        // description.
        return oClave(catalog::fnDescripcionCatalogo(catalog::lookup(
            QStringLiteral("LISTADET"), QStringLiteral("CAUSA"), col(25) + col(26))));
    case 27: return oClave(catalogo("CatEmbarazo", "IdEmbarazo"));
    case 28: return oClave(catalogo("CatDefConsEmb", "IdDefConsEmb"));
    case 29: return oClave(catalogo("CatPresuntoAcc", "IdPresuntoAcc"));
    case 30: return oClave(catalogo("CatSelectAcc", "IdSelect"));
    case 31: return oClave(catalogo("CatLugarAcc", "IdLugarAcc"));
    default: return {};
    }
}

// ---------------------------------------------------------------- moves

Movimiento mueveTabla(int boton, int actual, int filas) {
    // With no rows there is nowhere to go: no row and a beep, whatever the button.
    if (filas <= 0) return {-1, true};
    switch (boton) {
    case 1: return {0, false};
    case 2:
        if (actual <= 0) return {0, true};
        return {actual - 1, false};
    case 3:
        if (actual >= filas - 1) return {filas - 1, true};
        // From no row, next goes to row 0. At the last row it stays and beeps: with 10 rows and
        // actual 9 the result is {9, true}.
        return {actual < 0 ? 0 : actual + 1, false};
    case 4: return {filas - 1, false};
    // An unknown button keeps the current row without a beep.
    default: return {actual, false};
    }
}

void AsignaDatos(BrowseTarget &target, const QString &folio) {
    target.findFolio(folio);
    target.updatePosition();
    target.showCurrent();
}

}  // namespace duvo::search
