#pragma once
// The capture window shown and active offscreen, with the sheet-type and folio
// dialogs answered from scripts, and helpers to key and fill a certificate.

#include <QApplication>
#include <QTest>

#include "capture_fixture.h"
#include "death_capture/entry_aids.h"
#include "death_record/field_model.h"
#include "search_queries/testing/folio_dialog_scripted.h"
#include "search_queries/testing/sheet_type_dialog_scripted.h"

namespace duvo::capture::test {

class CommandsTest : public CaptureTest {
protected:
    void SetUp() override {
        CaptureTest::SetUp();
        session().sFechaCierre = "31/12/2012";
        session().sMpoCaptura = "001";
        session().sCluesCaptura = "ASSSA000001";
    }
    void TearDown() override {
        if (w) {
            // Leave any mode without the closing question.
            w->bModoAlta = w->bModoCambios = false;
            w->close();
        }
        CaptureTest::TearDown();
    }

    // The window over every certificate, shown as the active window.
    frmCapCerDef &shown() {
        frmCapCerDef &f = browse();
        for (int i : {0, 109}) f.txtdatos[i]->setReadOnly(true);
        for (QGroupBox *g : f.fraCertDef) g->setEnabled(false);
        f.setPantalla(QSize(1024, 768));
        f.show();
        QApplication::setActiveWindow(&f);
        f.activateWindow();
        return f;
    }

    QWidget *focus() { return QApplication::focusWidget(); }

    // Types text as key clicks, one character at a time (any Latin-1 letter).
    static void type(QWidget *w, const QString &text) {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, w, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }

    // Fills every mandatory field not yet holding text with a value its box
    // accepts, in the order of the copy (the reactions' order), twice so that a
    // reaction that empties a later field is filled again.
    void fillRest(frmCapCerDef &f) {
        const QStringList fixed = {"9", "3", "10", "70", "4", "1"};
        for (int pass = 0; pass < 2; ++pass) {
            for (const death_record::FieldDef &d : death_record::camposCertDef()) {
                if (d.kind != death_record::ControlKind::Txt || !d.bound()) continue;
                const int i = d.index;
                const bool mandatory = (i <= 37 || (i >= 84 && i <= 120)) && i != 111;
                if (!mandatory || !f.txt(i).trimmed().isEmpty()) continue;
                if (i == 9) f.setTxt(9, "3");
                else if (i == 10) f.setTxt(10, "70");
                else if (i == 4) f.setTxt(4, "1");
                else {
                    const auto cls = claseCampo(i);
                    const bool digits = cls && cls->caracteres == "0123456789";
                    f.setTxt(i, QString(std::max(1, std::min(2, d.width)), digits ? QChar('1') : QChar('X')));
                }
            }
        }
        f.mskDatos[0]->setBoxText("01/02/1940");
        f.mskDatos[1]->setBoxText("05/03/2012");
        f.mskDatos[2]->setBoxText("10:30");
        f.mskDatos[3]->setBoxText("05/03/2012");
        f.mskDatos[4]->setBoxText("07/03/2012");
    }

    int count(const QString &sql) { return db::scalar(db::cnBD(), sql).toInt(); }
    QString value(const QString &sql) { return db::scalar(db::cnBD(), sql).toString(); }

    search::ScriptedSheetTypeOpener sheets;
    search::ScriptedFolioOpener folios;
    duvo::test::FixedClock clock{QDateTime(QDate(2012, 3, 10), QTime(9, 0))};
};

inline std::string s(const QString &t) { return t.toStdString(); }

}  // namespace duvo::capture::test
