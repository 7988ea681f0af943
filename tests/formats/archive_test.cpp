// The archive layer: zips written and read back, unsafe members told apart, and
// extraction that takes only the named member, only into the given folder.
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <utility>

#include "formats/archive.h"
#include "test_support.h"

using namespace duvo;
using namespace duvo::formats;
using Type = ArchiveEntry::Type;

namespace {

// A zip written member by member with libarchive itself, so that a test can put
// in what our own writer refuses (links, folders, "../" and absolute names).
struct RawMember {
    // Member name as raw bytes, handed to libarchive unchanged, so names that writeZip would
    // refuse can still be stored.
    QByteArray name;
    // Directory and Symlink get their own file type below; every other value, including Hardlink
    // and Other, is written as a regular file.
    Type type = Type::File;
    QByteArray data;
    // Read only for Symlink members, where it becomes the entry's stored target.
    QByteArray linkTarget;
};
// An ASSERT failing inside this helper returns from the helper only; the calling test then fails
// on what it reads back.
void writeRawZip(const QString &path, const QList<RawMember> &members) {
    archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    // The path goes through QFile::encodeName so that a non-ASCII name reaches the C call in the
    // local 8-bit encoding.
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const RawMember &m : members) {
        archive_entry *e = archive_entry_new();
        archive_entry_set_pathname(e, m.name.constData());
        // Every member gets mode 0644, whatever its type.
        archive_entry_set_perm(e, 0644);
        switch (m.type) {
        case Type::Directory: archive_entry_set_filetype(e, AE_IFDIR); break;
        case Type::Symlink:
            archive_entry_set_filetype(e, AE_IFLNK);
            archive_entry_set_symlink(e, m.linkTarget.constData());
            break;
        default:
            archive_entry_set_filetype(e, AE_IFREG);
            // A regular file's size is set before its header is written, since the header carries
            // it; folders and links keep size zero.
            archive_entry_set_size(e, m.data.size());
            break;
        }
        ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK);
        // Only regular files that have bytes get a body; an empty file is just its header.
        if (m.type == Type::File && !m.data.isEmpty())
            archive_write_data(a, m.data.constData(), size_t(m.data.size()));
        archive_entry_free(e);
    }
    // Closing finishes the zip, central directory included; without it the members could not be
    // listed.
    archive_write_close(a);
    archive_write_free(a);
}

}  // namespace

TEST(Archive, ZipWrittenFromDataAndFilesReadsBackMemberByMember) {
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("fuente.bin"));
    // The 300 KiB are filled with i*7 cut to a byte, so every byte value occurs and a zeroed or
    // shifted copy would not compare equal.
    QByteArray big(300 * 1024, '\0');
    for (int i = 0; i < big.size(); ++i) big[i] = char(i * 7);
    {
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(big);
    }
    const QString zip = dir.filePath(QStringLiteral("paquete.zip"));
    QString err;
    // Each member is {name, source file, bytes}: the first takes its content from the bytes, the
    // middle one from the file on disk, and the last has neither and is empty.
    ASSERT_TRUE(writeZip(zip,
                         {{QStringLiteral("ListaCatalogos.txt"), {}, QByteArray("BASEDATOS|x.mdb\r\n")},
                          {QStringLiteral("datos.mdb"), src, {}},
                          {QStringLiteral("vacío.txt"), {}, {}}},
                         &err))
        << err.toStdString();

    QList<ArchiveEntry> entries;
    ASSERT_TRUE(listArchive(zip, &entries, &err)) << err.toStdString();
    // Members come back in the order they were written, which the index checks below rely on.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].name, QStringLiteral("ListaCatalogos.txt"));
    EXPECT_EQ(entries[1].name, QStringLiteral("datos.mdb"));
    // The size listed for the file-backed member is the file's full 300 × 1024 = 307200 bytes.
    EXPECT_EQ(entries[1].size, big.size());
    EXPECT_EQ(entries[2].name, QStringLiteral("vacío.txt"));
    // With the default limit none of these names is flagged, the accented one and the empty member
    // included.
    for (const ArchiveEntry &e : entries) EXPECT_EQ(memberProblem(e), QString()) << e.name.toStdString();

    QTemporaryDir out;
    // The member lands under the given name p.db, not under its own name datos.mdb.
    ASSERT_TRUE(extractMember(zip, QStringLiteral("datos.mdb"), out.path(), QStringLiteral("p.db"),
                              kDefaultMemberLimit, &err))
        << err.toStdString();
    EXPECT_EQ(test::fileBytes(out.filePath(QStringLiteral("p.db"))), big);
    ASSERT_TRUE(extractMember(zip, QStringLiteral("vacío.txt"), out.path(), QStringLiteral("v"),
                              kDefaultMemberLimit, &err));
    // An empty member still produces a file, of size zero.
    EXPECT_EQ(QFileInfo(out.filePath(QStringLiteral("v"))).size(), 0);
    // Nothing else lands in the folder.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);

    // A name the archive does not hold fails, and err names the member asked for.
    EXPECT_FALSE(extractMember(zip, QStringLiteral("otro.txt"), out.path(), QStringLiteral("o"),
                               kDefaultMemberLimit, &err));
    EXPECT_TRUE(err.contains(QStringLiteral("no contiene otro.txt"))) << err.toStdString();
}

TEST(Archive, WriterRefusesNamesLeavingTheArchiveAndKeepsAnExistingFile) {
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("p.zip"));
    QString err;
    // A valid zip is written first so that each refused call below can be compared against its
    // bytes.
    ASSERT_TRUE(writeZip(zip, {{QStringLiteral("a.txt"), {}, QByteArray("uno")}}, &err));
    const QByteArray before = test::fileBytes(zip);
    // The bad names cover a parent step, a POSIX absolute path, a drive-letter path, a name that
    // climbs out only after going down into a folder, and an empty name.
    for (const char *bad : {"../a.txt", "/etc/a.txt", "c:\\a.txt", "a/../../b", ""}) {
        EXPECT_FALSE(writeZip(zip, {{QString::fromLatin1(bad), {}, QByteArray("x")}}, &err)) << bad;
        // The existing zip stays byte for byte the same, so every name is checked before the
        // target is touched.
        EXPECT_EQ(test::fileBytes(zip), before) << bad;
    }
    // A missing source file fails as a whole and leaves no partial archive.
    EXPECT_FALSE(writeZip(zip, {{QStringLiteral("b"), dir.filePath(QStringLiteral("no")), {}}}, &err));
    EXPECT_EQ(test::fileBytes(zip), before);
    // Only p.zip remains in the folder; no temporary file is left beside it either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(Archive, MemberProblems) {
    // A small limit puts the boundary where the table can reach it: 1000 bytes pass, 1001 do not.
    const qint64 limit = 1000;
    struct Case {
        const char *name;
        Type type;
        qint64 size;
        const char *problem;  // empty: fine
    };
    // Backslash counts as a separator like slash, and drive letters and names starting with two
    // backslashes count as absolute. Where a name breaks several rules the expected text fixes
    // which one is reported: ".." and absolute paths win over "inside a folder". A size of -1 is
    // never held against the limit.
    const Case cases[] = {
        {"ListaCatalogos.txt", Type::File, 10, ""},
        {"catalogos.mdb", Type::File, 1000, ""},
        {"catalogos.mdb", Type::File, -1, ""},
        {"catalogos.mdb", Type::File, 1001, "excede el tamaño permitido (1000 bytes)"},
        {"sub/catalogos.mdb", Type::File, 10, "está dentro de una carpeta"},
        {"sub\\catalogos.mdb", Type::File, 10, "está dentro de una carpeta"},
        {"sub/", Type::Directory, 0, "es una carpeta"},
        {"../Datos/DUVO0000.mdb", Type::File, 10, "su nombre sale de la carpeta (\"..\")"},
        {"..\\DUVO0000.mdb", Type::File, 10, "su nombre sale de la carpeta (\"..\")"},
        {"/etc/passwd", Type::File, 10, "es una ruta absoluta"},
        {"C:\\Windows\\x.dll", Type::File, 10, "es una ruta absoluta"},
        {"\\\\servidor\\x", Type::File, 10, "es una ruta absoluta"},
        {"enlace.mdb", Type::Symlink, 0, "es un enlace"},
        {"duro.mdb", Type::Hardlink, 0, "es un enlace"},
        {"fifo", Type::Other, 0, "no es un archivo común"},
        {"", Type::File, 0, "no tiene nombre"},
    };
    for (const Case &c : cases) {
        const ArchiveEntry e{QString::fromUtf8(c.name), c.type, c.size};
        // An acceptable member yields an empty string; the case's name is printed on a mismatch.
        EXPECT_EQ(memberProblem(e, limit), QString::fromUtf8(c.problem)) << c.name;
    }
}

TEST(Archive, HostileMembersAreListedForWhatTheyAreAndNeverWrittenOutside) {
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("hostil.zip"));
    // Written with the raw helper, since writeZip refuses these names.
    writeRawZip(zip, {{"../fuera.txt", Type::File, "fuera", {}},
                      {"/tmp/absoluto.txt", Type::File, "abs", {}},
                      {"carpeta/", Type::Directory, {}, {}},
                      {"enlace.mdb", Type::Symlink, {}, "/etc/passwd"},
                      {"bien.txt", Type::File, "bien", {}}});
    QList<ArchiveEntry> entries;
    QString err;
    ASSERT_TRUE(listArchive(zip, &entries, &err)) << err.toStdString();
    // Listing keeps every member, hostile ones included; judging them is left to memberProblem.
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0].name, QStringLiteral("../fuera.txt"));
    // The parent-relative name and the absolute one are both flagged.
    EXPECT_FALSE(memberProblem(entries[0]).isEmpty());
    EXPECT_FALSE(memberProblem(entries[1]).isEmpty());
    // The folder and the link are reported with their own types, not as regular files.
    EXPECT_EQ(entries[2].type, Type::Directory);
    EXPECT_EQ(entries[3].type, Type::Symlink);
    // The plain member next to them is not flagged.
    EXPECT_EQ(memberProblem(entries[4]), QString());

    QTemporaryDir out;
    // Extracting by name writes only under the given name in the given folder.
    ASSERT_TRUE(extractMember(zip, QStringLiteral("../fuera.txt"), out.path(), QStringLiteral("x"),
                              kDefaultMemberLimit, &err));
    // The member's bytes land in x, even though its own name points outside the folder.
    EXPECT_EQ(test::fileBytes(out.filePath(QStringLiteral("x"))), QByteArray("fuera"));
    // Nothing was created where the member's own name would have led, one level above out.
    EXPECT_FALSE(QFile::exists(QDir(out.path()).filePath(QStringLiteral("../fuera.txt"))));
    // A link is never followed nor made.
    EXPECT_FALSE(extractMember(zip, QStringLiteral("enlace.mdb"), out.path(), QStringLiteral("l"),
                               kDefaultMemberLimit, &err));
    // Extraction calls the link "no es un archivo común", a different wording from memberProblem's
    // "es un enlace".
    EXPECT_TRUE(err.contains(QStringLiteral("no es un archivo común"))) << err.toStdString();
    // A refused member leaves no file under the destination name.
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("l"))));
    // The destination must be a plain name.
    EXPECT_FALSE(extractMember(zip, QStringLiteral("bien.txt"), out.path(), QStringLiteral("../y"),
                               kDefaultMemberLimit, &err));
}

TEST(Archive, ExtractionStopsAtTheSizeLimitAndLeavesNothing) {
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("grande.zip"));
    QString err;
    // Highly compressible: small in the archive, large once extracted.
    ASSERT_TRUE(writeZip(zip, {{QStringLiteral("bomba.mdb"), {}, QByteArray(2 << 20, 'A')}}, &err));
    EXPECT_LT(QFileInfo(zip).size(), 64 * 1024);
    QTemporaryDir out;
    // The limit here is 1 << 20, 1 MiB, half of the member's unpacked size.
    EXPECT_FALSE(extractMember(zip, QStringLiteral("bomba.mdb"), out.path(), QStringLiteral("b"),
                               1 << 20, &err));
    EXPECT_TRUE(err.contains(QStringLiteral("excede el tamaño permitido"))) << err.toStdString();
    // The output folder stays empty, so no partial file from before the limit was hit remains.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(Archive, MissingDamagedOrForeignFilesAreRefusedWithAReason) {
    QTemporaryDir dir;
    QString err;
    QList<ArchiveEntry> entries;
    // A path that does not exist gets its own message, before any reading.
    EXPECT_FALSE(listArchive(dir.filePath(QStringLiteral("no.zip")), &entries, &err));
    EXPECT_TRUE(err.startsWith(QStringLiteral("No se encontró el archivo"))) << err.toStdString();

    // A plain text file with a .zip name stands in for a foreign file.
    const QString text = dir.filePath(QStringLiteral("texto.zip"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("esto no es un archivo comprimido\n");
    }
    // The message is the program's; what the library said is only a detail
    // on a line of its own.
    const auto expectMessage = [&err](const QString &first) {
        // Only the first line is compared whole; the library's wording after "Detalle: " is not
        // fixed.
        EXPECT_EQ(err.section(QLatin1Char('\n'), 0, 0), first) << err.toStdString();
        EXPECT_TRUE(err.section(QLatin1Char('\n'), 1).startsWith(QStringLiteral("Detalle: ")))
            << err.toStdString();
    };
    EXPECT_FALSE(listArchive(text, &entries, &err));
    expectMessage(QStringLiteral("No se pudo leer el archivo comprimido texto.zip: no es un "
                                 "archivo ZIP o RAR, o está dañado."));

    // A zip cut short, and one whose compressed data was overwritten.
    const QString zip = dir.filePath(QStringLiteral("p.zip"));
    // The bytes come from the index times a large odd constant, shifted right, so the content does
    // not compress to almost nothing and there is enough compressed data to damage.
    QByteArray data(100000, '\0');
    for (int i = 0; i < data.size(); ++i) data[i] = char((i * 2654435761u) >> 13);
    ASSERT_TRUE(writeZip(zip, {{QStringLiteral("d.mdb"), {}, data}}, &err));
    const QByteArray bytes = test::fileBytes(zip);
    QByteArray spoiled = bytes;
    // 400 bytes from offset 200 are overwritten with 0xFF, well past the member's header.
    spoiled.replace(200, 400, QByteArray(400, '\xff'));
    // The first case keeps only the zip's first half, cutting off the end of the data and the
    // central directory after it.
    for (const auto &[name, content] : {std::pair{"cortado.zip", bytes.left(bytes.size() / 2)},
                                        std::pair{"estropeado.zip", spoiled}}) {
        // SCOPED_TRACE tags any failure with the file it came from.
        SCOPED_TRACE(name);
        const QString bad = dir.filePath(QString::fromLatin1(name));
        {
            QFile f(bad);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QTemporaryDir out;
        // Both damaged files are refused at extraction with the "dañado" message, not the "not a
        // ZIP" one the text file got.
        EXPECT_FALSE(extractMember(bad, QStringLiteral("d.mdb"), out.path(), QStringLiteral("d"),
                                   kDefaultMemberLimit, &err));
        expectMessage(QStringLiteral("El archivo comprimido %1 está dañado; no se pudo leer su "
                                     "contenido.")
                          .arg(QString::fromLatin1(name)));
        // No partial output named d remains.
        EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("d"))));
    }
}

// The check a send makes of its own archive: the member against the file it
// was made from, block by block, with nothing written out.
TEST(Archive, AMemberIsComparedWithAFileWithoutExtractingIt) {
    QTemporaryDir dir;
    // The extra 17 bytes keep the size off a round number.
    QByteArray data(2500 * 1024 + 17, '\0');  // more than two blocks
    // The same kind of spread as above, shifted by 11, so the member does not compress away.
    for (int i = 0; i < data.size(); ++i) data[i] = char((i * 2654435761u) >> 11);
    const QString zip = dir.filePath(QStringLiteral("p.zip"));
    QString err;
    // A second, empty member lets the empty-against-empty case be checked.
    ASSERT_TRUE(writeZip(zip, {{QStringLiteral("d.mdb"), {}, data}, {QStringLiteral("vacio"), {}, {}}}, &err));
    QByteArray cambiado = data;
    // One bit is flipped at 2300 KiB, near the end, so a comparison that stopped early would
    // wrongly report equal.
    cambiado[2300 * 1024] = char(cambiado[2300 * 1024] ^ 1);
    const struct {
        const char *que;
        const char *miembro;
        QByteArray archivo;
        bool igual;
    } casos[] = {
        {"the same bytes", "d.mdb", data, true},
        {"one byte changed in the third block", "d.mdb", cambiado, false},
        {"the file a byte shorter", "d.mdb", data.left(data.size() - 1), false},
        {"the file a byte longer", "d.mdb", data + 'x', false},
        {"an empty member and an empty file", "vacio", {}, true},
        {"an empty member and a file", "vacio", "x", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        // The same f.mdb is rewritten for each case; Truncate makes a shorter content fully
        // replace a longer one.
        const QString archivo = dir.filePath(QStringLiteral("f.mdb"));
        {
            QFile f(archivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.archivo);
        }
        // The result starts as the opposite of the expected answer, so a call that returns true
        // without setting it fails the check.
        bool igual = !c.igual;
        // A true return only says the comparison ran; the answer itself is in igual.
        ASSERT_TRUE(memberMatchesFile(zip, QString::fromLatin1(c.miembro), archivo, &igual, &err)) << err.toStdString();
        EXPECT_EQ(igual, c.igual);
    }
    // Only p.zip and f.mdb are in the folder, so nothing was extracted in order to compare.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);

    // What cannot be compared is an error, never an answer.
    bool igual = true;
    // A member the archive lacks fails the call instead of answering false.
    EXPECT_FALSE(memberMatchesFile(zip, QStringLiteral("otro.mdb"), dir.filePath(QStringLiteral("f.mdb")), &igual, &err));
    EXPECT_TRUE(err.contains(QStringLiteral("no contiene otro.mdb"))) << err.toStdString();
    // So does a file on disk that cannot be read.
    EXPECT_FALSE(memberMatchesFile(zip, QStringLiteral("d.mdb"), dir.filePath(QStringLiteral("no.mdb")), &igual, &err));
    EXPECT_TRUE(err.startsWith(QStringLiteral("No se pudo leer"))) << err.toStdString();
    QByteArray bytes = test::fileBytes(zip);
    bytes.replace(400, 400, QByteArray(400, '\xff'));
    const QString estropeado = dir.filePath(QStringLiteral("estropeado.zip"));
    {
        QFile f(estropeado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A damaged archive is an error too, reported with the damaged-archive message.
    EXPECT_FALSE(memberMatchesFile(estropeado, QStringLiteral("d.mdb"), dir.filePath(QStringLiteral("f.mdb")), &igual, &err));
    EXPECT_TRUE(err.startsWith(QStringLiteral("El archivo comprimido estropeado.zip está dañado"))) << err.toStdString();
}

namespace {

// What listing `zip` says when this account may not read it: the file is made
// its owner's alone; as root, whom the permission bits do not stop, the list is
// asked by a child that gave up root for the unprivileged account. Empty, with
// `sinPermiso` false, when the child could not give it up.
QString errorSinPermisoDeLectura(const QString &zip, bool *sinPermiso) {
    *sinPermiso = true;
    // When not root, mode 0 removes every permission, so this very process is refused.
    if (::geteuid() != 0) {
        EXPECT_EQ(::chmod(QFile::encodeName(zip).constData(), 0), 0);
        QString err;
        // A null entry list is passed; only the error text is wanted.
        EXPECT_FALSE(listArchive(zip, nullptr, &err));
        return err;
    }
    // As root, the zip was written by root and is now readable by its owner only, so any other
    // account is refused.
    EXPECT_EQ(::chmod(QFile::encodeName(zip).constData(), 0600), 0);
    int tubo[2];
    if (::pipe(tubo) != 0) return {};
    // The test process keeps root; only the child drops it, so later tests run unchanged.
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        ::close(tubo[0]);
        // Groups and group id are dropped before the user id, since once away from root the
        // process could no longer change them. Status 2 means root could not be given up.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        QString err;
        // The child lists as account 65534 and sends whatever error text it got through the pipe.
        const bool leido = listArchive(zip, nullptr, &err);
        const QByteArray b = err.toUtf8();
        // A short write ends the child with status 3, which the check below counts as a failure.
        if (::write(tubo[1], b.constData(), size_t(b.size())) != b.size()) ::_exit(3);
        ::_exit(leido ? 1 : 0);
    }
    ::close(tubo[1]);
    QByteArray leido;
    char buf[4096];
    // The parent closed its write end, so read returns 0 once the child has closed its own by
    // exiting.
    for (ssize_t n; (n = ::read(tubo[0], buf, sizeof buf)) > 0;) leido.append(buf, n);
    ::close(tubo[0]);
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    // A child killed by a signal or unable to drop root means the case could not be set up; the
    // caller then skips.
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) == 2) *sinPermiso = false;
    // Status 1 means the child could read the file, 3 that its message was cut short; either fails
    // the test.
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) != 1 && WEXITSTATUS(estado) != 3)
        << "child status " << estado;
    return QString::fromUtf8(leido);
}

}  // namespace

// A package another account wrote for itself alone is told with the system's
// reason, not as a damaged archive.
TEST(Archive, AnArchiveThisAccountMayNotReadIsToldWithTheSystemsReason) {
    QTemporaryDir dir;
    // The folder is opened to other accounts so that, when running as root, only the zip's own
    // mode bars the child.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString zip = dir.filePath(QStringLiteral("ENVIOCD1209.zip"));
    QString err;
    ASSERT_TRUE(writeZip(zip, {{QStringLiteral("ENVIOCD1209.mdb"), {}, QByteArray("datos")}}, &err));
    bool sinPermiso = false;
    err = errorSinPermisoDeLectura(zip, &sinPermiso);
    // This can skip only when running as root; when not root, sinPermiso stays true.
    if (!sinPermiso) GTEST_SKIP() << "the test cannot give up root here";
    // The first line names the file, and the detail line is the system's text for EACCES, not a
    // damage message.
    EXPECT_EQ(err, QStringLiteral("No se pudo abrir el archivo comprimido ENVIOCD1209.zip.\nDetalle: ") +
                       qt_error_string(EACCES));
}
