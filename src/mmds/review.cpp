/*
 * Drives the MMDS review window over a list of review records and supplies the box rules it uses:
 * how long each box may be, which keys it accepts, and which boxes are codes or descriptions.
 * RevisorMMDS keeps a position in the records. prCargaRevision fills the boxes from the current
 * record and sCatalogos_datos turns codes into catalog labels. validaCaja checks one box.
 * siguiente saves boxes 201..213 through grabaRevision, then either moves on or closes at the last
 * record. iCancelaRevisionMMDS ends at 0 when every record was passed and at -1 after cancela.
 */
#include "mmds/review.h"

#include "catalog_lookup/lookups.h"
#include "common/db/database.h"
#include "common/read_only.h"
#include "common/ui/ui.h"

namespace duvo::mmds {

namespace {

// Upper-area boxes and the columns they show.
struct CajaColumna {
    int caja;
    const char *columna;
};
// Each upper-area box is filled as-is from its certificate column, cut to longitudCaja.
constexpr CajaColumna kSuperiores[] = {
    {109, "DEFFOLIOCO"}, {4, "DEFSEXO"},     {9, "DEFCLV_EDA"},  {10, "DEFEDAD"},
    {84, "DEFDURANTE"},  {85, "DEFTPO_EMB"}, {86, "DEFCOM_EMB"}, {87, "DEFPRESUNT"},
    {88, "DEFDESEMPE"},  {89, "DEFLUG_OCU"}, {90, "DEFVIO_FAM"}, {92, "DEFDESC_LES"}};

// The MMDS boxes 201..213 and the received columns that fill them.
constexpr const char *kInferiores[13] = {"CAUSA11", "CODCAU11", "CAUSA21", "CODCAU21", "CAUSA31",
                                         "CODCAU31", "CAUSA41", "CODCAU41", "CAUSA51", "CODCAU51",
                                         "CAUSA52", "CODCAU51", "COMPLETA"};

// k is the cause line (0..5, written 1..6), e adds the "A" suffix and f picks the base name; for
// k=1, e=1, f=2 the result is "TIEMPO_C2A", which prCargaRevision places in box 35+8+4+2 = 49.
QString columnaCausa(int k, int e, int f) {
    static const char *base[4] = {"DESCAUSA", "CVETPO_C", "TIEMPO_C", "CAUSA"};
    return QString::fromLatin1(base[f]) + QString::number(k + 1) +
           (e ? QStringLiteral("A") : QString());
}

const QString kCodigoInexistente = QStringLiteral("El código de la afección no existe, verifique.");

}  // namespace

QString tituloRevision(TipoRevision tipo) {
    return tipo == TipoRevision::Neoplasias
               ? QStringLiteral("Revisar paquete de codificación CANCER DUVO - MMDS. Registro ")
               : QStringLiteral("Revisar paquete de codificación DUVO - MMDS. Registro ");
}

QString encabezadoRevision(TipoRevision tipo) {
    return tipo == TipoRevision::Neoplasias ? QStringLiteral("CÁNCER MMDS") : QStringLiteral("MMDS");
}

// The code boxes are the even boxes 202..212 plus 213 for the basic cause, seven in all; each
// description box 201..211 is odd and has its code box right after it.
bool esCajaCodigo(int caja) { return caja == 213 || (caja >= 202 && caja <= 212 && caja % 2 == 0); }
bool esCajaDescripcion(int caja) { return caja >= 201 && caja <= 211 && caja % 2 == 1; }

// Widths for boxes 35..82 follow the same layout as columnaCausa: f = (caja-35)%4 and e =
// ((caja-35)/4)%2. Box 47 gives f=0, so 100; box 42 gives f=3 and e=1, so 4; box 38 gives f=3 and
// e=0, so 50. Any other box not listed is one character wide.
int longitudCaja(int caja) {
    if (esCajaDescripcion(caja)) return 100;
    if (caja == 213) return 4;
    if (esCajaCodigo(caja)) return 50;
    switch (caja) {
    case 0: case 109: return 9;
    case 10: return 3;
    case 89: case 90: return 2;
    case 92: return 150;
    case 83: return 4;
    default: break;
    }
    if (caja >= 35 && caja <= 82) {
        const int f = (caja - 35) % 4;
        const int e = ((caja - 35) / 4) % 2;
        switch (f) {
        case 0: return 100;
        case 1: return 1;
        case 2: return 3;
        default: return e ? 4 : 50;
        }
    }
    return 1;
}

// Description boxes also accept Ñ and the signs ./-_, while every other box takes only unaccented
// letters and digits.
ui::CharClass claseCaja(int caja) {
    if (esCajaDescripcion(caja))
        return ui::CharClass{QStringLiteral("0123456789ABCDEFGHIJKLMNÑOPQRSTUVWXYZ./-_"), true, true};
    return ui::CharClass{QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), false, true};
}

std::optional<QChar> filtraTecla(int caja, QChar c) { return ui::admitChar(claseCaja(caja), c); }

RevisorMMDS::RevisorMMDS(RevisionForm &form, QSqlDatabase db, TipoRevision tipo,
                         QList<RegistroRevision> registros)
    : form_(form), db_(std::move(db)), tipo_(tipo), registros_(std::move(registros)) {
    // Reset here so that a window closed without cancela reads as finished.
    iCancelaRevisionMMDS() = 0;
    ui::ui().setStatus(QStringLiteral("Copiando datos..."));
    caption();
}

void RevisorMMDS::caption() {
    // Shows "0 de 0" for an empty list; otherwise the 1-based position.
    form_.setCaption(tituloRevision(tipo_) + QString::number(registros_.isEmpty() ? 0 : pos_ + 1) +
                     QStringLiteral(" de ") + QString::number(registros_.size()));
}

void RevisorMMDS::activa() {
    if (registros_.isEmpty()) {
        // Nothing to review: the window closes as finished.
        iCancelaRevisionMMDS() = 0;
        form_.cierra();
        return;
    }
    // The hourglass lasts while the record and its labels load.
    ui::Hourglass busy;
    prCargaRevision();
    sCatalogos_datos();
}

void RevisorMMDS::prCargaRevision() {
    const RegistroRevision &r = registros_.at(pos_);
    // Every value is cut to its box width before it is shown.
    auto pon = [&](int caja, const QString &v) { form_.setTexto(caja, v.left(longitudCaja(caja))); };
    pon(0, r.value(QStringLiteral("DEFFOLIO")).trimmed());
    for (const CajaColumna &x : kSuperiores) pon(x.caja, r.value(QLatin1String(x.columna)));
    form_.setOpcion(2, r.value(QStringLiteral("DEFVEREPI")).trimmed() == QLatin1String("1"));
    form_.setOpcion(3, r.value(QStringLiteral("DEFVERMAT")).trimmed() == QLatin1String("1"));
    for (int k = 0; k < 6; ++k)
        for (int e = 0; e < 2; ++e)
            for (int f = 0; f < 4; ++f) pon(35 + 8 * k + 4 * e + f, r.value(columnaCausa(k, e, f)));
    pon(83, r.value(QStringLiteral("DEFCAUSABAS")));
    for (int i = 0; i < 13; ++i) {
        const QString v = r.value(QLatin1String(kInferiores[i]));
        // Code boxes are trimmed; description boxes keep their blanks.
        pon(201 + i, esCajaCodigo(201 + i) ? v.trimmed() : v);
    }
    folio_ = r.value(QStringLiteral("DEFFOLIO")).trimmed();
    cargados_.clear();
    // cargados_ holds the seven code values as loaded, in box order 202..212 and then COMPLETA for
    // 213; grabaRevision compares the boxes against them to decide whether the folio counts as
    // edited.
    for (int caja = 202; caja <= 212; caja += 2)
        cargados_ << r.value(QLatin1String(kInferiores[caja - 201])).trimmed();
    cargados_ << r.value(QStringLiteral("COMPLETA")).trimmed();
}

// An empty box gives an empty label. A code box other than 213 is trimmed, and a bare
// three-character code gets "X" appended ("A09" looks up "A09X"). cb passes "CB" to the catalog,
// and a key the catalog lacks gives an empty label instead of the not-found text.
QString RevisorMMDS::describe(int caja, const QString &tabla, const QString &clave,
                              const QStringList &excluidos, bool cb) const {
    const QString t = form_.texto(caja);
    if (t.trimmed().isEmpty()) return {};
    QString key = t;
    if (esCajaCodigo(caja) && caja != 213) {
        key = t.trimmed();
        if (key.size() == 3) key += QLatin1Char('X');
    }
    const QString d = catalog::describeIn(
        db_, catalog::lookup(tabla, clave, key, excluidos), cb ? QStringLiteral("CB") : QString());
    return d == catalog::cveInexistente() ? QString() : d;
}

void RevisorMMDS::sCatalogos_datos() {
    const QString cie = QStringLiteral("CatCIE10"), clave = QStringLiteral("Clave");
    const QString tipoEdad = QStringLiteral("CatTipoEdad"), idTipo = QStringLiteral("IdTipoEdad");
    const QString sino = QStringLiteral("CatSiNo"), idSino = QStringLiteral("IdSiNo");
    form_.setEtiqueta(16, describe(4, QStringLiteral("CatSexo"), QStringLiteral("IdSexo")));
    form_.setEtiqueta(17, describe(9, tipoEdad, idTipo, {QStringLiteral("5")}));
    form_.setEtiqueta(60, describe(84, QStringLiteral("CatEmbarazo"), QStringLiteral("IdEmbarazo")));
    form_.setEtiqueta(39, describe(85, sino, idSino));
    form_.setEtiqueta(41, describe(86, sino, idSino));
    form_.setEtiqueta(71, describe(87, QStringLiteral("CatPresuntoAcc"), QStringLiteral("IdPresuntoAcc")));
    form_.setEtiqueta(73, describe(88, sino, idSino));
    form_.setEtiqueta(75, describe(89, QStringLiteral("CatLugarAcc"), QStringLiteral("IdLugarAcc")));
    form_.setEtiqueta(77, describe(90, QStringLiteral("CatParentesco"), QStringLiteral("IdParent")));
    for (int j = 0; j < 12; ++j)
        form_.setEtiqueta(109 + j, describe(36 + 4 * j, tipoEdad, idTipo, {QStringLiteral("8")}));
    form_.setEtiqueta(69, describe(83, cie, clave, {}, true));
    for (int caja = 202; caja <= 212; caja += 2)
        form_.setEtiqueta(caja, describe(caja, cie, clave, {}, true));
    form_.setEtiqueta(213, describe(213, cie, clave, {}, true));
}

// Only the six code boxes 202..212 report their catalog label; 213 reports nothing.
QString RevisorMMDS::textoEstado(int caja) const {
    return esCajaCodigo(caja) && caja != 213 ? form_.etiqueta(caja) : QString();
}

bool RevisorMMDS::validaCaja(int caja) {
    const auto falla = [&](const QString &m) {
        ui::ui().message(m, ui::Icon::Exclamation);
        return false;
    };
    const QString texto = form_.texto(caja);
    const QString t = texto.trimmed();
    // A description may be empty only while its code box (caja+1) is empty too.
    if (esCajaDescripcion(caja)) {
        if (t.isEmpty() && !form_.texto(caja + 1).trimmed().isEmpty())
            return falla(QStringLiteral("Complete la descripción faltante, el campo de código "
                                        "correspondiente no está vacío"));
        return true;
    }
    if (!esCajaCodigo(caja)) return true;
    // The basic cause has no description of its own to pair with.
    const QString pareja = caja == 213 ? QString() : form_.texto(caja - 1).trimmed();
    if (t.isEmpty() && !pareja.isEmpty())
        return falla(QStringLiteral("Complete el código faltante, el campo de descripción "
                                    "correspondiente indica una afección"));
    // Both the missing-code and the length checks apply only when the paired description is
    // filled; a code alone is still checked against the catalog below.
    if (t.size() < 3 && !pareja.isEmpty())
        return falla(QStringLiteral("La longitud mínima de los códigos son tres dígitos"));
    if (!t.isEmpty() || texto.size() > 4) {
        // The check measures the list as the store will complete it. Seven codes "A09 B20 C30 D40
        // E50 F60 G70" take 27 characters, but completed they take 7×4+6 = 34, which is over 30
        // and is refused.
        if (completaCodigo(t).size() > kLongitudCodigoDefuncion) {
            form_.setEtiqueta(caja, QString());
            return falla(QStringLiteral("La lista de códigos excede los %1 caracteres que el "
                                        "certificado puede guardar; deje en la caja solo los "
                                        "códigos de la línea.")
                             .arg(kLongitudCodigoDefuncion));
        }
        QString key = t;
        if (key.size() == 3) key += QLatin1Char('X');
        const QString d = catalog::describeIn(
            db_, catalog::lookup(QStringLiteral("CatCIE10"), QStringLiteral("Clave"), key),
            QStringLiteral("CB"));
        form_.setEtiqueta(caja, d);
        // An unknown code leaves the label empty, and the box is refused.
        if (d == catalog::cveInexistente()) {
            form_.setEtiqueta(caja, QString());
            return falla(kCodigoInexistente);
        }
        return true;
    }
    // A box that is empty or only short blanks clears its label and passes.
    form_.setEtiqueta(caja, QString());
    return true;
}

void RevisorMMDS::siguiente() {
    if (registros_.isEmpty()) return;
    // The coder's changes are saved on the way: a read-only user saves nothing
    // and stays on the record (Cancelar ends the review).
    if (rehusaSoloConsulta(QStringLiteral("revisar resultados MMDS"), tituloRevision(tipo_))) return;
    QStringList cajas;
    for (int caja = 201; caja <= 213; ++caja) cajas << form_.texto(caja);
    QSqlError e;
    // When the save fails, the position and the boxes stay unchanged.
    if (!grabaRevision(db_, folio_, cajas, cargados_, &e)) {
        ui::ui().message(db::errorText(e), ui::Icon::Critical, QStringLiteral("DUVO"));
        return;  // the coder stays on the record and keeps the edit
    }
    // The record keeps what was saved, should the coder come back to it.
    RegistroRevision &r = registros_[pos_];
    for (int i = 0; i < 13; ++i)
        if (201 + i != 212) r.insert(QLatin1String(kInferiores[i]), cajas.at(i).trimmed());
    r.insert(QStringLiteral("CODCAU52_ADD"), cajas.at(11).trimmed());
    // After the last record is saved, the window closes as finished instead of advancing.
    if (pos_ + 1 >= registros_.size()) {
        ui::ui().message(QStringLiteral("Este es el último registro de la lista"),
                         ui::Icon::Information);
        iCancelaRevisionMMDS() = 0;
        form_.cierra();
        return;
    }
    ++pos_;
    caption();
    prCargaRevision();
    sCatalogos_datos();
}

void RevisorMMDS::cancela() {
    // -1 tells the caller that the review was cancelled, not completed.
    iCancelaRevisionMMDS() = -1;
    form_.cierra();
}

}  // namespace duvo::mmds
