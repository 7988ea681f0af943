#pragma once
// The reception window frmRecepcion without widgets: its two reception
// buttons, the counters they leave and what leaving does. The window
// implements RecepcionForm and forwards its clicks here.

#include <QString>

#include "exchange/reception.h"

namespace duvo::exchange {

class RecepcionForm {
public:
    virtual ~RecepcionForm() = default;
    // The package box, as typed or chosen.
    virtual QString paquete() const = 0;
    virtual void setPaquete(const QString &ruta) = 0;
    // The labels lblDatos(n): value labels, and the caption lblDatos(5).
    virtual void setDato(int n, const QString &texto) = 0;
    // Which counters frame shows: the review's (fraReportes(3)) or the plain
    // one (fraReportes(2)).
    virtual bool revisionVisible() const = 0;
    virtual void muestraRevision(bool revision) = 0;
    // The window takes no input while a reception runs.
    virtual void setOcupada(bool ocupada) = 0;
};

// What a reception that received nothing leaves in the status panel (a refusal,
// or a question answered No), and the box shown after a No.
inline const QString kNadaRecibido = QStringLiteral("No se recibió ningún registro.");
inline const QString kRecepcionCancelada = QStringLiteral(
    "Recepción cancelada: no se recibió ningún registro y la base de datos quedó como estaba.");

// bRecepcionEfectuada: a reception changed the working database in this run
// of the program (leaving the window compacts it).
bool &recepcionEfectuada();

class Recepciones {
public:
    explicit Recepciones(RecepcionForm &form, DecisorRecepcion *decisor = nullptr)
        : form_(form), decisor_(decisor) {}

    // "S&eleccionar Archivo".
    void seleccionaArchivo();
    // "&Recibir Defuncion" (fetal false) and "Recibir &Fetal" (fetal true).
    void recibe(bool fetal);
    // "&Salir" and Esc: true when the working database must be compacted.
    bool alSalir() const { return recepcionEfectuada(); }

    const ResultadoRecepcion &ultimo() const { return ultimo_; }

private:
    RecepcionForm &form_;
    DecisorRecepcion *decisor_;
    ResultadoRecepcion ultimo_;
};

}  // namespace duvo::exchange
