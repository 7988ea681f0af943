/*
 * Holds the fixed table of the six lines of item 15 and two checks on one line. ValidaCausas
 * decides whether a line's description, kind and code form a complete entry, and gives the message
 * and focus target when they do not. fnNotificacionInternacional looks a code up in CatCIE10 and
 * returns a warning text when any of its flags is set.
 */
#include "fetal_capture/causes.h"

#include <QSqlQuery>

#include "common/db/database.h"
#include "fetal_capture/field_model.h"

namespace duvo::fetal_capture {

const std::array<LineaCausa, 6> &lineasCausa() {
    // Built once on the first call; the returned reference stays valid for the life of the
    // program.
    static const std::array<LineaCausa, 6> l = {{
        {"txt_15_a", "cbo_15_a", "txt_15_CIE_a", " Parte I-a "},
        {"txt_15_b", "cbo_15_b", "txt_15_CIE_b", " Parte I-b "},
        {"txt_15_c", "cbo_15_c", "txt_15_CIE_c", " Parte I-c "},
        {"txt_15_d", "cbo_15_d", "txt_15_CIE_d", " Parte I-d "},
        {"txt_15_a_II", "cbo_15_a_II", "txt_15_CIE_a_II", " Parte II-1 "},
        {"txt_15_b_II", "cbo_15_b_II", "txt_15_CIE_b_II", " Parte II-2 "},
    }};
    return l;
}

ResultadoCausa ValidaCausas(const QString &descripcion, int tipo, const QString &codigo,
                            const LineaCausa &linea) {
    // The description is blank after quitaEspacios. The code is not trimmed, so a code made of
    // spaces counts as given.
    const bool sinDescripcion = quitaEspacios(descripcion).isEmpty();
    const bool conTipo = tipo >= 0;
    if (sinDescripcion && !conTipo && codigo.isEmpty()) return {};
    auto falla = [&](const char *texto, const char *foco) {
        return ResultadoCausa{false,
                              QStringLiteral("Error Pregunta 15 ") + QString::fromLatin1(linea.etiqueta) +
                                  QStringLiteral(")\r") + QString::fromUtf8(texto),
                              QString::fromLatin1(foco)};
    };
    // The checks run in this order: description, then kind, then code. For example, description
    // "x", kind 2 and an empty code give "Debe poner una clave CIE" with the focus on the code
    // box. An empty description with code "A00" gives the description message.
    if (sinDescripcion) return falla("Debe poner Descripción de la causa ", linea.descripcion);
    if (conTipo) {
        if (!codigo.isEmpty()) return {};
        return falla("Debe poner una clave CIE ", linea.codigo);
    }
    // If there is a description but no kind, this message comes even when the code is missing too.
    return falla("Debe poner La causa fue ", linea.tipo);
}

QString fnNotificacionInternacional(QSqlDatabase db, const QString &codigo, QSqlError *err) {
    if (err) *err = QSqlError();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QSqlError e;
    if (!db::execQuery(q,
                       QStringLiteral("SELECT N_inter, NOb, NIn, NInMtObs FROM CatCIE10 WHERE Clave = ?"),
                       {codigo.isNull() ? QString(QLatin1String("")) : codigo}, &e)) {
        if (err) *err = e;
        return {};
    }
    // A code the catalogue lacks answers the same as a code with no flag set.
    if (!q.next()) return QLatin1String("");
    // The flags are compared in upper case, so "t" counts as well.
    for (int i = 0; i < 4; ++i)
        if (q.value(i).toString().toUpper() == QLatin1String("T"))
            return QStringLiteral("La causa capturada es de Notificación internacional, por lo que "
                                  "debe seguir los protocolos de Vigilancia Epidemiológica para dar "
                                  "aviso del caso. ");
    return QLatin1String("");
}

}  // namespace duvo::fetal_capture
