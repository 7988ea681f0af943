/*
 * Reads catalogue tables into ListaFetal entry lists and holds the small value and key helpers of
 * the capture window. cargadores is a fixed table that maps each Cargador to its table and
 * columns. cargaLista builds one SELECT from it, puts the blank entry first and, for affiliations,
 * drops the keys that afiliacionesExcluidas returns. sbBuscaValorCbo maps a stored code back to a
 * list position, fnValorEntero turns a box's text into a bounded integer, and sbValidaTecla
 * filters one typed character by the box's type letter. No state is kept beyond the static tables.
 */
#include "fetal_capture/pick_lists.h"

#include <cmath>

#include <QSet>
#include <QSettings>
#include <QSqlQuery>

#include "common/db/database.h"

namespace duvo::fetal_capture {

const QVector<DefCargador> &cargadores() {
    using C = Cargador;
    // The table is built on the first call. ParentescoAgresor and ParentescoInformante read the
    // same table. SiNo and SiNoClave also share a table, but SiNoClave shows tsn_Cve before the
    // name and its rows are limited in cargaLista.
    static const QVector<DefCargador> l = {
        {C::CertificadoPor, "sbLlenaCboCertificadoPor", "TipoCertificadoPor_tcp", "TCP_Id", "TCP_Id", "tcp_Nombre"},
        {C::Ocupacion, "sbLlenaCboOcupacion", "TipoDeOcupacion_tdo", "TDO_Id", "TDO_Id", "tdo_Nombre"},
        {C::Escolaridad, "sbLlenaCboEscolaridad", "TipoDeEscolaridad_tes", "TES_Id", "TES_Id", "tes_Descripcion"},
        {C::EstadoConyugal, "sbLlenaCboEstadoConyugal", "TipoEstadoConyugal_tec", "TEC_Id", "TEC_Id", "tec_Nombre"},
        {C::Nacionalidad, "sbLlenaCboNacionalidad", "TipoDeNacionalidad_tdn", "TDN_Id", "TDN_Id", "tdn_Nombre"},
        {C::CausaFue, "sbLlenaCboCausaFue", "TipoCausaMuFetal_tcm", "TCM_Id", "TCM_Id", "tcm_Nombre"},
        {C::ParentescoAgresor, "sbLlenaCboParentescoAgresor", "TipoParentescoAfectado_tpa", "TPA_Id", "TPA_Id", "tpa_Nombre"},
        {C::ParentescoInformante, "sbLlenaCboParentescoInformante", "TipoParentescoAfectado_tpa", "TPA_Id", "TPA_Id", "tpa_Nombre"},
        {C::Afiliacion, "sbLlenaCboAfiliacion", "CATDEREC", "LLAVEDER", "LLAVEDER", "Descrip"},
        {C::SiNo, "sbLlenaCboSiNo", "TipoSiNo_tsn", "TSN_Id", "TSN_Id", "tsn_Nombre"},
        {C::Procedimiento, "sbLlenaCboProcedimiento", "TipoProcedimientoExpParto_tpr", "TPR_Id", "TPR_Id", "tpr_Nombre"},
        {C::Aborto, "sbLlenaCboAborto", "TipoDeAbortos_tab", "TAB_Id", "TAB_Id", "tab_Nombre"},
        {C::QuienAtendio, "sbLlenaCboQuienAtendio", "TipoQuienAtendioExpParto_tqa", "TQA_Id", "TQA_Id", "tqa_Nombre"},
        {C::Sitio, "sbLlenaCboSitio", "TipoInstitucionesDeSalud_tis", "TIS_Id", "TIS_Id", "tis_Nombre"},
        {C::EstadoPiel, "sbLlenaCboEstadoPiel", "TipoEdoPielProducto_tep", "TEP_Id", "TEP_Id", "tep_Descripcion"},
        {C::MuerteOcurrio, "sbLlenaCboMuerteOcurrio", "TipoMuerteFetalOcu_tmf", "TMF_Id", "TMF_Id", "tmf_Descripcion"},
        {C::EmbarazoFue, "sbLlenaCboEmbarazoFue", "TipoDeEmbarazo_tem", "TEM_Id", "TEM_Id", "tem_Nombre"},
        {C::SiNoClave, "sbLlenaCboSiNoClave", "TipoSiNo_tsn", "TSN_Id", "tsn_Cve", "tsn_Nombre"},
        {C::ProductoEmbarazo, "sbLlenaCboProductoEmbarazo", "TipoProductoEmbarazo_tpm", "TPM_Id", "tpm_Cve", "tpm_Nombre"},
        {C::Sexo, "sbLlenaCboSexo", "TipoDeSexo_tds", "TDS_Id", "tds_Cve", "tds_Nombre"},
    };
    return l;
}

const DefCargador &defCargador(Cargador c) {
    // A linear search over the twenty rows. Every Cargador value has a row, so the loop returns
    // before the end.
    for (const DefCargador &d : cargadores())
        if (d.cargador == c) return d;
    Q_UNREACHABLE();
    return cargadores().first();
}

namespace {

// A whole number read from a catalogue id: an integer column, or digits in a
// text column such as LLAVEDER.
std::optional<int> claveEntera(const QVariant &v) {
    if (v.isNull()) return std::nullopt;
    bool ok = false;
    // The value is read as text and trimmed: " 12 " gives 12, while "12a" or "" gives no value,
    // and callers skip such rows.
    const int n = v.toString().trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

}  // namespace

QList<int> afiliacionesExcluidas(QSqlDatabase db, QSqlError *err) {
    if (err) *err = QSqlError();
    QSettings st;
    // When the setting exists it replaces the database lookup, even if it holds no valid key; then
    // nothing is excluded.
    if (st.contains(QLatin1String(kSettingAfiliacionesExcluidas))) {
        QStringList valores = st.value(QLatin1String(kSettingAfiliacionesExcluidas)).toStringList();
        // A single value such as "11,12" is split at the commas. A setting that already holds
        // several values is used as it is.
        if (valores.size() == 1) valores = valores.first().split(QLatin1Char(','));
        QList<int> r;
        for (const QString &v : valores)
            if (const auto n = claveEntera(v)) r << *n;
        return r;
    }
    // The 11th and 12th affiliations in key order.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QSqlError e;
    // Sorting by the key cast to an integer, then by text, puts "2" before "10" even in a text
    // column.
    if (!db::execQuery(q,
                       QStringLiteral("SELECT LLAVEDER FROM CATDEREC "
                                      "ORDER BY CAST(LLAVEDER AS INTEGER), LLAVEDER"),
                       {}, &e)) {
        if (err) *err = e;
        return {};
    }
    QList<int> r;
    int posicion = 0;
    while (q.next()) {
        const auto n = claveEntera(q.value(0));
        // Non-numeric keys are skipped and do not count toward the position.
        if (!n) continue;
        ++posicion;
        // Only positions 11 and 12 are kept and reading stops at 12. With fewer than 11 numeric
        // keys the result is empty.
        if (posicion == 11 || posicion == 12) r << *n;
        if (posicion >= 12) break;
    }
    return r;
}

bool cargaLista(QSqlDatabase db, Cargador c, ListaFetal *out, QSqlError *err) {
    if (err) *err = QSqlError();
    ListaFetal lista;
    // The blank entry is always at position 0. sbBuscaValorCbo relies on this as its fallback.
    lista << EntradaLista{QLatin1String(""), kEntradaVacia};
    const DefCargador &d = defCargador(c);
    const QString llave = QString::fromLatin1(d.llave);
    // Names come from the fixed table above, never from input.
    QString sql = QStringLiteral("SELECT %1, %2, %3 FROM %4")
                      .arg(db::ident(llave), db::ident(QString::fromLatin1(d.codigo)),
                           db::ident(QString::fromLatin1(d.texto)),
                           db::ident(QString::fromLatin1(d.tabla)));
    // Only ids 1 and 2 of the yes/no table are kept for this list.
    if (c == Cargador::SiNoClave) sql += QStringLiteral(" WHERE TSN_Id IN (1, 2)");
    sql += QStringLiteral(" ORDER BY CAST(%1 AS INTEGER), %1").arg(db::ident(llave));

    QSet<int> excluidas;
    QSqlError e;
    // The exclusions are read before the main query. An error there ends the load with a list that
    // holds only the blank entry.
    if (c == Cargador::Afiliacion) {
        const QList<int> l = afiliacionesExcluidas(db, &e);
        if (e.isValid()) {
            if (err) *err = e;
            if (out) *out = lista;
            return false;
        }
        excluidas = QSet<int>(l.begin(), l.end());
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!db::execQuery(q, sql, {}, &e)) {
        if (err) *err = e;
        // On a query error the caller still gets the blank-only list, so the combo box is never
        // left unfilled.
        if (out) *out = lista;
        return false;
    }
    while (q.next()) {
        const auto clave = claveEntera(q.value(0));
        if (!clave || excluidas.contains(*clave)) continue;
        // The shown text is code, " - " and name. For loaders whose code column is the id column,
        // this reads like "3 - name".
        lista << EntradaLista{q.value(1).toString() + QStringLiteral(" - ") + q.value(2).toString(),
                              *clave};
    }
    if (out) *out = lista;
    return true;
}

int sbBuscaValorCbo(const ListaFetal &lista, int codigo) {
    // An empty list gives -1, no position at all.
    if (lista.isEmpty()) return -1;
    // Codes of 0 or less, including kEntradaVacia, skip the search. A code no entry carries falls
    // through to 0, the blank entry.
    if (codigo > 0)
        for (int i = 0; i < lista.size(); ++i)
            if (lista[i].clave == codigo) return i;
    return 0;
}

int fnValorEntero(const QString &texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return 0;
    // rint rounds to the nearest integer, halves to the even one.
    const double r = std::rint(d);
    // The range is checked after rounding: "32767.4" gives 32767, but "32767.6" rounds to 32768
    // and gives 0.
    if (r < -32768.0 || r > 32767.0) return 0;
    return static_cast<int>(r);
}

namespace {

bool letraBasica(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}
bool digito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
bool enie(QChar c) { return c == QChar(0x00F1) || c == QChar(0x00D1); }

// textoCaja is read only for type 'D'.
bool deTipo(QChar t, QChar c, const QString &textoCaja) {
    static const QString acentos = QStringLiteral("áéíóúÁÉÍÓÚ´");
    static const QString signosZ = QStringLiteral(";:,$#()[]*-+/.¿?!¡@_");
    switch (t.unicode()) {
    case 'A': return letraBasica(c) || enie(c) || acentos.contains(c);
    case 'X': return letraBasica(c) || enie(c) || acentos.contains(c) || digito(c) || c == QLatin1Char(' ');
    case 'E': return digito(c);
    // A dot is accepted only while the box holds none: with "12" a "." passes, with "12.5" it is
    // refused.
    case 'D': return digito(c) || (c == QLatin1Char('.') && !textoCaja.contains(QLatin1Char('.')));
    case 'C': return letraBasica(c) || enie(c) || digito(c);
    case 'Z':
        return letraBasica(c) || enie(c) || digito(c) || c == QLatin1Char(' ') || signosZ.contains(c);
    default: return false;
    }
}

}  // namespace

ResultadoTecla sbValidaTecla(QChar caracter, QChar tipo, const QString &textoCaja, bool mayusculas) {
    ResultadoTecla r;
    // Upper-casing happens before every check, so with mayusculas set a typed "ñ" is tested and
    // passed as "Ñ".
    r.caracter = mayusculas ? caracter.toUpper() : caracter;
    r.tipo = tipo;
    // Enter passes with tabulador set and with the type letter as given, not upper-cased.
    if (r.caracter == QLatin1Char('\r')) {
        r.tabulador = true;
        return r;
    }
    // Backspace passes with no flag set and with the type letter not upper-cased.
    if (r.caracter == QLatin1Char('\b')) return r;
    // The type is upper-cased, so "a" filters like "A".
    r.tipo = tipo.toUpper();
    if (deTipo(r.tipo, r.caracter, textoCaja)) return r;
    static const QString conocidos = QStringLiteral("AXEDCZ");
    r.cancelada = true;
    // A refused key of a known type fails silently. Only an unknown type letter beeps. In both
    // cases no character reaches the box.
    r.beep = !conocidos.contains(r.tipo);
    r.caracter = QChar();
    return r;
}

}  // namespace duvo::fetal_capture
