#pragma once
// The printed death certificate. The stored certificate, found by its full key,
// is copied into the work table Defunciones_Imprime and rewritten for reading
// (every catalogue code as "code - description", " - " for empty causes and
// registry entries, SI/NO for the three flags); the report rptCertificado shows
// it and the work table is dropped. The work table is a temporary table of the
// connection: printing never writes the working database. The capture window's Imprimir calls
// imprimeCertificado with the key of the certificate it shows.

#include "common/session.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace duvo {

// The texts of the capture window's folio and name boxes, for the preview's caption.
struct CajasCertificado {
    QString folio;    // txtdatos(0), untrimmed
    QString nombre;   // txtdatos(1)
    QString paterno;  // txtdatos(2)
    QString materno;  // txtdatos(3)
};

// "Certificado de Defunción: " + folio + " - " + nombre + " " + paterno + " " + materno
QString tituloCertificado(const CajasCertificado &cajas);

// Builds Defunciones_Imprime on db for the certificate with this key (any copy
// left behind is dropped first). All or nothing: on failure the table does not
// exist and error says why. rows receives how many rows were copied.
bool preparaDefuncionesImprime(QSqlDatabase db, const LlaveCertificado &llave, QString *error,
                               int *rows = nullptr);

// Prints the certificate with this key on the shared connection: preview of
// rptCertificado titled "CERTIFICADO DE DEFUNCIÓN". Without boxes the caption is
// made from the stored folio and names. Failures are shown to the user; false
// then. The work table is dropped in every case.
bool imprimeCertificado(const LlaveCertificado &llave,
                        const std::optional<CajasCertificado> &cajas = std::nullopt);

}  // namespace duvo
