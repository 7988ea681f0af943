#pragma once
// What the office's road needs around the program: installations that each
// own a data folder and a settings store, made at run time and switched
// between in one process as the program would be closed and started again on
// another machine; the operator's answers to the questions the road expects
// (any other question fails the test with its text); and the reviewer's turn
// of a reviewed reception, run through the review window's own commands.

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "catalog_lookup/template_picker.h"
#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "common/db/database.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "exchange/review.h"
#include "exchange/review_form.h"
#include "search_queries/testing/folio_dialog_scripted.h"
#include "search_queries/testing/sheet_type_dialog_scripted.h"
#include "startup/windows/startup_sequence.h"
#include "test_support.h"

namespace duvo::road {

// One office's machine: its data folder and its settings store.
struct Instalacion {
    explicit Instalacion(const char *n) : nombre(QString::fromLatin1(n)) {}
    QString nombre;
    QTemporaryDir carpeta;
    QString datos() const { return carpeta.filePath(QStringLiteral("datos")); }
    QString ajustes() const { return carpeta.filePath(QStringLiteral("ajustes")); }
    // Where this office drops the packages it sends and picks up those it receives.
    QString bandeja() const { return carpeta.filePath(QStringLiteral("bandeja")); }
};

// The questions the operator expects on the road, each with its answer; a
// question that matches none fails the test with its text and takes its
// default button, as a hurried operator would.
class Operador {
public:
    Operador() {
        ui.onShow = [this](const ui::UiCall &c) {
            if (c.buttons == ui::Buttons::OK) return;
            for (const auto &[fragmento, respuesta] : esperadas) {
                if (c.text.contains(fragmento)) {
                    ui.answers.enqueue(respuesta);
                    return;
                }
            }
            ADD_FAILURE() << "unexpected question: " << c.text.toStdString();
        };
    }
    // Answers every later question holding `fragmento`.
    void espera(const QString &fragmento, ui::Answer respuesta) {
        esperadas.append({fragmento, respuesta});
    }
    // The boxes of a step that warned or stopped: every message (not a
    // question) with an exclamation or critical icon since the last clear.
    QStringList alertas() const {
        QStringList r;
        for (const ui::UiCall &c : ui.calls)
            if (c.kind == QLatin1String("msgBox") && c.buttons == ui::Buttons::OK &&
                (c.icon == ui::Icon::Critical || c.icon == ui::Icon::Exclamation))
                r << c.text;
        return r;
    }
    QString mensajes() const { return ui.messages().join(QStringLiteral(" | ")); }

    ui::ScriptedUi ui;
    QList<std::pair<QString, ui::Answer>> esperadas;
};

// The reviewer's turn of a reviewed reception: the review window's commands
// over a form that shows nothing; "&Iniciar" accepts what the review proposes.
class Revisor : public exchange::RevisorRecepcion, public exchange::VisorRecepcionForm {
public:
    Revisor() : override_(exchange::revisorRecepcionSlot(), this) {}

    exchange::DecisionRevision revisa(QSqlDatabase cn, const exchange::ContextoRevision &ctx,
                                      bool *mantenerCie) override {
        exchange::VisorRecepcion v(*this, cn, ctx);
        v.abre();
        filas = v.filas();
        v.boton(exchange::kIniciar);
        if (mantenerCie && v.mantenerCieIniciar()) *mantenerCie = *v.mantenerCieIniciar();
        return v.decision().value_or(exchange::DecisionRevision::Cancelada);
    }

    void setCaption(const QString &) override {}
    void aplicaEstado(const exchange::EstadoBotones &) override {}
    void setFiltro(int) override {}
    void filasCargadas() override {}
    void filaCambiada(int) override {}
    void setFilaActual(int) override {}
    void setMantenerCie(bool) override {}
    void setAplicarATodos(bool) override {}
    void muestraRevision(const exchange::VistaRevision &) override {}
    void cierra(exchange::DecisionRevision) override {}

    // The rows the reviewer saw in the last review.
    QList<exchange::FilaRevision> filas;

private:
    ScopedOverride<exchange::RevisorRecepcion> override_;
};

}  // namespace duvo::road
