#pragma once
// The folio rules: the folio (txtdatos 0) and the control folio (109), the
// duplicate-folio boxes ValidaFolio and the model-year notice ValidaFolio2.

#include <QString>
#include <QVariant>
#include <vector>

#include "death_capture/capture_controller.h"

namespace duvo::death_rules {

// The answers of ValidaFolio.
enum RespuestaFolio {
    kFolioLibre = 0,      // no stored certificate has the folio (or silent)
    kFolioCancelado = 2,  // the operator cancelled or went through the list
    kFolioEditar = 6,     // edit the chosen stored certificate
    kFolioConsultar = 7,  // show the chosen stored certificate
};

// A stored certificate with the folio, as the boxes show it.
struct CertificadoConFolio {
    qint64 rowid = 0;  // the row: the chosen certificate is opened by it
    QString CEDOCAPT, DEFFOLIOCO, DEFFECH_DEF;
    QVariant DEFTIPFORM, DEFCAUSABAS;
    int bloqueoE = 0, bloqueoF = 0;  // DEFMODIFICABE, DEFMODIFICABF as box states
};

struct ResultadoFolio {
    int respuesta = kFolioLibre;
    qint64 elegido = 0;  // the row of the certificate to edit or show
};

// The stored certificates with that folio, in storage order. False on a
// database error (shown to the user).
bool certificadosConFolio(const QString &folio, std::vector<CertificadoConFolio> *out);

// The duplicate-folio boxes: one per stored certificate, offering to edit
// only where the certificate may be changed (profile, the user's right, its
// locks). Silent: kFolioLibre without a look-up.
ResultadoFolio ValidaFolio(capture::CaptureController &c, const QString &sFolio, bool silent);

// The notice about a folio of an older certificate model.
void ValidaFolio2(const QString &sFolio);

// Shows the stored certificate of that row (the browse set moves to it; when
// the selection in force does not hold it, every certificate is browsed).
void muestraCertificado(capture::CaptureController &c, qint64 rowid);

}  // namespace duvo::death_rules
