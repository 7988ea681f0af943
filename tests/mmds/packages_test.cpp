// The MMDS package list: its table and folder, the next package number over the
// whole table, the reset of the list and its files, and the list window's
// commands over a fake window.
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include "common/read_only.h"
#include "mmds/packages.h"
#include "mmds/reception.h"
#include "mmds_fixture.h"

using namespace duvo;
using namespace duvo::mmds;

namespace {

class MmdsPackages : public test::MmdsFixture {
protected:
    // A local string stands in when the caller wants no reason, so siguienteConsecutivo always
    // gets a non-null pointer.
    std::optional<QString> siguiente(QString *motivo = nullptr) {
        QString m;
        auto r = siguienteConsecutivo(db_, carpeta_, motivo ? motivo : &m);
        return r;
    }
    // Writes a one-byte file in the package folder, enough to block a number or to be deleted by a
    // reset.
    void archivo(const QString &nombre) {
        QFile f(QDir(carpeta_).filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
};

// Fake list window that keeps only the last filter, rows and caption that VisorMMDS handed it.
struct FormaVisor : VisorMMDSForm {
    FiltroPaquetes filtro = FiltroPaquetes::Todos;
    QList<PaqueteMMDS> filas;
    QString caption;
    void setFiltro(FiltroPaquetes f) override { filtro = f; }
    void muestraPaquetes(const QList<PaqueteMMDS> &f) override { filas = f; }
    void setCaption(const QString &c) override { caption = c; }
    // Package numbers of the shown rows, in the order they were shown.
    QStringList numeros() const {
        QStringList out;
        for (const auto &p : filas) out << p.CONSECUTIVO;
        return out;
    }
};

}  // namespace

TEST_F(MmdsPackages, TableAndFolderAreMadeOnceAndAPlainFileIsNoFolder) {
    // The table is dropped so that the first call must create it. The second call, made after a
    // row is inserted, must keep that row.
    sql(QStringLiteral("DROP TABLE DEF_PAQUETESMMDS"));
    prCreaTablaPaquetesMMDS(db_);
    paquete(QStringLiteral("0001"));
    prCreaTablaPaquetesMMDS(db_);
    EXPECT_EQ(filasPaquetes(), 1);
    // The created columns must match columnasPaquetes().
    EXPECT_EQ(db::columns(db_, QStringLiteral("DEF_PAQUETESMMDS")), columnasPaquetes());

    const QString nueva = home_.file(QStringLiteral("otra/Archivos_para_MMDS"));
    EXPECT_TRUE(prCreaCarpetaMMDS(nueva));
    EXPECT_TRUE(QFileInfo(nueva).isDir());
    // Calling it again on an existing folder still succeeds and shows no box.
    EXPECT_TRUE(prCreaCarpetaMMDS(nueva));
    EXPECT_TRUE(ui_.calls.isEmpty());

    const QString plano = home_.file(QStringLiteral("plano"));
    {
        QFile f(plano);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A plain file where the folder should be is refused with a box, and no next number can be
    // given for it.
    EXPECT_FALSE(prCreaCarpetaMMDS(plano));
    EXPECT_TRUE(ui_.lastBox()->text.contains(QStringLiteral("no es una carpeta")));
    QString motivo;
    EXPECT_FALSE(siguienteConsecutivo(db_, plano, &motivo).has_value());
}

TEST_F(MmdsPackages, NextNumberFollowsTheHighestOfTheWholeTable) {
    EXPECT_EQ(siguiente(), QStringLiteral("0001"));
    // Gaps, received rows and the rows' order play no part.
    paquete(QStringLiteral("0005"), QStringLiteral("Si"));
    paquete(QStringLiteral("0001"));
    paquete(QStringLiteral("0003"));
    // The highest stored number is 0005, so the next is 0006, padded to four digits.
    EXPECT_EQ(siguiente(), QStringLiteral("0006"));
    // A file of the next number in the folder (any case) blocks it.
    archivo(QStringLiteral("mmds0006.DBF"));
    QString motivo;
    EXPECT_FALSE(siguiente(&motivo).has_value());
    EXPECT_TRUE(motivo.contains(QStringLiteral("mmds0006.DBF"))) << motivo.toStdString();
    // 9999 is the last number.
    paquete(QStringLiteral("9998"));
    EXPECT_EQ(siguiente(), QStringLiteral("9999"));
    paquete(QStringLiteral("9999"));
    // Once 9999 is stored there is no next number, and the reason says so.
    EXPECT_FALSE(siguiente(&motivo).has_value());
    EXPECT_TRUE(motivo.contains(QStringLiteral("9999")));
    // A stored number that is not one is reported.
    sql(QStringLiteral("DELETE FROM DEF_PAQUETESMMDS"));
    // A stored number with a letter gives no next number, and the reason quotes it.
    paquete(QStringLiteral("00A1"));
    EXPECT_FALSE(siguiente(&motivo).has_value());
    EXPECT_TRUE(motivo.contains(QStringLiteral("00A1")));
}

TEST_F(MmdsPackages, NuevoProposesTheNextNumberWhateverTheFilterAndShowsEveryPackageAfter) {
    paquete(QStringLiteral("0001"), QStringLiteral("Si"));
    paquete(QStringLiteral("0002"));
    FormaVisor w;
    VisorMMDS v(w, db_, carpeta_);
    v.activa();
    EXPECT_EQ(w.numeros(), (QStringList{"0001", "0002"}));
    v.filtra(FiltroPaquetes::Recibidos);
    EXPECT_EQ(w.numeros(), QStringList{"0001"});
    v.filtra(FiltroPaquetes::SinRecibir);
    EXPECT_EQ(w.numeros(), QStringList{"0002"});

    QStringList abiertos;
    // The builder hook records the number it was opened with and logs the row itself, so the
    // refresh after nuevo can show 0003.
    abreGeneradorMMDS() = [&](const QString &n) {
        abiertos << n;
        paquete(n);  // what the builder logs
    };
    v.filtra(FiltroPaquetes::Recibidos);
    v.nuevo();
    // The hook is cleared so no later code calls a lambda that captures this test's locals.
    abreGeneradorMMDS() = nullptr;
    EXPECT_EQ(abiertos, QStringList{"0003"});
    EXPECT_EQ(w.filtro, FiltroPaquetes::Todos);
    EXPECT_EQ(w.numeros(), (QStringList{"0001", "0002", "0003"}));
    EXPECT_FALSE(v.puedeRecibir());
}

TEST_F(MmdsPackages, ResetEmptiesTheListAndDeletesOnlyTheMmdsFilesOfTheFolder) {
    paquete(QStringLiteral("0001"));
    archivo(QStringLiteral("MMDS0001.dbf"));
    archivo(QStringLiteral("mmds0002.lot"));
    archivo(QStringLiteral("notas.txt"));
    // Besides the two MMDS files, the folder gets a notes file, a subfolder and a link to a file
    // outside it. A reset must delete just the two MMDS files, both cases alike, and must not
    // touch the link's target.
    ASSERT_TRUE(QDir(carpeta_).mkdir(QStringLiteral("MMDSviejos")));
    const QString fuera = home_.file(QStringLiteral("MMDSfuera.dbf"));
    {
        QFile f(fuera);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::symlink(QFile::encodeName(fuera).constData(),
                        QFile::encodeName(QDir(carpeta_).filePath(QStringLiteral("MMDSliga")))
                            .constData()),
              0);
    FormaVisor w;
    VisorMMDS v(w, db_, carpeta_);
    v.activa();

    // Answering No leaves the row and all five entries in place.
    ui_.answers.enqueue(ui::Answer::No);
    v.resetea();
    EXPECT_EQ(filasPaquetes(), 1);
    EXPECT_EQ(archivos().size(), 5);
    EXPECT_EQ(ui_.lastBox()->text, preguntaReseteo(carpeta_));
    EXPECT_TRUE(ui_.lastBox()->text.startsWith(
        QStringLiteral("La lista de archivos generados será borrada, incluyendo\n")));
    EXPECT_TRUE(ui_.lastBox()->text.endsWith(QStringLiteral("\n\n¿Desea continuar?")));

    // Answering Yes empties the table and the window. The status shows "Borrando tabla" first and
    // ends on "Borrando archivos".
    ui_.answers.enqueue(ui::Answer::Yes);
    v.resetea();
    EXPECT_EQ(filasPaquetes(), 0);
    EXPECT_TRUE(w.filas.isEmpty());
    EXPECT_EQ(archivos(), (QStringList{"MMDSliga", "MMDSviejos", "notas.txt"}));
    EXPECT_TRUE(QFile::exists(fuera));
    EXPECT_EQ(ui_.status(), QStringLiteral("Borrando archivos"));
    EXPECT_TRUE(ui_.statusHistory.contains(QStringLiteral("Borrando tabla")));
    QString m;
    // After a reset, numbering starts again at 0001.
    EXPECT_EQ(siguienteConsecutivo(db_, carpeta_, &m), QStringLiteral("0001"));
}

// A read-only user can look at the list but build, reset and receive nothing;
// each command refuses in the core, and the window's buttons are off.
TEST_F(MmdsPackages, AReadOnlyUserIsRefusedEveryCommandThatChangesData) {
    paquete(QStringLiteral("0001"));
    archivo(QStringLiteral("MMDS0001.dbf"));
    const QStringList antes = archivos();
    duvo::test::SoloConsulta soloConsulta;
    FormaVisor w;
    VisorMMDS v(w, db_, carpeta_);
    v.activa();
    bool abierto = false, recibido = false;
    abreGeneradorMMDS() = [&](const QString &) { abierto = true; };
    recepcionMMDS() = [&] { recibido = true; };
    // Each command must show exactly one read-only message naming its action, and must leave the
    // table and the folder as they were.
    const struct {
        const char *caso;
        std::function<void()> corre;
        const char *accion;
    } casos[] = {
        {"Nuevo", [&] { v.nuevo(); }, "generar paquetes MMDS"},
        {"Resetear lista", [&] { v.resetea(); }, "resetear la lista de paquetes MMDS"},
        {"Recibe", [&] { recibeResultadoMMDS(db_, carpeta_); }, "recibir resultados MMDS"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // The ui is cleared per case, so the message count belongs to that command alone.
        ui_.clear();
        c.corre();
        ASSERT_EQ(ui_.messages().size(), 1);
        EXPECT_EQ(ui_.lastMessage(), textoSoloConsulta(QString::fromUtf8(c.accion)));
        EXPECT_EQ(filasPaquetes(), 1);
        EXPECT_EQ(archivos(), antes);
    }
    // Neither the builder hook nor the reception hook may have been reached.
    EXPECT_FALSE(abierto);
    EXPECT_FALSE(recibido);
    EXPECT_FALSE(v.puedeCambiar());
    EXPECT_FALSE(v.puedeRecibir());
    // Both hooks are cleared so later tests do not run these lambdas.
    abreGeneradorMMDS() = nullptr;
    recepcionMMDS() = nullptr;
}
