// The reception as a user meets it: "&Recibe" in the package list, the
// long-code window, then the neoplasm window, the codes stored and the list
// showing the package received.
#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "formats/dbase.h"
#include "mmds/reception.h"
#include "mmds/windows/package_list_window.h"
#include "mmds/windows/review_window.h"
#include "mmds_fixture.h"
#include "modal_driver.h"

using namespace duvo;
using namespace duvo::mmds;

namespace {

// Fixture for the MMDS windows driven by a ModalDriver. SetUp installs the window openers, and
// TearDown stops the driver and then sets each opener back to nullptr.
class MmdsReceptionWindows : public test::MmdsFixture {
protected:
    void SetUp() override {
        MmdsFixture::SetUp();
        installMmdsWindows();
        // Catalogue rows for the codes the lot file carries. The test expects a typed I10 to end
        // up stored as I10X in CAUSA1.
        sql("INSERT INTO CatCIE10 (Clave, Nombre) VALUES ('I10X', 'HIPERTENSION ESENCIAL'), "
            "('C349', 'TUMOR MALIGNO DEL PULMON')");
    }
    void TearDown() override {
        driver_.stop();
        abreGeneradorMMDS() = nullptr;
        recepcionMMDS() = nullptr;
        abreRevisionMMDS() = nullptr;
    }
    // Writes a results DBF into the temporary home with every field of camposResultado() as
    // character type. CAUSA fields are 120 wide and the others 50, and the file holds two records.
    QString lot(const QString &nombre) {
        const QString ruta = home_.file(nombre);
        QList<formats::DbfField> campos;
        for (const QString &c : camposResultado())
            campos << formats::DbfField{c, 'C', c.startsWith(QLatin1String("CAUSA")) ? 120 : 50, 0};
        formats::DbfWriter w;
        QString e;
        EXPECT_TRUE(w.open(ruta, campos, QDate(2012, 6, 15), &e));
        // Fills only FOLCERT, CAUSA11 and CODCAU11, leaving every other field an empty string.
        // CODCAU11 holds codes separated by spaces, so the first folio brings both I10 and C349.
        auto row = [&](const QString &folio, const QString &causa, const QString &cod) {
            QList<QVariant> v;
            for (const QString &c : camposResultado())
                v << (c == "FOLCERT" ? folio : c == "CAUSA11" ? causa : c == "CODCAU11" ? cod : QString());
            EXPECT_TRUE(w.appendRecord(v, &e));
        };
        row("120000001", "HIPERTENSION Y TUMOR DE PULMON", "I10 C349");
        row("120000002", "HIPERTENSION", "I10");
        EXPECT_TRUE(w.close(&e));
        return ruta;
    }
    test::ModalDriver driver_;
};

}  // namespace

// The first folio carries C349 and the second only I10. The expected captions show the long-code
// window and then the CANCER window, each on "Registro 1 de 1".
TEST_F(MmdsReceptionWindows, RecibeReviewsBothWindowsStoresAndShowsTheReceivedPackage) {
    cert("120000001");
    cert("120000002");
    paquete("0007");
    // The queued path answers the reception's openFile dialog, so no real dialog shows.
    ui_.files.enqueue(lot("MMDS0007.lot"));
    // A status set beforehand lets the test see the reception replace it and the list's closing
    // clear it.
    ui_.setStatus("Listo");
    QStringList vistas;
    QString recibido, estado;
    // Each handler is registered before the click that opens its window, because the click runs
    // that window modally and only returns once it closes.
    driver_.next<frmVisorMMDS>([&](frmVisorMMDS &lista) {
        driver_.next<frmVisorMMDSRecibe>([&](frmVisorMMDSRecibe &w) {
            vistas << w.objectName() << w.windowTitle();
            // Box 213 should have the focus on opening. The check only holds when the window
            // became active, which a headless run may not give.
            EXPECT_TRUE(w.txtdatos.value(213)->hasFocus() || !w.isActiveWindow());
            w.txtdatos.value(202)->setText("I10");
            driver_.next<frmVisorMMDSRecibe>([&](frmVisorMMDSRecibe &c) {
                vistas << c.objectName() << c.windowTitle();
                // Button 3 on the CANCER window moves past its only record, which ends that
                // review.
                c.btnAccion.value(3)->click();
            });
            w.btnAccion.value(3)->click();
        });
        lista.btnAccion.value(1)->click();
        // Read while the list is still open: column 2 of the first row says whether the package
        // was received.
        recibido = lista.dbgSeleccion->item(0, 2)->text();
        estado = ui_.status();
        // Button 3 closes the list, which lets prAbreCodificacionMMDS return.
        lista.btnAccion.value(3)->click();
    });
    prAbreCodificacionMMDS();
    EXPECT_EQ(vistas, (QStringList{"frmVisorMMDSRecibe",
                                   "Revisar paquete de codificación DUVO - MMDS. Registro 1 de 1",
                                   "frmVisorMMDSRecibeC",
                                   "Revisar paquete de codificación CANCER DUVO - MMDS. Registro 1 de 1"}));
    EXPECT_EQ(recibido, "Si");
    // Both folios are expected to hold I10X: folio 2 through the file's own I10, folio 1 after the
    // code was typed in the review.
    EXPECT_EQ(db::scalar(db_, "SELECT CAUSA1 FROM DEFUNCIONES WHERE DEFFOLIO = '120000002'").toString(), "I10X");
    EXPECT_EQ(db::scalar(db_, "SELECT CAUSA1 FROM DEFUNCIONES WHERE DEFFOLIO = '120000001'").toString(), "I10X");
    EXPECT_TRUE(ui_.messages().contains("Archivo recibido exitosamente\n\nSe guardaron los "
                                        "códigos de 2 de 2 registros del archivo."))
        << ui_.messages().join("|").toStdString();
    // The file dialog opens on the package folder, where MMDS leaves its results.
    const auto dialogo = std::find_if(ui_.calls.cbegin(), ui_.calls.cend(),
                                      [](const ui::UiCall &c) { return c.kind == "openFile"; });
    // ASSERT rather than EXPECT, since the next line dereferences the iterator.
    ASSERT_NE(dialogo, ui_.calls.cend());
    EXPECT_EQ(QDir(dialogo->text).absolutePath(), QDir(carpeta_).absolutePath());
    // The outcome stays while the list is open and goes with it.
    EXPECT_EQ(estado, "Archivo recibido exitosamente");
    // The status returns to empty once the list closes, although it held "Listo" before the list
    // opened.
    EXPECT_EQ(ui_.status(), "");
}
