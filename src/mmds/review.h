#pragma once
// The two MMDS review windows as their commands drive them (frmVisorMMDSRecibe
// for rows with a code list, frmVisorMMDSRecibeC for neoplasm rows): the record
// view (prCargaRevision), the 29 description labels (sCatalogos_datos), the
// key filter and the checks on leaving a box, "> &Siguiente" and "Cance&lar".
// The window implements RevisionForm; boxes and labels go by their index.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "common/ui/key_entry.h"
#include "mmds/reception.h"

namespace duvo::mmds {

class RevisionForm {
public:
    virtual ~RevisionForm() = default;
    virtual QString texto(int caja) const = 0;
    virtual void setTexto(int caja, const QString &texto) = 0;
    virtual void setEtiqueta(int etiqueta, const QString &texto) = 0;
    virtual QString etiqueta(int etiqueta) const = 0;
    virtual void setOpcion(int opcion, bool marcada) = 0;
    virtual void setCaption(const QString &caption) = 0;
    virtual void cierra() = 0;
};

// The caption text before the position.
QString tituloRevision(TipoRevision tipo);
// The heading of the MMDS part: "MMDS" or "CÁNCER MMDS".
QString encabezadoRevision(TipoRevision tipo);

// The longest text each box holds.
int longitudCaja(int caja);
bool esCajaCodigo(int caja);        // 202, 204, ..., 212 and 213
bool esCajaDescripcion(int caja);   // 201, 203, ..., 211

// The characters a box of the MMDS part admits (upper-cased): descriptions
// letters, digits, "./-_" and the blank; codes letters and digits only.
ui::CharClass claseCaja(int caja);
// What a typed character becomes in that box, or nothing (refused).
std::optional<QChar> filtraTecla(int caja, QChar c);

class RevisorMMDS {
public:
    RevisorMMDS(RevisionForm &form, QSqlDatabase db, TipoRevision tipo,
                QList<RegistroRevision> registros);

    // Form_Activate: the first record shown.
    void activa();
    // prCargaRevision and sCatalogos_datos over the current record.
    void prCargaRevision();
    void sCatalogos_datos();
    // The check on leaving a box; false after its message (the focus stays).
    bool validaCaja(int caja);
    // The description of a code box on entering it (for the status panel).
    QString textoEstado(int caja) const;
    // "> &Siguiente": saves and moves on; past the last record the window closes
    // with iCancelaRevisionMMDS 0. A failed save keeps the record on show, and
    // so does the refusal of a read-only user.
    void siguiente();
    // "Cance&lar": iCancelaRevisionMMDS -1 and the window closes.
    void cancela();

    int posicion() const { return pos_ + 1; }
    int cuenta() const { return int(registros_.size()); }
    const QList<QString> &cargados() const { return cargados_; }

private:
    QString describe(int caja, const QString &tabla, const QString &clave,
                     const QStringList &excluidos = {}, bool cb = false) const;
    void caption();

    RevisionForm &form_;
    QSqlDatabase db_;
    TipoRevision tipo_;
    QList<RegistroRevision> registros_;
    int pos_ = 0;
    QString folio_;
    QList<QString> cargados_;  // the seven code texts as loaded
};

}  // namespace duvo::mmds
