// The merge of a package walked whole: for each reception mode (11 new
// records only, 12 review with the automatic actions accepted, 13
// replacement), a folio received once, twice, with copy sheets and as a lone
// green sheet, stored or not, locked or not, cancelled or not: which rows the
// working table holds after, what the counters say, what the history keeps.
//
// Mode 11: a health unit's package at the state office. Mode 12: a
// jurisdiction's package at the state office (receiving profile 1: its lock is
// the state lock DEFMODIFICABE). Mode 13: the state's package at a health unit.
#include <gtest/gtest.h>

#include <string>

#include "reception_fixture.h"
#include "table_rows.h"

using namespace duvo;
using namespace duvo::exchange;
using namespace duvo::exchange::pruebas;

namespace {

// Certificate 00000000<folio>, whose short-rule columns (creation user and date, the two
// surveillance flags) are filled, so that equal records compare equal in the
// review; `nombre` tells copies apart; `inst` is its creation institution.
Campos hoja(const char *folio, const char *tipo, const char *nombre, Campos extra = {}) {
    Campos c = cert(QStringLiteral("00000000") + QLatin1String(folio), QLatin1String(tipo),
                    {{"DEFNOMBRE", QLatin1String(nombre)}, {"DEFUSU_CRE", "ana"}, {"DEFFEC_CRE", "01/01/2012"},
                     {"DEFVEREPI", "0"}, {"DEFVERMAT", "0"}});
    for (const auto &[k, v] : extra) c[k] = v;
    return c;
}
const Campos kOtroLugar = {{"DEFINSTCAPT_CRE", "02"}};

// What a mode leaves. Rows: folio's last digit, sheet type, ":", name, ":",
// the state and national locks ("-" for Null), in order.
struct FinFusion {
    const char *filas;
    // Mode 11: nuevos. Mode 13: nuevos, copiados, cancelados. Mode 12: the
    // review counters recibidos, sinDiferencias, bloqueados, cancelados, S, C,
    // N; sinRegistros: the review was left with nothing (nothing merged).
    qint64 nuevos = 0, copiados = 0, cancelados = 0;
    qint64 recibidos = 0, sinDiferencias = 0, bloqueados = 0, s = 0, c = 0;
    bool sinRegistros = false;
};
FinFusion m11(const char *filas, qint64 nuevos) { return {filas, nuevos}; }
FinFusion m13(const char *filas, qint64 nuevos, qint64 copiados, qint64 cancelados = 0) {
    return {filas, nuevos, copiados, cancelados};
}
FinFusion m12(const char *filas, qint64 recibidos, qint64 sinDif, qint64 bloq, qint64 canc, qint64 s, qint64 c, qint64 n) {
    FinFusion f{filas};
    f.recibidos = recibidos, f.sinDiferencias = sinDif, f.bloqueados = bloq, f.cancelados = canc, f.s = s, f.c = c,
    f.nuevos = n;
    return f;
}
FinFusion sinRegistros(const char *filas) {
    FinFusion f{filas};
    f.sinRegistros = true;
    return f;
}

struct CasoFusion {
    const char *nombre;
    QList<Campos> guardados, recibidos;
    QStringList cancelados;
    FinFusion modo11, modo12, modo13;
};

// Read from the rules of the merge: new folios lose their green copies when
// an original is there (every copy when all are green); an existing folio's
// received copies of the stored (first) sheet type go; mode 11 adds new
// folios only and applies no cancellation; mode 13 applies the cancellations
// the package does not carry (whatever the locks), overwrites every stored
// record of a received folio (its sheet type and locks included) and adds
// the new ones; mode 12 reviews: equal records, and a green sheet against an
// original that differs at most in the creation stamps, leave without
// differences; a locked stored record that differs is not received and gets
// the receiving level's lock; a cancellation deletes only records whose two
// locks read "0"; "S" replaces, "C" copies the data into the stored original.
const CasoFusion kCasosFusion[] = {
    {"NuevoUnaVez", {}, {hoja("1", "1", "R1")}, {},
     m11("11:R1:--", 1), m12("11:R1:--", 1, 0, 0, 0, 0, 0, 1), m13("11:R1:--", 1, 0)},
    {"NuevoHojaVerdeSola", {}, {hoja("1", "2", "V")}, {},
     m11("12:V:--", 1), m12("12:V:--", 1, 0, 0, 0, 0, 0, 1), m13("12:V:--", 1, 0)},
    {"NuevoOriginalYHojaVerde", {}, {hoja("1", "1", "R1"), hoja("1", "2", "V", kOtroLugar)}, {},
     m11("11:R1:--", 1), m12("11:R1:--", 1, 0, 0, 0, 0, 0, 1), m13("11:R1:--", 1, 0)},
    {"NuevoSoloDosHojasVerdes", {}, {hoja("1", "2", "V1"), hoja("1", "2", "V2", kOtroLugar)}, {},
     m11("", 0), sinRegistros(""), m13("", 0, 0)},
    {"NuevoDosOriginales", {}, {hoja("1", "1", "R1"), hoja("1", "1", "R2", kOtroLugar)}, {},
     m11("11:R1:--,11:R2:--", 2), m12("11:R1:--,11:R2:--", 2, 0, 0, 0, 0, 0, 2), m13("11:R1:--,11:R2:--", 2, 0)},
    {"GuardadoRecibidoIgual", {hoja("1", "1", "E")}, {hoja("1", "1", "E")}, {},
     m11("11:E:--", 0), sinRegistros("11:E:--"), m13("11:E:--", 0, 1)},
    {"GuardadoRecibidoDistinto", {hoja("1", "1", "E")}, {hoja("1", "1", "R1")}, {},
     m11("11:E:--", 0), m12("11:R1:--", 1, 0, 0, 0, 1, 0, 0), m13("11:R1:--", 0, 1)},
    {"OriginalRecibeHojaVerdeSinDiferencias", {hoja("1", "1", "E")}, {hoja("1", "2", "E")}, {},
     m11("11:E:--", 0), sinRegistros("11:E:--"), m13("12:E:--", 0, 1)},
    {"OriginalRecibeHojaVerdeDeOtroLugar", {hoja("1", "1", "E")}, {hoja("1", "2", "E", kOtroLugar)}, {},
     m11("11:E:--", 0), sinRegistros("11:E:--"), m13("12:E:--", 0, 1)},
    {"OriginalRecibeHojaVerdeDistinta", {hoja("1", "1", "E")}, {hoja("1", "2", "R1")}, {},
     m11("11:E:--", 0), m12("11:R1:--", 1, 0, 0, 0, 0, 1, 0), m13("12:R1:--", 0, 1)},
    {"OriginalRecibeOriginalYHojaVerde", {hoja("1", "1", "E")},
     {hoja("1", "1", "R1"), hoja("1", "2", "V", kOtroLugar)}, {},
     m11("11:E:--", 0), m12("11:V:--", 1, 0, 0, 0, 0, 1, 0), m13("12:V:--", 0, 1)},
    // Both received rows stay (another sheet type than the stored one): the
    // stored record takes the first one the package carries, in a replacement
    // and in the review's copy alike.
    {"OriginalRecibeDosHojasVerdes", {hoja("1", "1", "E")},
     {hoja("1", "2", "V1"), hoja("1", "2", "V2", kOtroLugar)}, {},
     m11("11:E:--", 0), m12("11:V1:--", 2, 0, 0, 0, 0, 2, 0), m13("12:V1:--", 0, 2)},
    {"HojaVerdeRecibeOriginal", {hoja("1", "2", "E")}, {hoja("1", "1", "R1")}, {},
     m11("12:E:--", 0), m12("11:R1:--", 1, 0, 0, 0, 1, 0, 0), m13("11:R1:--", 0, 1)},
    {"GuardadoDosVecesRecibidoUnaVez", {hoja("1", "1", "A"), hoja("1", "2", "B", kOtroLugar)}, {hoja("1", "1", "C")},
     {}, m11("11:A:--,12:B:--", 0), sinRegistros("11:A:--,12:B:--"), m13("11:A:--,12:B:--", 0, 0)},
    {"BloqueadoEstatalDistinto", {hoja("1", "1", "E", {{"DEFMODIFICABE", "1"}})}, {hoja("1", "1", "R1")}, {},
     m11("11:E:1-", 0), m12("11:E:1-", 1, 0, 1, 0, 0, 0, 0), m13("11:R1:--", 0, 1)},
    {"BloqueadoNacionalDistinto", {hoja("1", "1", "E", {{"DEFMODIFICABF", "1"}})}, {hoja("1", "1", "R1")}, {},
     m11("11:E:-1", 0), m12("11:E:11", 1, 0, 1, 0, 0, 0, 0), m13("11:R1:--", 0, 1)},
    {"BloqueadoIgual", {hoja("1", "1", "E", {{"DEFMODIFICABE", "1"}})}, {hoja("1", "1", "E")}, {},
     m11("11:E:1-", 0), sinRegistros("11:E:1-"), m13("11:E:--", 0, 1)},
    {"CanceladoGuardadoSinBloqueo", {hoja("1", "1", "E", {{"DEFMODIFICABE", "0"}, {"DEFMODIFICABF", "0"}})},
     {hoja("2", "1", "R2")}, {"000000001"},
     m11("11:E:00,21:R2:--", 1), m12("21:R2:--", 1, 0, 0, 1, 0, 0, 1), m13("21:R2:--", 1, 0, 1)},
    {"CanceladoGuardadoBloqueado", {hoja("1", "1", "E", {{"DEFMODIFICABE", "1"}, {"DEFMODIFICABF", "0"}})},
     {hoja("2", "1", "R2")}, {"000000001"},
     m11("11:E:10,21:R2:--", 1), m12("11:E:10,21:R2:--", 1, 0, 0, 1, 0, 0, 1), m13("21:R2:--", 1, 0, 1)},
    // A Null lock is no "0": the review keeps the record.
    {"CanceladoGuardadoSinBanderas", {hoja("1", "1", "E")}, {hoja("2", "1", "R2")}, {"000000001"},
     m11("11:E:--,21:R2:--", 1), m12("11:E:--,21:R2:--", 1, 0, 0, 1, 0, 0, 1), m13("21:R2:--", 1, 0, 1)},
    {"CanceladoYRecibido", {hoja("1", "1", "E", {{"DEFMODIFICABE", "0"}, {"DEFMODIFICABF", "0"}})},
     {hoja("1", "1", "R1")}, {"000000001"},
     m11("11:E:00", 0), m12("11:R1:--", 1, 0, 0, 0, 1, 0, 0), m13("11:R1:--", 0, 1, 0)},
    // Nothing left to review: the cancellations are not applied either.
    {"CanceladoConTodoSinDiferencias",
     {hoja("1", "1", "E"), hoja("2", "1", "G", {{"DEFMODIFICABE", "0"}, {"DEFMODIFICABF", "0"}})},
     {hoja("1", "1", "E")}, {"000000002"},
     m11("11:E:--,21:G:00", 0), sinRegistros("11:E:--,21:G:00"), m13("11:E:--", 0, 1, 1)},
    {"CanceladoDosVecesSinGuardar", {}, {hoja("2", "1", "R2")}, {"000000001", "000000001"},
     m11("21:R2:--", 1), m12("21:R2:--", 1, 0, 0, 2, 0, 0, 1), m13("21:R2:--", 1, 0, 2)},
};

struct CasoModo {
    const CasoFusion *caso;
    int modo;
    std::string nombreFila() const { return std::string(caso->nombre) + "_modo" + std::to_string(modo); }
};

std::vector<CasoModo> casosFusion() {
    std::vector<CasoModo> r;
    for (const CasoFusion &c : kCasosFusion)
        for (int m : {ModoNuevos, ModoRevision, ModoReemplazo}) r.push_back({&c, m});
    return r;
}

class FusionTabla : public Recibe, public ::testing::WithParamInterface<CasoModo> {};

TEST_P(FusionTabla, Row) {
    const CasoFusion &c = *GetParam().caso;
    const int modo = GetParam().modo;
    const FinFusion &f = modo == ModoNuevos ? c.modo11 : modo == ModoRevision ? c.modo12 : c.modo13;
    session().iPerfilAcceso = modo == ModoReemplazo ? 3 : 1;
    emisor.iPerfilAcceso = modo == ModoNuevos ? 3 : modo == ModoRevision ? 2 : 1;
    decisor.revision = [](QSqlDatabase, const ContextoRevision &, bool *) { return DecisionRevision::Aceptada; };
    for (const Campos &g : c.guardados) inserta(db::cnBD(), QStringLiteral("DEFUNCIONES"), g);
    const ResultadoRecepcion r = recibe(paquete(c.recibidos, c.cancelados));
    EXPECT_EQ(r.modo, modo);
    EXPECT_EQ(filas(QStringLiteral("SELECT substr(DEFFOLIO, 9) || DEFTIPFORM || ':' || DEFNOMBRE || ':' || "
                                   "ifnull(DEFMODIFICABE, '-') || ifnull(DEFMODIFICABF, '-') FROM DEFUNCIONES "
                                   "ORDER BY 1"))
                  .join(','),
              QLatin1String(f.filas));
    if (f.sinRegistros) {
        EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Cancelada) << r.mensaje.toStdString();
        EXPECT_EQ(r.mensaje, QStringLiteral("La operación de recepción ha sido cancelada o no hay registros por "
                                            "recepcionar, verifique"));
        EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES_BITACORA")), 0);
        return;
    }
    ASSERT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
    const CuentasRecepcion &k = r.cuentas;
    switch (modo) {
    case ModoNuevos:
        EXPECT_EQ(k.nuevos, f.nuevos);
        break;
    case ModoReemplazo:
        EXPECT_EQ(k.nuevos, f.nuevos);
        EXPECT_EQ(k.copiados, f.copiados);
        EXPECT_EQ(k.cancelados, f.cancelados);
        break;
    default:
        EXPECT_EQ(k.revision.recibidos, f.recibidos);
        EXPECT_EQ(k.revision.sinDiferencias, f.sinDiferencias);
        EXPECT_EQ(k.revision.bloqueados, f.bloqueados);
        EXPECT_EQ(k.revision.cancelados, f.cancelados);
        EXPECT_EQ(k.revision.s, f.s);
        EXPECT_EQ(k.revision.c, f.c);
        EXPECT_EQ(k.revision.a, 0);
        EXPECT_EQ(k.revision.n, f.nuevos);
        break;
    }
    // The history keeps every received record, dropped copies included, in
    // modes 11 and 12 (a level receiving from below); a replacement keeps none.
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES_BITACORA")),
              modo == ModoReemplazo ? 0 : c.recibidos.size());
}

INSTANTIATE_TEST_SUITE_P(Fusion, FusionTabla, ::testing::ValuesIn(casosFusion()), NombreFila());

// ---------------------------------------------------------------- cancellations in a review

// The locks a received cancellation respects in a review, by the pair of
// profiles: a national office receiving from the national level deletes
// whatever the locks; from a state office it keeps the records locked at the
// national level; every other review keeps those locked at either level. A
// Null lock is no "0". Each pair receives one new folio and the cancellations
// of five stored folios, one per state of the two locks.
struct ParCancelacion {
    const char *nombre;
    int receptor, remitente;  // -1: the older sender, without settings
    const char *borrados;     // of the locks "00", "10", "01", "11", "--" (state, national): 'x' deleted
    std::string nombreFila() const { return nombre; }
};

const ParCancelacion kPares[] = {
    {"Nacional_de_Nacional", 0, 0, "xxxxx"},
    {"Nacional_de_Estatal", 0, 1, "xx..."},
    {"Nacional_de_Jurisdiccion", 0, 2, "x...."},
    {"Nacional_de_Antiguo", 0, -1, "x...."},
    {"Estatal_de_Estatal", 1, 1, "x...."},
    {"Estatal_de_Jurisdiccion", 1, 2, "x...."},
    {"Estatal_de_Antiguo", 1, -1, "x...."},
    {"Jurisdiccion_de_Jurisdiccion", 2, 2, "x...."},
};

class CancelacionTabla : public Recibe, public ::testing::WithParamInterface<ParCancelacion> {};

TEST_P(CancelacionTabla, Locks) {
    const ParCancelacion &p = GetParam();
    const char *const candados[] = {"00", "10", "01", "11", "--"};
    QStringList cancelados;
    for (int i = 0; i < 5; ++i) {
        Campos extra;
        if (candados[i][0] != '-') extra["DEFMODIFICABE"] = QString(QLatin1Char(candados[i][0]));
        if (candados[i][1] != '-') extra["DEFMODIFICABF"] = QString(QLatin1Char(candados[i][1]));
        const QString digito = QString::number(i + 1);
        inserta(db::cnBD(), QStringLiteral("DEFUNCIONES"), hoja(qPrintable(digito), "1", "E", extra));
        cancelados << QStringLiteral("00000000") + digito;
    }
    session().iPerfilAcceso = p.receptor;
    emisor.iPerfilAcceso = p.remitente < 0 ? 1 : p.remitente;
    decisor.revision = [](QSqlDatabase, const ContextoRevision &, bool *) { return DecisionRevision::Aceptada; };
    const auto sinGenera = [](QSqlDatabase d) { d.exec(QStringLiteral("DROP TABLE GENERADEFUNCIONES")); };
    const ResultadoRecepcion r =
        recibe(paquete({hoja("9", "1", "N")}, cancelados,
                       p.remitente < 0 ? std::function<void(QSqlDatabase)>(sinGenera) : nullptr));
    ASSERT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
    EXPECT_EQ(r.modo, ModoRevision);
    EXPECT_EQ(r.cuentas.revision.cancelados, 5);
    EXPECT_EQ(r.cuentas.revision.n, 1);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(std::string("candados ") + candados[i]);
        EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES WHERE DEFFOLIO = '") + cancelados[i] + '\''),
                  p.borrados[i] == 'x' ? 0 : 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cancelacion, CancelacionTabla, ::testing::ValuesIn(kPares), NombreFila());

}  // namespace
