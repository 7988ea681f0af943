#pragma once
// What the earlier fetal window's controller needs of the window frmDefFetales:
// the boxes txtDatos(i) by index, the folio box's lock, the four section frames
// and tabs, the description labels lblDatos(k), the caption, the toolbar
// buttons by index and the focus. The window implements it over its widgets;
// tests implement it over plain maps.
//
// Writes through this interface run nothing: the controller describes a box
// itself when it writes one, and the window forwards only the operator's own
// edits (txtdatos_Change).

#include <QString>

class QWidget;

namespace duvo::earlier_fetal {

class FormaDefFetales {
public:
    virtual ~FormaDefFetales() = default;

    // ---- boxes ----
    virtual QString texto(int caja) const = 0;
    virtual void ponTexto(int caja, const QString &texto) = 0;
    virtual void habilitaCaja(int caja, bool habilitada) = 0;
    virtual bool cajaHabilitada(int caja) const = 0;
    // The folio box: locked (read-only) outside Altas.
    virtual void bloqueaFolio(bool bloqueado) = 0;
    virtual bool folioBloqueado() const = 0;

    // ---- sections: frame k on tab k; a box takes keys only while its frame is enabled ----
    virtual void habilitaMarco(int seccion, bool habilitado) = 0;
    virtual bool marcoHabilitado(int seccion) const = 0;
    virtual void seleccionaSeccion(int seccion) = 0;
    virtual int seccion() const = 0;

    // ---- labels, caption, toolbar ----
    virtual void ponEtiqueta(int etiqueta, const QString &texto) = 0;
    virtual QString etiqueta(int etiqueta) const = 0;
    virtual void ponTitulo(const QString &titulo) = 0;
    // A toolbar button by index (1..13): pressable or not.
    virtual void habilitaBoton(int indice, bool habilitado) = 0;

    // ---- focus and the window ----
    virtual void enfoca(int caja) = 0;
    // The box that has the focus; -1 when none does.
    virtual int cajaConFoco() const = 0;
    // Unloads the window (Cerrar).
    virtual void cierra() = 0;
    // The parent of the modal windows the commands open (none for tests).
    virtual QWidget *dialogParent() { return nullptr; }
};

}  // namespace duvo::earlier_fetal
