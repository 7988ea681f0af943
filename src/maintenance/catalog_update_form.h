#pragma once
// frmActualizaCatalogos without its widgets: the window's caption and status
// lines, the file choice, and the run behind Actualizar with its messages and
// its log row. The window (windows/catalog_update_window.h) draws this state
// and forwards its buttons; the first configuration runs the same code on the
// template alone.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "maintenance/catalog_update.h"

namespace duvo::maintenance {

class ActualizaCatalogosForm {
public:
    // The window's caption: "Catálogos", then " - " and the file's name for every
    // file chosen.
    const QString &caption() const { return caption_; }
    // lblDatos(2): one line per database of every run in this window's life.
    const QStringList &lineas() const { return lineas_; }
    // The database being updated now ("DUVO1214.mdb: Actualizando 2 de 5"),
    // empty when none.
    const QString &enCurso() const { return enCurso_; }
    bool ocupado() const { return ocupado_; }
    // The last run's result (none before the first run).
    const std::optional<UpdateResult> &ultimo() const { return ultimo_; }

    // Obten_BaseCatalogos: the file dialog (title "Catálogos", folder Datos or
    // startDir, zip and rar filters). Returns the chosen path, or empty when
    // cancelled; a choice appends its file name to the caption.
    QString Obten_BaseCatalogos(const QString &startDir = {});

    // cmdAceptar_Click: with an empty path "No ha seleccionado el archivo a
    // recibir, verifique." and nothing else; otherwise the update, its messages
    // and the log row in the open working database (shared connection). False
    // when nothing ran.
    bool cmdAceptar_Click(const QString &texto);

    // Called whenever caption, lines or the current database change (the
    // window repaints).
    std::function<void()> alCambiar;
    // What the run walks (tests and the first configuration narrow it).
    UpdateOptions opciones;

private:
    void cambio();

    QString caption_ = QStringLiteral("Catálogos");
    QStringList lineas_;
    QString enCurso_;
    bool ocupado_ = false;
    std::optional<UpdateResult> ultimo_;
};

// The sample catalogue package shipped with the program, or empty when it is
// not there.
QString paqueteMuestra();

// The first configuration's offer: when the template has no institutions or no
// health units, says so and offers to load a catalogue package into the
// template alone (the same update). True when a package was run.
bool ofrecePaqueteCatalogos(const QString &plantilla);

}  // namespace duvo::maintenance
