// The sender's claim walked whole: every receiving profile (0 to 4) against
// every sending profile (0 to 4, and the older sender without settings), for
// a package whose sender sits where the receiver expects it, in another
// state, in another jurisdiction, or whose records were keyed in another
// state. Each cell is received, asked (the answer No keeps everything out),
// refused by the claim (a replacement is never asked) or refused by the mode
// matrix, with the text the user reads.
//
// The offices are configured as the start-parameter window configures them,
// all in state 01 (the national office is 36); a unit's and a forensic
// service's jurisdiction is the one the place catalogues give their CLUES or
// municipality.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "reception_fixture.h"
#include "table_rows.h"

using namespace duvo;
using namespace duvo::exchange;
using namespace duvo::exchange::pruebas;

namespace {

enum Variante {
    MismoLugar,          // the sender sits where the receiver expects it
    OtraEntidad,         // the sender says it is of state 14; its records are keyed in 01
    OtraJurisdiccion,    // the sender is of jurisdiction 02 (a unit or forensic service there)
    RegistrosOtra,       // records keyed in state 14 of deaths in state 14
    RegistrosDeAqui,     // records keyed in state 14 of deaths in this state (01)
    RegistrosNacionales, // records keyed by the national office (36) of deaths in state 14
};

const char *const kNombreVariante[] = {"MismoLugar",      "OtraEntidad",     "OtraJurisdiccion",
                                       "RegistrosOtra",   "RegistrosDeAqui", "RegistrosNacionales"};

// Senders by column: profiles 0 to 4, then the older sender (no settings).
constexpr int kRemitentes[] = {0, 1, 2, 3, 4, -1};

// The outcome of each cell, rows by receiving profile 0 to 4, columns by the
// senders above:
//   R received   P asked (No: nothing received)   X refused by the claim
//   - refused by the mode matrix ("configuración de perfil incompatible")
// Read from the rules: the mode matrix, and the claim's three checks, each
// made only where both sides' profiles set what it compares:
// - the state: receivers 1 to 4 against senders 1 to 4 (the national office
//   has no state of its own, the older sender claims none);
// - the records' capture states, at receivers 1 to 4: every level sends the
//   records keyed in its own state, and only the national office sends down
//   its own records (36) and those of deaths in the receiver's state keyed
//   elsewhere;
// - the jurisdiction: between a jurisdiction and the jurisdictions, units and
//   forensic services it serves, either way (two units or two forensic
//   services are not compared).
// A failed check asks in modes 11 and 12 and refuses in mode 13.
// Not observable: in the "-" cells the mode matrix refuses before the claim is
// read, so whether the claim would have doubted there cannot be seen (the two
// checks guard the same package); they are kept to show the refusal wins.
// Receiver 0 makes none of the claim's checks, so its row is all R.
const std::array<const char *, 5> kTabla[] = {
    // MismoLugar
    {"RRRRRR",
     "RRRRRR",
     "RRRRRR",
     "RRRR-R",
     "RRR-RR"},
    // OtraEntidad. Column 0: the national office has no state to differ;
    // column 5: the older sender claims none.
    {"RRRRRR",
     "RPPPPR",
     "RXPPPR",
     "RXXP-R",
     "RXX-PR"},
    // OtraJurisdiccion. Columns 0, 1 and 5: those senders claim no
    // jurisdiction; (3, 3), (3, 4), (4, 3), (4, 4): units and forensic
    // services are not compared with each other.
    {"RRRRRR",
     "RRRRRR",
     "RRPPPR",
     "RRXR-R",
     "RRX-RR"},
    // RegistrosOtra: no sender may carry them, the national office included.
    {"RRRRRR",
     "XPPPPP",
     "XXPPPP",
     "XXXP-X",
     "XXX-PX"},
    // RegistrosDeAqui: only the national office may carry them.
    {"RRRRRR",
     "RPPPPP",
     "RXPPPP",
     "RXXP-X",
     "RXX-PX"},
    // RegistrosNacionales: only the national office may carry them.
    {"RRRRRR",
     "RPPPPP",
     "RXPPPP",
     "RXXP-X",
     "RXX-PX"},
};

struct CasoReclamo {
    Variante variante;
    int receptor;
    int columna;  // into kRemitentes
    std::string nombreFila() const {
        const int rem = kRemitentes[columna];
        return std::string(kNombreVariante[variante]) + "_recibe" + std::to_string(receptor) + "_de" +
               (rem < 0 ? std::string("Antiguo") : std::to_string(rem));
    }
};

std::vector<CasoReclamo> casosReclamo() {
    std::vector<CasoReclamo> r;
    for (int v = MismoLugar; v <= RegistrosNacionales; ++v)
        for (int rec = 0; rec <= 4; ++rec)
            for (int c = 0; c < 6; ++c) r.push_back({Variante(v), rec, c});
    return r;
}

class ReclamoTabla : public Recibe, public ::testing::WithParamInterface<CasoReclamo> {};

// An office of profile p: in state 01 and jurisdiction 01, or as the variant
// moves the sender.
StartParameters oficina(int p, const QString &estado, const QString &jur) {
    const bool aqui = estado == QLatin1String("01");
    switch (p) {
    case 0:
        return configura(0, {});
    case 1:
        return configura(1, estado);
    case 2:
        return configura(2, estado, jur);
    case 3:  // units of the catalogue: 01/jurisdiction 01, 01/jurisdiction 02, 14/jurisdiction 01
        return configura(3, estado, {},
                         !aqui ? QStringLiteral("JCSSA000011")
                               : jur == QLatin1String("01") ? QStringLiteral("ASSSA000011") : QStringLiteral("ASSSA000033"));
    default:  // municipalities 01/001 (jurisdiction 01), 01/002 (02), 14/039 (01)
        return configura(4, estado, {}, {},
                         !aqui ? QStringLiteral("039") : jur == QLatin1String("01") ? QStringLiteral("001") : QStringLiteral("002"));
    }
}

// The line the jurisdiction check writes for a sender of jurisdiction 02.
QString lineaJurisdiccion(int rec, int rem) {
    const QString suyo = rem == 2   ? QStringLiteral("de la jurisdicción 02")
                         : rem == 3 ? QStringLiteral("de la unidad médica ASSSA000033, de la jurisdicción 02")
                                    : QStringLiteral("del servicio médico forense del municipio 002, de la jurisdicción 02");
    const QString mio = rec == 2   ? QStringLiteral("de la jurisdicción 01")
                        : rec == 3 ? QStringLiteral("de la unidad médica ASSSA000011, de la jurisdicción 01")
                                   : QStringLiteral("del servicio médico forense del municipio 001, de la jurisdicción 01");
    return QStringLiteral("El envío dice venir ") + suyo + QStringLiteral(" y esta instalación es ") + mio + '.';
}

TEST_P(ReclamoTabla, Cell) {
    const CasoReclamo c = GetParam();
    const int rec = c.receptor, rem = kRemitentes[c.columna];
    const char celda = kTabla[c.variante][size_t(rec)][c.columna];
    ASSERT_TRUE(db::execScript(db::cnBD(), QString::fromUtf8(kLugares)));
    static_cast<StartParameters &>(session()) = oficina(rec, QStringLiteral("01"), QStringLiteral("01"));
    emisor = oficina(rem < 0 ? 1 : rem, c.variante == OtraEntidad ? QStringLiteral("14") : QStringLiteral("01"),
                     c.variante == OtraJurisdiccion ? QStringLiteral("02") : QStringLiteral("01"));
    QString captura = QStringLiteral("01"), ocurrencia = QStringLiteral("01"), linea;
    switch (c.variante) {
    case OtraEntidad:
        linea = QStringLiteral("El envío dice venir de la entidad 14 y esta instalación es de la entidad 01.");
        break;
    case OtraJurisdiccion:
        linea = lineaJurisdiccion(rec, rem);
        break;
    case RegistrosOtra:
        captura = ocurrencia = QStringLiteral("14");
        linea = QStringLiteral("El envío trae registros de otras entidades: 14.");
        break;
    case RegistrosDeAqui:
        captura = QStringLiteral("14");
        linea = QStringLiteral("El envío trae registros de otras entidades: 14.");
        break;
    case RegistrosNacionales:
        captura = QStringLiteral("36");
        ocurrencia = QStringLiteral("14");
        linea = QStringLiteral("El envío trae registros de otras entidades: 36.");
        break;
    case MismoLugar:
        break;
    }
    const QString folio = QStringLiteral("000000001");
    decisor.revision = [](QSqlDatabase, const ContextoRevision &, bool *) { return DecisionRevision::Aceptada; };
    const auto sinGenera = [](QSqlDatabase p) { p.exec(QStringLiteral("DROP TABLE GENERADEFUNCIONES")); };
    const ResultadoRecepcion r =
        recibe(paquete({cert(folio, "1",
                             {{"CEDOCAPT", captura}, {"DEFEDOCAPT_CRE", captura}, {"DEFENT_DEF", ocurrencia}})},
                       {}, rem < 0 ? std::function<void(QSqlDatabase)>(sinGenera) : nullptr));
    const QString inicio = QStringLiteral("El origen del envío no corresponde a esta instalación:\r");
    switch (celda) {
    case 'R':
        EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
        for (const QString &q : decisor.preguntas) EXPECT_FALSE(q.startsWith(inicio)) << q.toStdString();
        break;
    case 'P':
        EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Cancelada) << r.mensaje.toStdString();
        ASSERT_EQ(decisor.preguntas.size(), 1);
        EXPECT_EQ(decisor.preguntas[0], inicio + linea + QStringLiteral("\r\r¿Desea recibirlo de todos modos?"));
        break;
    case 'X':
        EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Rechazada);
        EXPECT_EQ(r.mensaje, inicio + linea + QStringLiteral("\r\rEl envío no se recibirá."));
        EXPECT_TRUE(decisor.preguntas.isEmpty());
        break;
    default:
        EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Rechazada);
        EXPECT_EQ(r.mensaje, QStringLiteral("Los datos del envío provienen de una configuración de perfil incompatible "
                                            "para el perfil configurado,\rverifique por favor"));
        EXPECT_TRUE(decisor.preguntas.isEmpty());
        break;
    }
    EXPECT_EQ(r.modo, matrizRecepcion(rec, rem).modo);
    EXPECT_EQ(decisor.avisos, rem < 0 ? 1 : 0);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES WHERE DEFFOLIO = '") + folio + '\''),
              celda == 'R' ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Reclamo, ReclamoTabla, ::testing::ValuesIn(casosReclamo()), NombreFila());

}  // namespace
