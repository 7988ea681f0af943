// The check before saving: refusals with their texts, focus and frames.

#include "death_record/presave_check.h"
#include "record_fixture.h"

namespace duvo::death_record::test {
namespace {

// Tests the check run before a certificate is saved. revisaCertDef returns a ResultadoValidacion
// that says how to refuse (message box or status bar), which field gets the focus, which frame is
// enabled and when to beep. fnValidaCertDef carries that result out through the scripted Ui. The
// PresaveCheck helper builds the ContextoValidacion from an edit flag, a sheet type and an
// optional enabled-field predicate. Each test starts from completo(), which passes, and changes
// only the fields under test. The check also sets or clears the session's incomplete-date flag,
// which several tests read afterwards.
FieldId txt(int i) { return {ControlKind::Txt, i}; }
FieldId msk(int i) { return {ControlKind::Msk, i}; }

class PresaveCheck : public RecordDb {
protected:
    // Defaults to a new certificate on sheet 1 with an empty predicate. The tests that pass one
    // show how disabled fields change the focus and the mandatory check.
    ResultadoValidacion revisa(const RegistroCertDef &r, bool edit = false,
                               const QString &hoja = QStringLiteral("1"),
                               std::function<bool(FieldId)> habilitado = {}) {
        ContextoValidacion c;
        c.bCapturaCambios = edit;
        c.sTipoHojaSel = hoja;
        c.habilitado = std::move(habilitado);
        return revisaCertDef(db, r, c);
    }
};

// The shared text of the mandatory-fields refusal.
const QString kObligatorios =
    QStringLiteral("Existen campos obligatorios que se encuentran vacíos, favor de verificar.");

TEST_F(PresaveCheck, CompleteCertificatePassesAndClearsTheStatusBar) {
    ui::ui().setStatus(QStringLiteral("algo"));
    session().sTipoHojaSel = QStringLiteral("1");
    const ResultadoValidacion res = fnValidaCertDef(completo());
    EXPECT_TRUE(res.ok);
    // A pass empties the status text set above.
    EXPECT_EQ(scripted.status(), "");
    EXPECT_TRUE(scripted.messages().isEmpty());
    EXPECT_FALSE(session().bFechaIncompleta);
}

TEST_F(PresaveCheck, FolioOfANewCertificate) {
    // Nine zeros are not the single 0, so that folio passes, while 0, empty and blank folios are
    // refused.
    struct Caso { QString folio; bool refused; } casos[] = {
        {QStringLiteral("0"), true}, {QString(), true}, {QStringLiteral("   "), true},
        {QStringLiteral("000000000"), false}};
    for (const Caso &c : casos) {
        RegistroCertDef r = completo();
        r.txtdatos[0] = c.folio;
        const ResultadoValidacion res = revisa(r);
        if (!c.refused) {
            EXPECT_TRUE(res.ok) << s(c.folio);
            continue;
        }
        EXPECT_FALSE(res.ok) << s(c.folio);
        EXPECT_EQ(res.via, ResultadoValidacion::Via::Mensaje);
        EXPECT_EQ(res.texto, "El Folio del Certificado no puede ser 0 (cero) o ir en blanco, verifique....");
        EXPECT_EQ(res.titulo, "Certificados de Defunción");
        EXPECT_EQ(res.icono, ui::Icon::Information);
        EXPECT_TRUE(res.beepDespues);
        EXPECT_EQ(res.habilitaMarco, 0);
        EXPECT_EQ(res.foco, txt(0));
    }
    // An edited certificate with an empty folio gets the mandatory-fields message.
    RegistroCertDef r = completo();
    r.txtdatos[0] = QString();
    // Edit mode skips the folio rule, so the empty folio falls to the general mandatory-fields
    // check.
    const ResultadoValidacion res = revisa(r, true);
    EXPECT_EQ(res.texto, kObligatorios);
}

TEST_F(PresaveCheck, FirstEmptyMandatoryFieldIsReportedInBoxWithoutTitle) {
    RegistroCertDef r = completo();
    r.txtdatos[23] = QStringLiteral("  ");
    r.txtdatos[96] = QString();
    fnValidaCertDef(r);  // through the Ui service
    ASSERT_NE(scripted.lastBox(), nullptr);
    EXPECT_EQ(scripted.lastBox()->text, kObligatorios);
    // This box is titled DUVO, unlike the certificate-titled refusals elsewhere.
    EXPECT_EQ(scripted.lastBox()->title, "DUVO");
    EXPECT_EQ(scripted.lastBox()->icon, ui::Icon::Critical);

    const ResultadoValidacion res = revisa(r);
    // Box 23 is checked before box 96, so it gets the focus.
    EXPECT_EQ(res.foco, txt(23));
    // A disabled empty field still refuses, but the focus stays where it is.
    const ResultadoValidacion off = revisa(r, false, QStringLiteral("1"),
                                           [](FieldId id) { return !(id == FieldId{ControlKind::Txt, 23}); });
    EXPECT_FALSE(off.ok);
    // An invalid FieldId means the focus is not moved.
    EXPECT_FALSE(off.foco.valid());
}

TEST_F(PresaveCheck, WhichFieldsAreMandatory) {
    struct Caso {
        const char *nombre;
        std::function<void(RegistroCertDef &)> prepara;
        QString hoja;
        int foco;  // -1: passes
    };
    // The rows show the rules. Injury address 30 is mandatory only with option 1 set and presumed
    // type 87 equal to 1. Item 89 is mandatory only with option 1 set. Box 105 is mandatory only
    // on sheet 1. Ranges are checked in a fixed order in which 120 comes before 103.
    const Caso casos[] = {
        {"cause line I b) may stay empty", [](RegistroCertDef &r) { r.txtdatos[43] = QString(); }, "1", -1},
        {"second entry and codes may stay empty", [](RegistroCertDef &r) { r.txtdatos[40] = QString(); r.txtdatos[38] = QString(); }, "1", -1},
        {"hidden 111 is never checked", [](RegistroCertDef &r) { r.txtdatos[111] = QString(); }, "1", -1},
        {"injury address without violent death", [](RegistroCertDef &r) { r.txtdatos[28] = QString(); r.txtdatos[87] = QStringLiteral("1"); }, "1", -1},
        {"injury address of a presumed accident", [](RegistroCertDef &r) { r.txtdatos[30] = QString(); r.txtdatos[87] = QStringLiteral("1"); r.chkOpcion[1] = true; }, "1", 30},
        {"injury address of another presumed type", [](RegistroCertDef &r) { r.txtdatos[30] = QString(); r.txtdatos[87] = QStringLiteral("2"); r.chkOpcion[1] = true; }, "1", -1},
        {"items 23.x without violent death", [](RegistroCertDef &r) { r.txtdatos[89] = QString(); }, "1", -1},
        {"items 23.x of a violent death", [](RegistroCertDef &r) { r.txtdatos[89] = QString(); r.chkOpcion[1] = true; }, "1", 89},
        {"civil registry of an original", [](RegistroCertDef &r) { r.txtdatos[105] = QString(); }, "1", 105},
        {"civil registry of a copy", [](RegistroCertDef &r) { r.txtdatos[105] = QString(); }, "2", -1},
        {"ranges in order: 120 before 103", [](RegistroCertDef &r) { r.txtdatos[103] = QString(); r.txtdatos[120] = QString(); }, "1", 120},
        {"the first line's time", [](RegistroCertDef &r) { r.txtdatos[37] = QString(); }, "1", 37},
    };
    for (const Caso &c : casos) {
        RegistroCertDef r = completo();
        c.prepara(r);
        const ResultadoValidacion res = revisa(r, false, c.hoja);
        if (c.foco < 0) {
            EXPECT_TRUE(res.ok) << c.nombre << ": " << s(res.texto);
        } else {
            EXPECT_EQ(res.texto, kObligatorios) << c.nombre;
            EXPECT_EQ(res.foco, txt(c.foco)) << c.nombre;
        }
    }
    // A disabled injury box does not count even for a presumed accident.
    RegistroCertDef r = completo();
    r.txtdatos[30] = QString();
    r.txtdatos[87] = QStringLiteral("1");
    r.chkOpcion[1] = true;
    // The predicate disables index 30 of every control kind.
    EXPECT_TRUE(revisa(r, false, QStringLiteral("1"), [](FieldId id) { return id.index != 30; }).ok);
}

TEST_F(PresaveCheck, StoredFolioIsRefusedForANewCertificateUnderAnyKey) {
    RegistroCertDef guardado = completo();
    guardado.mskDatos[1] = QStringLiteral("01/01/2025");
    ContextoCaptura otroLugar = ctx();
    otroLugar.sEstadoActual = QStringLiteral("15");
    otroLugar.sTipoHojaSel = QStringLiteral("2");
    // Stored under another state, another sheet and another death date, yet the folio alone
    // refuses the new certificate.
    ASSERT_TRUE(grabaAlta(db, guardado, otroLugar).ok);

    const ResultadoValidacion res = revisa(completo());
    EXPECT_FALSE(res.ok);
    // Via::Estado sends the text to the status bar instead of a box.
    EXPECT_EQ(res.via, ResultadoValidacion::Via::Estado);
    EXPECT_EQ(res.texto, "El Folio del Certificado de Defunción ya existe, verifique por favor...");
    EXPECT_TRUE(res.beepDespues);
    EXPECT_EQ(res.foco, txt(0));

    fnValidaCertDef(completo());
    EXPECT_EQ(scripted.status(), "El Folio del Certificado de Defunción ya existe, verifique por favor...");
    // For a status-bar refusal, fnValidaCertDef beeps once and shows no box.
    EXPECT_EQ(scripted.beeps, 1);
    EXPECT_TRUE(scripted.messages().isEmpty());

    // An edited certificate is never compared with the stored folios.
    EXPECT_TRUE(revisa(completo(), true).ok);
}

TEST_F(PresaveCheck, IncompleteDatesSkipEveryDateCheck) {
    struct Caso { const char *nombre; int box; QString value; QString hoja; } casos[] = {
        {"unknown birth date", 0, QStringLiteral("99/99/9999"), "1"},
        {"birth day not specified", 0, QStringLiteral("88/02/1950"), "1"},
        {"no registration date on a copy", 4, fechaVacia(), "2"},
        {"registration date not specified", 4, QStringLiteral("88/88/8888"), "1"},
    };
    for (const Caso &c : casos) {
        RegistroCertDef r = completo();
        r.mskDatos[c.box] = c.value;
        r.mskDatos[2] = horaVacia();                     // would fail the hour check
        r.mskDatos[3] = QStringLiteral("01/03/2025");    // would fail the date order
        // The flag is cleared first, so the expectation below proves that this case set it.
        session().bFechaIncompleta = false;
        const ResultadoValidacion res = revisa(r, false, c.hoja);
        EXPECT_TRUE(res.ok) << c.nombre;
        EXPECT_TRUE(session().bFechaIncompleta) << c.nombre;
    }
    // A complete certificate clears the flag again.
    EXPECT_TRUE(revisa(completo()).ok);
    EXPECT_FALSE(session().bFechaIncompleta);
}

TEST_F(PresaveCheck, EditedCertificateWithUnknownDeathDateSetsTheFlag) {
    RegistroCertDef r = completo();
    r.mskDatos[1] = QStringLiteral("99/99/9999");
    // Box 12 being empty refuses before the dates are checked, yet the unknown death date has
    // already set the flag.
    r.txtdatos[12] = QString();  // fails before the dates
    EXPECT_FALSE(revisa(r, true).ok);
    EXPECT_TRUE(session().bFechaIncompleta);
}

TEST_F(PresaveCheck, HourOfDeathIsRequiredWhenTheDatesAreComplete) {
    for (const QString &hora : {horaVacia(), QStringLiteral("  ")}) {
        RegistroCertDef r = completo();
        r.mskDatos[2] = hora;
        const ResultadoValidacion res = revisa(r);
        EXPECT_FALSE(res.ok);
        EXPECT_EQ(res.via, ResultadoValidacion::Via::Estado);
        EXPECT_EQ(res.texto, "La Fecha no puede ir sin datos, verifique....");
        // The missing hour enables no frame, unlike the date-order refusals, which enable frame 1.
        EXPECT_EQ(res.habilitaMarco, 0);
        EXPECT_EQ(res.foco, msk(2));
        EXPECT_FALSE(res.beepAntes || res.beepDespues);
    }
}

TEST_F(PresaveCheck, DeathDateMustNotFollowRegistrationOrCertification) {
    struct Caso {
        const char *nombre;
        QString def, cer, reg, hoja;
        QString texto;  // empty: passes
    };
    // Lines are separated by \r, and both dates are quoted.
    const QString reg = QStringLiteral("La Fecha de Defunción no puede ser mayor a la de Registro, verifique...\r"
                                       "Fecha Defunción = 10/03/2025\rFecha Registro = 09/03/2025");
    const QString cer = QStringLiteral("La Fecha de Defunción no puede ser mayor a la de Certificación, verifique...\r"
                                       "Fecha Defunción = 10/03/2025\rFecha Certificación = 09/03/2025");
    const Caso casos[] = {
        {"registration the day before, original", "10/03/2025", "10/03/2025", "09/03/2025", "1", reg},
        {"registration the same day", "10/03/2025", "10/03/2025", "10/03/2025", "1", ""},
        {"registration before on a copy", "10/03/2025", "10/03/2025", "09/03/2025", "2", ""},
        {"certification the day before", "10/03/2025", "09/03/2025", "11/03/2025", "1", cer},
        {"certification the same day", "10/03/2025", "10/03/2025", "11/03/2025", "2", ""},
        {"death in the year 9999 is a complete date", "10/03/9999", "11/03/2025", "11/03/2025", "2",
         "La Fecha de Defunción no puede ser mayor a la de Certificación, verifique...\r"
         "Fecha Defunción = 10/03/9999\rFecha Certificación = 11/03/2025"},
    };
    for (const Caso &c : casos) {
        RegistroCertDef r = completo();
        r.mskDatos[1] = c.def;
        r.mskDatos[3] = c.cer;
        r.mskDatos[4] = c.reg;
        const ResultadoValidacion res = revisa(r, false, c.hoja);
        if (c.texto.isEmpty()) {
            EXPECT_TRUE(res.ok) << c.nombre << ": " << s(res.texto);
            continue;
        }
        EXPECT_FALSE(res.ok) << c.nombre;
        EXPECT_EQ(res.texto, c.texto) << c.nombre;
        EXPECT_EQ(res.titulo, "Certificado de Defunción");
        EXPECT_EQ(res.icono, ui::Icon::Critical);
        EXPECT_TRUE(res.beepAntes);
        EXPECT_EQ(res.habilitaMarco, 1);
        EXPECT_EQ(res.foco, msk(1));
    }
}

// Only real calendar dates with a four-digit year pass. 29 February passes only in a leap year,
// 8888 is accepted as a year, and 0099, single digits or month 13 fail.
TEST(FechaCompleta, CalendarDatesOnly) {
    EXPECT_TRUE(fechaCompleta(QStringLiteral("29/02/2024")));
    EXPECT_FALSE(fechaCompleta(QStringLiteral("29/02/2025")));
    EXPECT_TRUE(fechaCompleta(QStringLiteral("01/01/8888")));
    EXPECT_FALSE(fechaCompleta(QStringLiteral("99/99/9999")));
    EXPECT_FALSE(fechaCompleta(QStringLiteral("01/13/2025")));
    EXPECT_FALSE(fechaCompleta(QStringLiteral("01/01/0099")));
    EXPECT_FALSE(fechaCompleta(QStringLiteral("1/1/2025")));
    EXPECT_FALSE(fechaCompleta(fechaVacia()));
}

}  // namespace
}  // namespace duvo::death_record::test
