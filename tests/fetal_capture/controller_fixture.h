#pragma once
// The fetal capture controller over the fake form and a working database with
// the fixture catalogues: a session at level 2 of capture place "01", the
// clock on 10 March 2025, the sheet-type dialog scripted.

#include <memory>

#include "fake_form.h"
#include "fetal_capture/fetal_controller.h"
#include "fetal_capture/fetal_rules.h"
#include "fetal_fixture.h"
#include "search_queries/testing/sheet_type_dialog_scripted.h"

namespace duvo::fetal_capture::test {

// Installs a search-window answer for the test's lifetime.
class BusquedaFija {
public:
    explicit BusquedaFija(QString folio) : folio_(std::move(folio)) {
        FetalController::eligeFolio() = [this](FetalController &) {
            ++veces;
            return folio_;
        };
    }
    ~BusquedaFija() { FetalController::eligeFolio() = nullptr; }
    QString folio_;
    int veces = 0;
};

// Field rules that only record when the controller calls them.
class ReglasGrabadas : public ReglasFetal {
public:
    bool alSalir(FetalController &, const QString &c) override {
        salidas << c;
        return aceptaSalida;
    }
    void alElegir(FetalController &c, const QString &l) override {
        elegidas << l;
        if (alElegirHace) alElegirHace(c, l);
    }
    void alCargar(FetalController &, const QString &c) override { cargadas << c; }
    QStringList salidas, elegidas, cargadas;
    bool aceptaSalida = true;
    std::function<void(FetalController &, const QString &)> alElegirHace;

private:
    ScopedOverride<ReglasFetal> override_{reglasFetalSlot(), this};
};

class ControladorFetal : public FetalDb {
public:
    void SetUp() override {
        FetalDb::SetUp();
        // No search window unless the test gives one (opening the real window
        // registers it for the rest of the run).
        FetalController::eligeFolio() = nullptr;
        ctl = std::make_unique<FetalController>(forma);
        ASSERT_TRUE(ctl->Carga()) << s(scripted.messages().join(QStringLiteral("|")));
    }

    // The six buttons as letters (Alta, Cambios, Grabar, caNcelar, bOrrar, Buscar), '-' when
    // locked.
    std::string botones() const {
        const char *letras = "ACGNOB";
        std::string r;
        for (int i = 0; i < kBotones; ++i)
            r += forma.boton(static_cast<Boton>(i)) ? letras[i] : '-';
        return r;
    }
    bool marcosUsables() const {
        for (bool m : forma.marcos)
            if (!m) return false;
        return true;
    }
    bool marcosBloqueados() const {
        for (bool m : forma.marcos)
            if (m) return false;
        return true;
    }

    void si() { scripted.answers << ui::Answer::Yes; }
    void no() { scripted.answers << ui::Answer::No; }
    // Alta answered Yes, the sheet chosen in the dialog.
    void alta(const char *hoja = "1") {
        si();
        hojas.answers << search::SheetTypeAnswer::choose(QString::fromLatin1(hoja));
        ctl->Alta();
    }
    // A complete new certificate keyed and saved.
    void grabaNueva(const QString &folio = QStringLiteral("250000123")) {
        alta();
        forma.pon(formaCompleta(folio));
        si();
        ctl->Grabar();
    }
    int filas() { return cuenta(QStringLiteral("SELECT COUNT(*) FROM DEFFETAL")); }
    QString guardado(const char *columna, const QString &folio = QStringLiteral("250000123")) {
        return db::scalar(db,
                          QStringLiteral("SELECT %1 FROM DEFFETAL WHERE FETFOLIO = ?")
                              .arg(QLatin1String(columna)),
                          {folio})
            .toString();
    }

    duvo::test::FixedClock reloj{QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15))};
    search::ScriptedSheetTypeOpener hojas;
    FakeFormaFetal forma;
    std::unique_ptr<FetalController> ctl;
};

}  // namespace duvo::fetal_capture::test
